// Layout and paint of the longest lesson at 480 x 640 in the default face, each set
// against a floor measured in the same run:
//   paint   vs  filling the view's pixels once and copying each visible glyph's
//               pixels once (glyph images made beforehand);
//   layout  vs  one pass over the lesson's bytes adding up advances from a table.
// The lesson comes from library.pack in the build folder (or $VELMORA_LIBRARY_PACK);
// without one, a long generated lesson of prose with labels and rules stands in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "content/content_resource.h"
#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/resource.h"
#include "view/style_font.h"
#include "view/text_paint.h"
#include "view/text_primitives.h"

namespace {

// The view's size in pixels: the bitmap, the view rectangle and the clamp bounds of the paint
// floor.
constexpr int kWidth = 480;
constexpr int kHeight = 640;

// State shared by setup and both floors: a memory DC with its bitmap selected, the view, a
// description of where the lesson came from, and the pack file's bytes with up to 512 parsed
// entries, kept for the whole run after the table is installed.
struct Bench {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    TextView* view = nullptr;
    std::string source;
    int lessonBytes = 0;
    std::vector<unsigned char> pack;
    ResourceEntry table[512];
};
Bench g_bench;

// Walks the records (style byte, parameter byte, 0-terminated text) to the 0 style that ends the
// lesson, and counts that byte too. One record "ab" gives 2 + 2 + 1 = 5 bytes, then the 0, so 6.
size_t LessonSize(const BYTE* text) {
    const BYTE* p = text;
    while (*p) p += 2 + std::strlen((const char*)p + 2) + 1;
    return (size_t)(p - text) + 1;
}

// Reads the pack in 64 KiB chunks, installs its table, loads lessons 1 to 131 and keeps the one
// with the most bytes, freeing the rest; on a tie the earlier lesson stays. Null when the file
// can't be opened, no entries parse or no lesson loads.
BYTE* LongestPackedLesson(std::string* source) {
    const char* path = std::getenv("VELMORA_LIBRARY_PACK");
    std::string file = path ? path : VELMORA_BINARY_DIR "/library.pack";
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        g_bench.pack.insert(g_bench.pack.end(), chunk, chunk + n);
    std::fclose(f);
    int entries = ResourceParsePack(g_bench.pack.data(), g_bench.pack.size(), g_bench.table, 512);
    if (entries <= 0) return nullptr;
    ResourceInstallTable(g_bench.table, (size_t)entries);
    BYTE* best = nullptr;
    size_t bestSize = 0;
    int bestLesson = 0;
    for (int n = 1; n <= 131; ++n) {
        BYTE* t = LoadContentResource(n, nullptr);
        if (!t) continue;
        size_t size = LessonSize(t);
        if (size > bestSize) {
            LocalFree(best);
            best = t;
            bestSize = size;
            bestLesson = n;
        } else {
            LocalFree(t);
        }
    }
    *source = file + ", lesson " + std::to_string(bestLesson);
    return best;
}

// Builds 60 paragraphs of 80 words after a title and a subtitle record. Before every tenth
// paragraph comes a 0xC7/0xC5 record with no text, and before paragraphs 5, 15, … a heading.
// Paragraphs 3, 7, … start with byte 0x95 and a space and carry parameter 0x40.
BYTE* GeneratedLesson() {
    static const char* const kWords[] = {"the", "element", "reacts", "slowly", "with", "water", "and", "forms",
                                         "a", "thin", "layer", "of", "oxide", "that", "protects", "metal",
                                         "beneath", "from", "further", "attack", "well-known", "compounds"};
    std::vector<BYTE> bytes;
    auto record = [&](int style, int param, const std::string& text) {
        bytes.push_back((BYTE)style);
        bytes.push_back((BYTE)param);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    };
    record(0xCC, 0, "A Long Lesson");
    record(0xC1, 0, "Generated prose for timing");
    unsigned seed = 1;
    for (int p = 0; p < 60; ++p) {
        if (p % 10 == 0) record(0xC7, 0xC5, "");
        if (p % 10 == 5) record(0xCC, 0, "A section heading");
        std::string text = p % 4 == 3 ? "\x95 " : "";
        for (int w = 0; w < 80; ++w) {
            // A linear congruential step in unsigned arithmetic, so it wraps. From seed 1 it gives
            // 1103527590; shifted by 16 that is 16838, and 16838 % 22 = 8 picks "a".
            seed = seed * 1103515245 + 12345;
            text += kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
            // Every twelfth word ends a sentence.
            text += w % 12 == 11 ? ". " : " ";
        }
        // Drops the trailing space left after the 80th word.
        text.pop_back();
        record(0x81, p % 4 == 3 ? 0x40 : 0, text);
    }
    // Ends the record list; LessonSize counts only the first of these zeros.
    bytes.insert(bytes.end(), {0, 0, 0});
    BYTE* out = (BYTE*)LocalAlloc(LMEM_FIXED, bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

// Sets up the off-screen view and lays the lesson out once, so that paint and the floors have
// lines to work from. Fails when the DC, bitmap or view can't be made or when the first layout is
// not kViewOk.
bool Setup() {
    g_bench.dc = CreateCompatibleDC(nullptr);
    g_bench.bitmap = CreateCompatibleBitmap(g_bench.dc, kWidth, kHeight);
    if (!g_bench.dc || !g_bench.bitmap) return false;
    SelectObject(g_bench.dc, g_bench.bitmap);
    FontSpec font;
    std::memset(&font, 0, sizeof font);  // the default face and size
    RECT rect = {0, 0, kWidth, kHeight};
    g_bench.view = CreateTextView(g_bench.dc, &rect, &font, 100);
    BYTE* text = LongestPackedLesson(&g_bench.source);
    if (!text) {
        text = GeneratedLesson();
        g_bench.source = "generated lesson";
    }
    g_bench.lessonBytes = (int)LessonSize(text);
    return g_bench.view && LayoutText(g_bench.view, text, 1) == kViewOk;
}

// ---- The floor of paint ------------------------------------------------------------

// A glyph as the pixels it inks, in its final colour, and where it goes in the view.
struct GlyphImage {
    int left, top, width, height;  // ink box from the cell's top-left
    std::vector<uint32_t> pixels;
};

// The ink box and pixels of one character of the selected font, drawn alone.
GlyphImage InkOf(HDC dc, WCHAR unit) {
    // The glyph is drawn 24 pixels in from the corner of a 96-pixel square, so ink left of or
    // above the pen point is still caught.
    constexpr int kSize = 96, kAt = 24;
    HDC scratch = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(scratch, kSize, kSize);
    HGDIOBJ oldBitmap = SelectObject(scratch, bitmap);
    // Swaps a stock font in and back out only to learn which font dc holds; that font is then
    // drawn with on the scratch DC.
    HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, font);
    HGDIOBJ oldFont = SelectObject(scratch, font);
    RECT all = {0, 0, kSize, kSize};
    // On the white ground, any pixel other than 0xFFFFFF counts as ink.
    FillRect(scratch, &all, GetStockObject(WHITE_BRUSH));
    ExtTextOutW(scratch, kAt, kAt, 0, nullptr, &unit, 1, nullptr);
    // Starts with empty bounds: x1 stays -1 when nothing inks, such as a space, and the glyph
    // stays zero-sized.
    int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (GetPixel(scratch, x, y) != 0xFFFFFF) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    GlyphImage g{0, 0, 0, 0, {}};
    if (x1 >= 0) {
        // The box relative to the pen point: ink from (25,30) to (31,40) gives left 1, top 6,
        // width 7, height 11. The pixels follow row by row.
        g = GlyphImage{x0 - kAt, y0 - kAt, x1 - x0 + 1, y1 - y0 + 1, {}};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) g.pixels.push_back(GetPixel(scratch, x, y));
    }
    SelectObject(scratch, oldFont);
    SelectObject(scratch, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(scratch);
    return g;
}

struct Placed {
    const GlyphImage* glyph;
    int x, y;  // the cell's top-left in the view
};

// A 480 × 640 frame, glyph images cached per font and byte, and the placed glyphs one paint draws.
struct PaintFloor {
    std::vector<uint32_t> pixels = std::vector<uint32_t>((size_t)kWidth * kHeight);
    std::map<int, GlyphImage> glyphs;  // key << 8 | character
    std::vector<Placed> placed;
};

// Every glyph a paint from the top shows, with its place.
void BuildPaintFloor(PaintFloor* floor) {
    TextView* v = g_bench.view;
    // SelectStyleFont returns the font it replaced, which is restored at the end.
    HFONT kept = SelectStyleFont(v, 1);
    int y = v->y, room = v->height;
    for (const LineRecord* line = v->lines; line->style && room >= line->height; ++line) {
        if (!IsRuleStyle(line->style)) {
            SelectStyleFont(v, line->style);
            const BYTE* t = v->text + line->offset;
            // A hanging label's bytes are drawn too, starting hang pixels left of the line's x.
            int n = line->count + (line->hang ? LabelSpan(t) : 0);
            int pen = line->x - line->hang;
            for (int i = 0; i < n; ++i) {
                int key = (line->style & kStyleFontKeyMask) << 8 | t[i];
                // The font key in the high bits keeps the same byte in different fonts apart.
                // InkOf draws in the font just selected on the DC.
                if (!floor->glyphs.count(key)) floor->glyphs[key] = InkOf(g_bench.dc, t[i]);
                const GlyphImage* g = &floor->glyphs[key];
                if (g->width) floor->placed.push_back(Placed{g, pen, y});
                WCHAR unit = t[i];
                SIZE size;
                GetTextExtentPoint32W(g_bench.dc, &unit, 1, &size);
                pen += size.cx;
            }
        }
        // Lines with the blank-row style take two rows of height.
        int rows = (line->style & kStyleBlankRow) ? 2 : 1;
        y += rows * line->height;
        room -= rows * line->height;
    }
    SelectObject(g_bench.dc, kept);
}

// A glyph's row in blocks of four pixels, as fast as a short copy goes.
void CopyRow(uint32_t* out, const uint32_t* in, int n) {
    int i = 0;
    // For n = 7 there is one 16-byte block, then 3 single pixels.
    for (; i + 4 <= n; i += 4) std::memcpy(out + i, in + i, 16);
    for (; i < n; ++i) out[i] = in[i];
}

// Clears the frame to white, then copies every placed glyph row by row; Keep stops the work from
// being dropped.
void RunPaintFloor(PaintFloor* floor) {
    uint32_t* p = floor->pixels.data();
    bench::FillPixels(p, (size_t)kWidth * kHeight, 0xFFFFFFu);
    for (const Placed& at : floor->placed) {
        const GlyphImage* g = at.glyph;
        // Moves the ink box inside the frame so each row copy stays in the buffer: a glyph 5 wide
        // at x 478 is drawn at 475.
        int x = std::clamp(at.x + g->left, 0, kWidth - g->width), y = std::clamp(at.y + g->top, 0, kHeight - g->height);
        for (int row = 0; row < g->height; ++row)
            CopyRow(p + (size_t)(y + row) * kWidth + x, g->pixels.data() + (size_t)row * g->width, g->width);
    }
    bench::Keep(p);
}

// ---- The floor of layout -------------------------------------------------------------

struct LayoutFloor {
    std::map<int, std::vector<int>> advances;  // font key -> 256 advances
    long total = 0;
};

// For each font key in the text, measures bytes 0 to 255 as one run. The cumulative extents are
// turned into single advances: sums 5, 12, 18 give 5, 7, 6.
void BuildLayoutFloor(LayoutFloor* floor) {
    TextView* v = g_bench.view;
    HFONT kept = SelectStyleFont(v, 1);
    for (const BYTE* p = v->text; *p; p += 2 + std::strlen((const char*)p + 2) + 1) {
        int key = p[0] & kStyleFontKeyMask;
        if (floor->advances.count(key)) continue;
        SelectStyleFont(v, p[0]);
        WCHAR units[256];
        for (int i = 0; i < 256; ++i) units[i] = (WCHAR)i;
        std::vector<int> sums(256);
        SIZE size;
        GetTextExtentExPointW(g_bench.dc, units, 256, -1, nullptr, sums.data(), &size);
        std::vector<int>& a = floor->advances[key];
        for (int i = 0; i < 256; ++i) a.push_back(sums[i] - (i ? sums[i - 1] : 0));
    }
    SelectObject(g_bench.dc, kept);
}

// Needs BuildLayoutFloor to have filled a table for every font key in the same text. The sum goes
// into the floor's total and through Keep, so the pass can't be dropped.
void RunLayoutFloor(LayoutFloor* floor) {
    long total = 0;
    for (const BYTE* p = g_bench.view->text; *p;) {
        const int* a = floor->advances[p[0] & kStyleFontKeyMask].data();
        const BYTE* s = p + 2;
        for (; *s; ++s) total += a[*s];
        p = s + 1;
    }
    floor->total += total;
    bench::Keep(&floor->total);
}

}  // namespace

int main() {
    if (!Setup()) {
        std::fprintf(stderr, "bench_view: cannot set the view up\n");
        return 1;
    }
    TextView* v = g_bench.view;
    std::printf("bench_view: %s, %d bytes, %d lines, %d display rows at %dx%d\n", g_bench.source.c_str(),
                g_bench.lessonBytes, v->lineCount, v->displayLines, kWidth, kHeight);

    PaintFloor paintFloor;
    BuildPaintFloor(&paintFloor);
    // Paint starts from the first line, the same lines BuildPaintFloor placed.
    v->topLine = 0;
    bench::PrintRatio("paint of a full view vs one fill and one copy of each visible glyph",
                      bench::Compare([&] { PaintTextView(v, 1); }, [&] { RunPaintFloor(&paintFloor); }), 2.0);

    LayoutFloor layoutFloor;
    BuildLayoutFloor(&layoutFloor);
    // The layout is timed over the text already in the view, against the same text's byte pass.
    bench::PrintRatio("layout of the longest lesson vs one pass over its bytes through the advance table",
                      bench::Compare([&] { LayoutText(v, v->text, 0); }, [&] { RunLayoutFloor(&layoutFloor); }), 3.0);
    DestroyTextView(v, 1);
    return 0;
}
