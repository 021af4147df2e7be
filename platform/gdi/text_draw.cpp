// Measuring and drawing text: extents from integer advances, and glyphs blended onto
// the target at pen positions that are the running sums of those same advances.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace {

int TextLength(LPCWSTR text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

int RunWidth(FontInstance* f, const WCHAR* text, int n) {
    const int* table = FontAdvances(f);
    int w = 0;
    for (int i = 0; i < n; ++i) w += UnitAdvance(f, table, text[i]);
    return w;
}

// (f * a + b * (255 - a) + 127) / 255 in each channel, exactly: red and blue share
// one multiply in 16-bit lanes, and x / 255 is (x + 1 + (x >> 8)) >> 8 for every x
// a channel can reach.
inline uint32_t Blend(uint32_t fg, uint32_t bg, unsigned a) {
    unsigned b = 255 - a;
    uint32_t rb = (fg & 0xFF00FF) * a + (bg & 0xFF00FF) * b + 0x7F007F;
    uint32_t g = (((fg & 0xFF00) * a + (bg & 0xFF00) * b) >> 8) + 0x7F;
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = (g + 1 + (g >> 8)) >> 8;
    return rb | g << 8;
}

// Blends of the text colour over one background colour, for every coverage: nearly
// every pixel a glyph covers still holds the background it was drawn on, and a look-up
// costs less than the arithmetic. Kept for the last colours asked for.
struct BlendTable {
    uint32_t fg = 0, bg = 0;
    bool ready = false;
    uint32_t over[256];
};

const BlendTable& BlendsOver(uint32_t fg, uint32_t bg) {
    static BlendTable t;
    if (!t.ready || t.fg != fg || t.bg != bg) {
        for (unsigned a = 0; a < 256; ++a) t.over[a] = Blend(fg, bg, a);
        t.fg = fg, t.bg = bg, t.ready = true;
    }
    return t;
}

// Blends columns [c0, c1) of rows [r0, r1) of a glyph whose bitmap's top-left lands
// on surface pixel (gx, gy); the caller has clipped the ranges. Over the background
// every coverage is a look-up (0 gives the background back, 255 the text colour);
// over anything else only partial coverage is blended.
void BlendGlyph(Surface* s, const GlyphInfo* g, long gx, long gy, int c0, int c1, int r0, int r1,
                const BlendTable& t) {
    const int stride = s->width, span = c1 - c0;
    const uint32_t fg = t.fg, bg = t.bg;
    for (int row = r0; row < r1; ++row) {
        const uint8_t* cov = g->coverage + (size_t)row * g->width + c0;
        uint32_t* out = s->pixels + (size_t)(gy + row) * stride + (gx + c0);
        for (int i = 0; i < span; ++i) {
            uint32_t b = out[i];
            unsigned a = cov[i];
            out[i] = b == bg ? t.over[a] : a == 0 ? b : a == 255 ? fg : Blend(fg, b, a);
        }
    }
}

// Copies a short run of pixels. A glyph's row is a few pixels: a call to memcpy for
// each would cost more than the copy, so the run goes in fixed blocks of four, which
// the compiler turns into single moves.
inline void CopyPixels(uint32_t* out, const uint32_t* in, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(out + i, in + i, 4 * sizeof(uint32_t));
    switch (n - i) {
        case 3: out[i + 2] = in[i + 2]; [[fallthrough]];
        case 2: out[i + 1] = in[i + 1]; [[fallthrough]];
        case 1: out[i] = in[i];
    }
}

// The same over pixels known to hold the background: nothing needs reading, and the
// glyph's rows in these colours are copied as they are.
void CopyGlyph(Surface* s, const GlyphInfo* g, const uint32_t* pixels, long gx, long gy, int c0, int c1, int r0,
               int r1) {
    const int stride = s->width, span = c1 - c0;
    for (int row = r0; row < r1; ++row)
        CopyPixels(s->pixels + (size_t)(gy + row) * stride + (gx + c0), pixels + (size_t)row * g->width + c0, span);
}

// Draws n units with the cell's top-left at (x, y) in DC coordinates, clipped to the
// target and to `clip` (DC coordinates) when given. Units [ulFrom, ulTo) are
// underlined. `dx` optionally overrides the advances.
void DrawRun(DcRec* d, const DrawTarget& t, const WCHAR* text, int n, int x, int y, const RECT* clip,
             const int* dx, int ulFrom, int ulTo) {
    bool fontUnderline = false;
    FontInstance* f = GdiDcFont(d, &fontUnderline);
    if (fontUnderline) ulFrom = 0, ulTo = n;
    RECT area;
    RECT limit = clip ? *clip : RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
    if (!GdiClipRect(t, limit.left, limit.top, limit.right, limit.bottom, &area)) return;
    const long left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    const uint32_t fg = GdiPixel(d->textColour);
    const BlendTable& blends = BlendsOver(fg, GdiPixel(d->bkColour));
    const int* table = FontAdvances(f);
    const GlyphInfo* const* loaded = FontLoadedGlyphs(f);
    Surface* s = t.surface;
    int ascent = FontAscent(f), height = FontHeight(f);
    long baseline = (long)y + ascent + t.origin.y;
    long pen = (long)x + t.origin.x;
    long ulY = (long)y + std::min(ascent + 1, height - 1) + t.origin.y;
    // What the run inked, for the surface's record of plain pixels.
    long inkLeft = right, inkTop = bottom, inkRight = left, inkBottom = top;
    for (int i = 0; i < n; ++i) {
        WCHAR unit = text[i];
        const GlyphInfo* g = UnitGlyph(f, loaded, unit);
        int advance = dx ? dx[i] : UnitAdvance(f, table, unit);
        if (g->coverage) {
            long gx = pen + g->left, gy = baseline - g->top;
            long c0 = std::max(0L, left - gx), c1 = std::min<long>(g->width, right - gx);
            long r0 = std::max(0L, top - gy), r1 = std::min<long>(g->height, bottom - gy);
            if (c0 < c1 && r0 < r1) {
                // Over plain background that no earlier glyph of this run has inked,
                // the pixels need not be read.
                RECT box{(LONG)(gx + c0), (LONG)(gy + r0), (LONG)(gx + c1), (LONG)(gy + r1)};
                bool apart = inkLeft >= inkRight || box.left >= inkRight || box.right <= inkLeft ||
                             box.top >= inkBottom || box.bottom <= inkTop;
                const uint32_t* pixels = nullptr;
                if (apart && SurfacePlain(s, box, blends.bg) && (pixels = GlyphPixels(f, g, unit, blends.over)))
                    CopyGlyph(s, g, pixels, gx, gy, (int)c0, (int)c1, (int)r0, (int)r1);
                else
                    BlendGlyph(s, g, gx, gy, (int)c0, (int)c1, (int)r0, (int)r1, blends);
                inkLeft = std::min(inkLeft, gx + c0), inkRight = std::max(inkRight, gx + c1);
                inkTop = std::min(inkTop, gy + r0), inkBottom = std::max(inkBottom, gy + r1);
            }
        }
        if (i >= ulFrom && i < ulTo && ulY >= top && ulY < bottom) {
            long from = std::max(pen, left), to = std::min(pen + advance, right);
            uint32_t* row = s->pixels + (size_t)ulY * s->width;
            for (long px = from; px < to; ++px) row[px] = fg;
            if (from < to) {
                inkLeft = std::min(inkLeft, from), inkRight = std::max(inkRight, to);
                inkTop = std::min(inkTop, ulY), inkBottom = std::max(inkBottom, ulY + 1);
            }
        }
        pen += advance;
    }
    if (inkLeft < inkRight) SurfaceTouched(s, RECT{(LONG)inkLeft, (LONG)inkTop, (LONG)inkRight, (LONG)inkBottom});
}

void FillDc(const DrawTarget& t, const RECT& r, COLORREF colour) {
    RECT c;
    if (GdiClipRect(t, r.left, r.top, r.right, r.bottom, &c)) SurfaceFill(t.surface, c, GdiPixel(colour));
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top);
}

