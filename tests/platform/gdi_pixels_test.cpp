// Fills, glyph blending, clipping and surface resizing against plain per-pixel
// reference implementations kept here: every pixel of a patterned canvas is compared,
// so a fast path that writes one pixel too many or too few, or blends differently,
// shows. Also: a fill is never skipped over pixels that something else has changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "window_recorder.h"

namespace {

// A canvas whose every pixel differs from its neighbours, and its reference image.
struct Patterned : Canvas {
    std::vector<COLORREF> ref;  // COLORREF values

    Patterned(int w, int h) : Canvas(w, h) {
        std::vector<uint32_t> bits((size_t)w * h);
        ref.resize(bits.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = (uint32_t)((x * 37 + y * 101 + 7) * 2654435761u) >> 8;
                bits[(size_t)y * w + x] = p;  // 0x00RRGGBB
                ref[(size_t)y * w + x] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            }
        HDC source = CreateCompatibleDC(nullptr);
        HBITMAP pattern = CreateBitmap(w, h, 1, 32, bits.data());
        HGDIOBJ old = SelectObject(source, pattern);
        BitBlt(dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteObject(pattern);
        DeleteDC(source);
    }
    COLORREF& Ref(int x, int y) { return ref[(size_t)y * width + x]; }
    // The first pixel that differs from the reference, as text; "" when none does.
    std::string Mismatch() const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF got = GetPixel(dc, x, y), want = ref[(size_t)y * width + x];
                if (got != want) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel %d,%d is %06x, not %06x", x, y, (unsigned)got,
                                  (unsigned)want);
                    return text;
                }
            }
        return "";
    }
};

// ---- The reference operations ------------------------------------------------------

void RefFill(Patterned* p, RECT r, COLORREF colour) {
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, p->height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, p->width); ++x) p->Ref(x, y) = colour;
}

