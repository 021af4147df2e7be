// Lessons of the shipped library painted in the view, in the default face and the test
// face, at two screen sizes, from the top and from further down with a search
// highlight, each over an earlier paint from elsewhere: the pixels and the drawing
// trace of each must stay exactly what the drawing code made before it was tuned for
// speed. The checksums below were recorded from that code; a deliberate change of
// what is drawn (or of the library's text) needs them recorded again, and a failure
// prints the new values.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "content/content_resource.h"
#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/resource.h"
#include "view/text_paint.h"
#include "view_fixture.h"

namespace {

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}
constexpr uint64_t kFnvStart = 0xcbf29ce484222325ULL;

uint64_t PixelSum(const Canvas& canvas) {
    uint64_t h = kFnvStart;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            COLORREF c = GetPixel(canvas.dc, x, y);
            h = Fnv(h, &c, sizeof c);
        }
    return h;
}

struct Scene {
    const char* name;
    bool testFace;
    int width, height;
    int lesson;
    int top;          // display row at the top
    bool highlight;   // from inside the second visible line into the next one
    uint64_t pixels;     // recorded checksums
    uint64_t trace;
};

// The view fills the canvas but for a margin on the left and at the top, so the
// canvas edge clips nothing and the margin must stay white.
constexpr int kMargin = 3;

const Scene kScenes[] = {
    {"default 480 lesson 1", false, 480, 640, 1, 0, false, 0x2840ff5c525c41b5, 0xfbdd6a1a4a3946d7},
    {"default 480 lesson 39", false, 480, 640, 39, 0, false, 0xc4390b688acf27b0, 0xcb4eab1179e4d59d},
    {"default 480 lesson 131 lower, highlight", false, 480, 640, 131, 9, true, 0x9d5bc03d4b8a69c5, 0x2d7dd402e58bc54d},
    {"default 240 lesson 1", false, 240, 320, 1, 0, false, 0x9bcafa4c0116f9ae, 0xc792ccd4264717f9},
    {"default 240 lesson 39 lower, highlight", false, 240, 320, 39, 12, true, 0x826a28de0c40879a, 0x0aeada33bf124c29},
    {"test face 480 lesson 1", true, 480, 640, 1, 0, false, 0x3f7832f6a3adcb1c, 0x1863a8c45fa230a2},
    {"test face 480 lesson 39 lower, highlight", true, 480, 640, 39, 7, true, 0x58a3e4965ddd5dbc, 0xf8d40fb50bd08635},
    {"test face 240 lesson 1", true, 240, 320, 1, 0, false, 0x5cd84e6c0614883c, 0xed76c1ba19843674},
    {"test face 240 lesson 131", true, 240, 320, 131, 0, false, 0x892a113502e051b5, 0x5e03d87cd300bd48},
};

class PaintGolden : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::FILE* f = std::fopen(VELMORA_BINARY_DIR "/library.pack", "rb");
        if (!f) return;
        unsigned char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) Pack().insert(Pack().end(), chunk, chunk + n);
        std::fclose(f);
        static ResourceEntry table[512];
        int entries = ResourceParsePack(Pack().data(), Pack().size(), table, 512);
        if (entries > 0) ResourceInstallTable(table, (size_t)entries);
    }
    static std::vector<unsigned char>& Pack() {
        static std::vector<unsigned char> pack;
        return pack;
    }
};

TEST_F(PaintGolden, LessonsPaintAsRecorded) {
    ASSERT_FALSE(Pack().empty()) << "no " VELMORA_BINARY_DIR "/library.pack";
    std::string fresh;
    for (const Scene& s : kScenes) {
        SCOPED_TRACE(s.name);
        Canvas canvas;
        ASSERT_TRUE(CanvasCreate(&canvas, s.width + kMargin, s.height + kMargin));
        FontSpec font = s.testFace ? TestFace(16) : MakeFontSpec(u"", 0);
        RECT rect = {kMargin, kMargin, kMargin + s.width, kMargin + s.height};
        TextView* view = CreateTextView(canvas.dc, &rect, &font, 100);
        ASSERT_NE(view, nullptr);
        BYTE* text = LoadContentResource(s.lesson, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(LayoutText(view, text, 1), kViewOk);
        // Painted first from elsewhere, so the recorded paint goes over old text.
        view->topLine = (uint16_t)(s.top + 2);
        EXPECT_EQ(PaintTextView(view, 1), kViewOk);
        view->topLine = (uint16_t)s.top;
        if (s.highlight) {
            // Past the lines above the top, then two text lines in.
            const LineRecord* line = view->lines;
            for (int row = 0; line->style && row < s.top; ++line) row += (line->style & kStyleBlankRow) ? 2 : 1;
            std::vector<const LineRecord*> shown;
            for (; line->style && shown.size() < 3; ++line)
                if (!IsRuleStyle(line->style)) shown.push_back(line);
            ASSERT_EQ(shown.size(), 3u);
            view->highlightStart = (uint16_t)(shown[1]->offset + 2);
            view->highlightEnd = (uint16_t)(shown[2]->offset + 4);
        }
        ASSERT_TRUE(GdiTraceBegin(canvas.dc));
        EXPECT_EQ(PaintTextView(view, 1), kViewOk);
        std::string trace = GdiTraceEnd(canvas.dc);
        if (s.highlight) {
            EXPECT_NE(trace.find("bg=00ffff"), std::string::npos) << "the highlight is on screen";
        }
        uint64_t pixels = PixelSum(canvas), traced = Fnv(kFnvStart, trace.data(), trace.size());
        char line[160];
        std::snprintf(line, sizeof line, "    %s: pixels 0x%016" PRIx64 ", trace 0x%016" PRIx64 "\n", s.name, pixels,
                      traced);
        fresh += line;
        EXPECT_EQ(pixels, s.pixels);
        EXPECT_EQ(traced, s.trace);
        DestroyTextView(view, 1);
        CanvasDestroy(&canvas);
    }
    if (HasFailure()) ADD_FAILURE() << "checksums now:\n" << fresh;
}

}  // namespace