// One line of a DrawTextW layout: a range of the display text.
struct Line {
    int from, count, width;
};

// Splits the display text into lines: at line breaks unless single-line, and at
// spaces where a word would pass the width with DT_WORDBREAK.
void BreakLines(FontInstance* f, const WCHAR* s, int n, UINT format, int width, std::vector<Line>* lines) {
    if (format & DT_SINGLELINE) {
        lines->push_back(Line{0, n, RunWidth(f, s, n)});
        return;
    }
    int start = 0;
    while (start <= n) {
        int end = start;
        while (end < n && s[end] != '\n' && s[end] != '\r') ++end;
        // The paragraph [start, end).
        int p = start;
        do {
            int lineEnd = end;
            if (format & DT_WORDBREAK) {
                const int* table = FontAdvances(f);
                int w = 0, lastBreak = -1;
                for (int i = p; i < end; ++i) {
                    if (s[i] == ' ') lastBreak = i;
                    w += UnitAdvance(f, table, s[i]);
                    if (w > width && s[i] != ' ' && lastBreak > p) {
                        lineEnd = lastBreak;
                        break;
                    }
                }
            }
            int visible = lineEnd;
            while (visible > p && s[visible - 1] == ' ' && lineEnd < end) --visible;
            lines->push_back(Line{p, visible - p, RunWidth(f, s + p, visible - p)});
            p = lineEnd;
            while (p < end && s[p] == ' ' && lineEnd < end) ++p;
        } while (p < end);
        if (end >= n) break;
        start = end + ((s[end] == '\r' && end + 1 < n && s[end + 1] == '\n') ? 2 : 1);
        if (start == n) break;  // a final line break adds no empty line
    }
}

}  // namespace