COLORREF RefBlend(COLORREF fg, COLORREF bg, unsigned a) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned f = (fg >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
        out |= ((f * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// One glyph's coverage, read back from a black-on-white drawing of it alone: with
// those colours a blend leaves exactly 255 - coverage in each channel.
struct Coverage {
    static constexpr int kSize = 64, kOrigin = 20;  // the cell's top-left in the image
    std::vector<uint8_t> a = std::vector<uint8_t>(kSize * kSize, 0);
};

Coverage GlyphCoverage(const char16_t* face, int height, char16_t unit) {
    Patterned p(Coverage::kSize, Coverage::kSize);
    RECT all{0, 0, Coverage::kSize, Coverage::kSize};
    FillRect(p.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    p.UseFont(face, height);
    SetBkMode(p.dc, TRANSPARENT);
    SetTextColor(p.dc, 0);
    ExtTextOutW(p.dc, Coverage::kOrigin, Coverage::kOrigin, 0, nullptr, &unit, 1, nullptr);
    Coverage c;
    for (int y = 0; y < Coverage::kSize; ++y)
        for (int x = 0; x < Coverage::kSize; ++x) {
            COLORREF v = GetPixel(p.dc, x, y);
            EXPECT_TRUE((v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == (v >> 16)) << "grey coverage";
            c.a[(size_t)y * Coverage::kSize + x] = (uint8_t)(255 - (v & 0xFF));
        }
    return c;
}

// What ExtTextOutW / DrawTextW should do, pixel by pixel: glyph after glyph at the
// running sums of the advances, each blended over what is there, then its underline.
void RefText(Patterned* p, const char16_t* face, int height, const std::u16string& text, int x, int y,
             const RECT* clip, COLORREF fg, int underlined, int fixedAdvance = 0) {
    std::vector<int> dx(text.size());
    SIZE size;
    GetTextExtentExPointW(p->dc, text.data(), (int)text.size(), -1, nullptr, dx.data(), &size);
    if (fixedAdvance)
        for (size_t i = 0; i < dx.size(); ++i) dx[i] = fixedAdvance * (int)(i + 1);
    TEXTMETRICW tm;
    GetTextMetricsW(p->dc, &tm);
    auto inside = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= p->width || py >= p->height) return false;
        return !clip || (px >= clip->left && px < clip->right && py >= clip->top && py < clip->bottom);
    };
    int pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        Coverage c = GlyphCoverage(face, height, text[i]);
        for (int gy = 0; gy < Coverage::kSize; ++gy)
            for (int gx = 0; gx < Coverage::kSize; ++gx) {
                unsigned a = c.a[(size_t)gy * Coverage::kSize + gx];
                int px = pen + gx - Coverage::kOrigin, py = y + gy - Coverage::kOrigin;
                if (a && inside(px, py)) p->Ref(px, py) = RefBlend(fg, p->Ref(px, py), a);
            }
        int advance = dx[i] - (i ? dx[i - 1] : 0);
        if ((int)i == underlined) {
            int row = y + std::min<int>(tm.tmAscent + 1, tm.tmHeight - 1);
            for (int px = pen; px < pen + advance; ++px)
                if (inside(px, row)) p->Ref(px, row) = fg;
        }
        pen += advance;
    }
}

// ---- Fills ----------------------------------------------------------------------------

// Rectangles on a 37 x 23 canvas: empty ones, single pixels, each edge cut, and
// widths around every vector length a fill loop might use.
std::vector<RECT> FillCases() {
    std::vector<RECT> cases = {
        {5, 5, 5, 9},      {5, 5, 9, 5},     {9, 5, 5, 9},     // empty, and inverted
        {0, 0, 1, 1},      {36, 22, 37, 23}, {17, 11, 18, 12},  // one pixel
        {-5, 3, 10, 8},    {4, -6, 12, 5},   {30, 2, 45, 9},   {3, 19, 20, 40},  // cut on one side
        {-1, -1, 38, 24},  {-100, -100, 1, 1}, {36, 22, 100, 100},             // cut on all sides
        {37, 0, 40, 5},    {0, 23, 5, 30},   {-9, -9, 0, 0},                    // wholly outside
    };
    for (int w = 1; w <= 19; ++w) cases.push_back(RECT{w % 5, w, w % 5 + w, w + 2});
    return cases;
}

TEST(GdiPixels, FillsMatchThePlainFill) {
    for (const RECT& r : FillCases()) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        Patterned p(37, 23);
        HBRUSH brush = CreateSolidBrush(0x3366CC);
        EXPECT_EQ(FillRect(p.dc, &r, brush), 1);
        DeleteObject(brush);
        RefFill(&p, r, 0x3366CC);
        EXPECT_EQ(p.Mismatch(), "");
    }
}

TEST(GdiPixels, InvertAndRectangleMatchThePlainOnes) {
    for (const RECT& r : FillCases()) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        Patterned p(37, 23);
        InvertRect(p.dc, &r);
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 23); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 37); ++x) p.Ref(x, y) ^= 0xFFFFFF;
        EXPECT_EQ(p.Mismatch(), "");

        // Outline in the pen, inside in the brush, right and bottom edges left out.
        Patterned q(37, 23);
        HBRUSH brush = CreateSolidBrush(0x10A050);
        HGDIOBJ oldBrush = SelectObject(q.dc, brush);
        Rectangle(q.dc, r.left, r.top, r.right, r.bottom);
        SelectObject(q.dc, oldBrush);
        DeleteObject(brush);
        RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
        RefFill(&q, RECT{n.left + 1, n.top + 1, n.right - 1, n.bottom - 1}, 0x10A050);
        RefFill(&q, RECT{n.left, n.top, n.right, n.top + 1}, 0);
        RefFill(&q, RECT{n.left, n.bottom - 1, n.right, n.bottom}, 0);
        RefFill(&q, RECT{n.left, n.top, n.left + 1, n.bottom}, 0);
        RefFill(&q, RECT{n.right - 1, n.top, n.right, n.bottom}, 0);
        EXPECT_EQ(q.Mismatch(), "");
    }
}

// ---- Glyphs ---------------------------------------------------------------------------

struct TextCase {
    const char* name;
    const char16_t* face;
    int height;
    int x, y;
    bool clipped;
    RECT clip;
    bool opaque;
    int advance = 0;  // every unit's advance through dx; 0: the font's own
};

// A 40 x 30 canvas; the run "gW@j" in the real face is about 50 pixels wide, so every
// position below leaves some of it outside the canvas or the clip.
const TextCase kTextCases[] = {
    {"inside", u"DejaVu Sans", -15, 2, 4, false, {}, false},
    {"straddling the left edge", u"DejaVu Sans", -15, -7, 4, false, {}, false},
    {"straddling the right edge", u"DejaVu Sans", -15, 25, 4, false, {}, false},
    {"straddling the top edge", u"DejaVu Sans", -15, 2, -8, false, {}, false},
    {"straddling the bottom edge", u"DejaVu Sans", -15, 2, 21, false, {}, false},
    {"straddling a corner", u"DejaVu Sans", -15, -5, 20, false, {}, false},
    {"wholly outside", u"DejaVu Sans", -15, 41, 4, false, {}, false},
    {"clipped on the left", u"DejaVu Sans", -15, 2, 4, true, {6, 0, 40, 30}, false},
    {"clipped on the right", u"DejaVu Sans", -15, 2, 4, true, {0, 0, 13, 30}, false},
    {"clipped at the top", u"DejaVu Sans", -15, 2, 4, true, {0, 9, 40, 30}, false},
    {"clipped at the bottom", u"DejaVu Sans", -15, 2, 4, true, {0, 0, 40, 12}, false},
    {"clipped to one pixel", u"DejaVu Sans", -15, 2, 4, true, {5, 10, 6, 11}, false},
    {"clipped to nothing", u"DejaVu Sans", -15, 2, 4, true, {8, 8, 8, 20}, false},
    {"clip beyond the canvas", u"DejaVu Sans", -15, -3, -3, true, {-10, -10, 60, 60}, false},
    {"opaque, clipped", u"DejaVu Sans", -15, 2, 4, true, {4, 6, 30, 15}, true},
    {"large, straddling two edges", u"DejaVu Sans", -28, 20, 12, false, {}, false},
    {"test face, straddling the left edge", GDI_TEST_FACE, 16, -6, 3, false, {}, false},
    {"test face, clipped on the right", GDI_TEST_FACE, 16, 3, 3, true, {0, 0, 17, 30}, false},
    {"test face, opaque, straddling the bottom", GDI_TEST_FACE, 16, 3, 20, false, {}, true},
    {"overlapping glyphs, opaque", u"DejaVu Sans", -15, 2, 4, false, {}, true, 4},
    {"overlapping glyphs, transparent", u"DejaVu Sans", -15, 2, 4, false, {}, false, 4},
};

TEST(GdiPixels, GlyphsMatchThePlainBlend) {
    const std::u16string text = u"gW@j";
    const COLORREF fg = 0x2060C0, bg = 0x40E0F0;
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        Patterned p(40, 30);
        p.UseFont(c.face, c.height);
        SetTextColor(p.dc, fg);
        SetBkColor(p.dc, bg);
        SetBkMode(p.dc, c.opaque ? OPAQUE : TRANSPARENT);
        // The reference first: it measures on the same DC before anything is drawn.
        const RECT* clip = c.clipped ? &c.clip : nullptr;
        std::vector<int> dx(text.size(), c.advance);
        if (c.opaque) {
            SIZE size;
            GetTextExtentPoint32W(p.dc, text.data(), (int)text.size(), &size);
            if (c.advance) size.cx = c.advance * (int)text.size();
            RECT cell{c.x, c.y, c.x + size.cx, c.y + size.cy};
            if (clip)
                cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top),
                            std::min(cell.right, clip->right), std::min(cell.bottom, clip->bottom)};
            RefFill(&p, cell, bg);
        }
        RefText(&p, c.face, c.height, text, c.x, c.y, clip, fg, -1, c.advance);
        ExtTextOutW(p.dc, c.x, c.y, c.clipped ? (UINT)ETO_CLIPPED : 0u, clip, text.data(), (UINT)text.size(),
                    c.advance ? dx.data() : nullptr);
        EXPECT_EQ(p.Mismatch(), "");
    }
}

TEST(GdiPixels, UnderlinedLettersAreClippedLikeTheirGlyphs) {
    // "&W" underlines the W; the rectangle cuts the run on the right and at the bottom
    // edge of the canvas, and DT_NOCLIP lets it run past the rectangle.
    for (bool noClip : {false, true}) {
        SCOPED_TRACE(noClip ? "DT_NOCLIP" : "clipped");
        Patterned p(40, 30);
        p.UseFont(u"DejaVu Sans", -20);
        SetTextColor(p.dc, 0x0000C0);
        SetBkMode(p.dc, TRANSPARENT);
        RECT r{-4, 10, 14, 40};
        RefText(&p, u"DejaVu Sans", -20, u"aWb", r.left, r.top, noClip ? nullptr : &r, 0x0000C0, 1);
        DrawTextW(p.dc, u"a&Wb", 4, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | (noClip ? (UINT)DT_NOCLIP : 0u));
        EXPECT_EQ(p.Mismatch(), "");
    }
}

// ---- A fill over pixels something else has changed -----------------------------------