namespace {

// Sums of advances from the font's table, and how many leading units stay within
// maxExtent (all of them when it is negative). With the running sums asked for, they
// are summed first, so the loop that sums carries no test, and the fit is found from
// the end, where it is near: advances are never negative (a font's widths are
// unsigned, the test face's are positive), so the sums only grow.
template <class Unit>
int SumAdvances(FontInstance* f, const int* table, const Unit* text, int n, int maxExtent, int* dx, int* sum) {
    int s = 0;
    if (dx) {
        for (int i = 0; i < n; ++i) dx[i] = s += UnitAdvance(f, table, text[i]);
        int fitted = n;
        if (maxExtent >= 0)
            while (fitted > 0 && dx[fitted - 1] > maxExtent) --fitted;
        *sum = s;
        return fitted;
    }
    int i = 0;
    if (maxExtent >= 0) {
        for (; i < n; ++i) {
            int next = s + UnitAdvance(f, table, text[i]);
            if (next > maxExtent) break;
            s = next;
        }
    }
    int fitted = maxExtent >= 0 ? i : n;
    for (; i < n; ++i) s += UnitAdvance(f, table, text[i]);
    *sum = s;
    return fitted;
}

template <class Unit>
BOOL TextExtent(HDC dc, const Unit* text, int n, int maxExtent, int* fit, int* dx, SIZE* size) {
    DcRec* d = GdiDc(dc);
    if (!d || !size || n < 0 || (n > 0 && !text)) return FALSE;
    FontInstance* f = GdiDcFont(d, nullptr);
    const int* table = FontAdvances(f);
    int sum = 0;
    int fitted = SumAdvances(f, table, text, n, maxExtent, dx, &sum);
    if (fit) *fit = fitted;
    size->cx = sum;
    size->cy = FontHeight(f);
    return TRUE;
}

}  // namespace

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int n, int maxExtent, int* fit, int* dx, SIZE* size) {
    return TextExtent(dc, text, n, maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointA(HDC dc, const BYTE* text, int n, int maxExtent, int* fit, int* dx, SIZE* size) {
    return TextExtent(dc, text, n, maxExtent, fit, dx, size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int n, SIZE* size) {
    return GetTextExtentExPointW(dc, text, n, -1, nullptr, nullptr, size);
}

int DrawTextW(HDC dc, LPCWSTR text, int n, RECT* rect, UINT format) {
    DcRec* d = GdiDc(dc);
    if (!d || !rect) return 0;
    if (!text) n = 0;
    if (n < 0) n = TextLength(text);
    FontInstance* f = GdiDcFont(d, nullptr);

    // The display text: '&' marks the next unit as underlined, "&&" is one '&'. With
    // DT_NOPREFIX it is the text itself.
    const WCHAR* shown = text;
    int shownCount = n;
    std::u16string unprefixed;
    int prefixAt = -1;
    if (!(format & DT_NOPREFIX)) {
        unprefixed.reserve((size_t)n);
        for (int i = 0; i < n; ++i) {
            if (text[i] == '&' && i + 1 < n) {
                ++i;
                if (text[i] != '&') prefixAt = (int)unprefixed.size();
            }
            unprefixed += text[i];
        }
        shown = unprefixed.data();
        shownCount = (int)unprefixed.size();
    }

    // A single line, as the view draws every run, needs no list of lines.
    Line single;
    std::vector<Line> broken;
    const Line* lines = &single;
    int lineCount = 1;
    if (format & DT_SINGLELINE) {
        single = Line{0, shownCount, RunWidth(f, shown, shownCount)};
    } else {
        BreakLines(f, shown, shownCount, format, (int)(rect->right - rect->left), &broken);
        lines = broken.data();
        lineCount = (int)broken.size();
    }
    int lineHeight = FontHeight(f);
    int total = lineHeight * lineCount;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (int i = 0; i < lineCount; ++i) widest = std::max(widest, lines[i].width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    if (d->trace)
        GdiTrace(d, "DrawText %s %s fg=%06x bg=%s font=%s flags=%04x\n", GdiTraceText(text, n).c_str(),
                 RectText(*rect).c_str(), (unsigned)d->textColour,
                 GdiTraceColour(d->bkColour, d->bkMode == TRANSPARENT).c_str(), GdiTraceFont(d).c_str(), format);
    DrawTarget t;
    if (!GdiTarget(d, &t)) return 0;
    if (d->bkMode == OPAQUE) FillDc(t, *rect, d->bkColour);

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (int)(rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (int i = 0; i < lineCount; ++i) {
        const Line& l = lines[i];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (int)(rect->right - rect->left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        int ul = prefixAt - l.from;
        DrawRun(d, t, shown + l.from, l.count, x, y, clip, nullptr, ul, ul + 1);
        y += lineHeight;
    }
    return total;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT n, const int* dx) {
    DcRec* d = GdiDc(dc);
    if (!d) return FALSE;
    if (!text) n = 0;
    if (d->trace) {
        std::string extra;
        if (rect && (options & ETO_OPAQUE)) extra += " opaque=" + RectText(*rect);
        if (rect && (options & ETO_CLIPPED)) extra += " clip=" + RectText(*rect);
        GdiTrace(d, "ExtTextOut %s %d,%d fg=%06x bg=%s font=%s%s\n", GdiTraceText(text, (int)n).c_str(), x, y,
                 (unsigned)d->textColour, GdiTraceColour(d->bkColour, d->bkMode == TRANSPARENT).c_str(),
                 GdiTraceFont(d).c_str(), extra.c_str());
    }
    DrawTarget t;
    if (!GdiTarget(d, &t)) return FALSE;
    FontInstance* f = GdiDcFont(d, nullptr);
    const RECT* clip = rect && (options & ETO_CLIPPED) ? rect : nullptr;
    if (rect && (options & ETO_OPAQUE)) FillDc(t, *rect, d->bkColour);
    if (d->bkMode == OPAQUE && n > 0) {
        int width = 0;
        const int* table = FontAdvances(f);
        for (UINT i = 0; i < n; ++i) width += dx ? dx[i] : UnitAdvance(f, table, text[i]);
        RECT cell{x, y, x + width, y + FontHeight(f)};
        if (clip) {
            cell.left = std::max(cell.left, clip->left);
            cell.top = std::max(cell.top, clip->top);
            cell.right = std::min(cell.right, clip->right);
            cell.bottom = std::min(cell.bottom, clip->bottom);
        }
        FillDc(t, cell, d->bkColour);
    }
    DrawRun(d, t, text, (int)n, x, y, clip, dx, -1, -1);
    return TRUE;
}