// White everywhere, one drawing call, then white again: nothing of the drawing may be
// left, whichever call made it. A fill that trusted an old "already white" would
// leave it.
TEST(GdiPixels, FillAfterAnyDrawingCoversIt) {
    struct Writer {
        const char* name;
        void (*draw)(HDC dc);
    };
    const Writer writers[] = {
        {"SetPixel", [](HDC dc) { SetPixel(dc, 12, 12, 0); }},
        {"LineTo", [](HDC dc) { MoveToEx(dc, 2, 20, nullptr); LineTo(dc, 30, 3); }},
        {"InvertRect", [](HDC dc) { RECT r{10, 10, 12, 30}; InvertRect(dc, &r); }},
        {"Rectangle", [](HDC dc) { Rectangle(dc, 3, 3, 9, 9); }},
        {"FillRect in black", [](HDC dc) { RECT r{0, 25, 40, 26}; FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); }},
        {"transparent text", [](HDC dc) { SetBkMode(dc, TRANSPARENT); ExtTextOutW(dc, 1, 14, 0, nullptr, u"Wg", 2, nullptr); }},
        {"BitBlt", [](HDC dc) {
             HDC src = CreateCompatibleDC(nullptr);
             HBITMAP b = CreateCompatibleBitmap(src, 5, 5);  // black
             HGDIOBJ old = SelectObject(src, b);
             BitBlt(dc, 20, 2, 5, 5, src, 0, 0, SRCCOPY);
             SelectObject(src, old);
             DeleteObject(b);
             DeleteDC(src);
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        Patterned p(40, 30);
        RECT all{0, 0, 40, 30};
        FillRect(p.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        w.draw(p.dc);
        SetBkMode(p.dc, OPAQUE);
        // Once as a plain fill, once as the background of an opaque run.
        RECT top{0, 0, 40, 15}, bottom{0, 15, 40, 30};
        FillRect(p.dc, &top, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DrawTextW(p.dc, u"", 0, &bottom, DT_SINGLELINE);
        RefFill(&p, all, 0xFFFFFF);
        EXPECT_EQ(p.Mismatch(), "");
    }
}

// The same on a window's surface, where several DCs and the window manager itself
// write: a fill through one DC must cover what another DC drew.
TEST(GdiPixels, FillCoversWhatAnotherDcDrewOnTheSameWindow) {
    RecorderStart({});
    HWND top = MakeWindow(u"T", WS_VISIBLE, 0, 0, 100, 80);
    HWND child = MakeWindow(u"C", WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, top, 1);
    DrainQueue();
    HDC a = GetDC(top), b = GetDC(top), c = GetDC(child);
    RECT all{0, 0, 100, 80};
    FillRect(a, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT spot{0, 0, 5, 5};
    FillRect(b, &spot, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(c, &spot, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(a, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    const Surface& s = WindowLookup(top)->surface;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(s.pixels[y * s.width + x], 0xFFFFFFu) << x << "," << y;
    ReleaseDC(child, c);
    ReleaseDC(top, b);
    ReleaseDC(top, a);
    PlatformShutdown();
}

// ---- Surfaces -------------------------------------------------------------------------

// A chain of sizes, each kept pixel where it was and each new one the fill, whether
// the buffer grows or is reused: down to one pixel and back up among them.
TEST(GdiPixels, ResizedSurfacesKeepTheirOverlapAndFillTheRest) {
    const int sizes[][2] = {{7, 5}, {1, 1}, {7, 5}, {12, 3}, {3, 12}, {20, 20}, {19, 21}, {2, 40}, {40, 2}, {7, 5}};
    Surface s;
    ASSERT_TRUE(SurfaceCreate(&s, sizes[0][0], sizes[0][1], 0x123456));
    std::vector<uint32_t> ref((size_t)s.width * s.height, 0x123456);
    int w = s.width, h = s.height;
    uint32_t next = 1;
    for (size_t step = 1; step < sizeof sizes / sizeof sizes[0]; ++step) {
        SCOPED_TRACE(testing::Message() << sizes[step][0] << "x" << sizes[step][1]);
        for (size_t i = 0; i < ref.size(); ++i) ref[i] = s.pixels[i] = next++;  // every pixel distinct
        int nw = sizes[step][0], nh = sizes[step][1];
        uint32_t fill = 0xA00000 + (uint32_t)step;
        ASSERT_TRUE(SurfaceResize(&s, nw, nh, fill));
        ASSERT_EQ(s.width, nw);
        ASSERT_EQ(s.height, nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                uint32_t want = x < w && y < h ? ref[(size_t)y * w + x] : fill;
                ASSERT_EQ(s.pixels[(size_t)y * nw + x], want) << x << "," << y;
            }
        ref.assign(s.pixels, s.pixels + (size_t)nw * nh);
        w = nw, h = nh;
    }
    // A refused size changes nothing.
    EXPECT_FALSE(SurfaceResize(&s, 0, 5, 0));
    EXPECT_FALSE(SurfaceResize(&s, 5, -1, 0));
    EXPECT_EQ(s.width, w);
    EXPECT_EQ(s.height, h);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), s.pixels));
    SurfaceDestroy(&s);
}

}  // namespace
