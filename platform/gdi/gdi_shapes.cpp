// Rectangles, lines and single pixels.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace {

// Fills a DC-relative rectangle with a colour, clipped to the target.
void FillDcRect(const DrawTarget& t, int left, int top, int right, int bottom, COLORREF colour) {
    RECT r;
    if (GdiClipRect(t, left, top, right, bottom, &r)) SurfaceFill(t.surface, r, GdiPixel(colour));
}

}  // namespace

// Returns 0 when the DC, the brush or the rectangle is missing. A null brush is still traced and
// returns 1, but paints nothing. The brush is looked up only once the DC is known to be valid.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DcRec* d = GdiDc(dc);
    GdiObjectRec* b = d ? GdiObject(brush, GDI_KIND_BRUSH) : nullptr;
    if (!b || !rect) return 0;
    if (d->trace)
        GdiTrace(d, "FillRect %d,%d,%d,%d %s\n", (int)rect->left, (int)rect->top, (int)(rect->right - rect->left),
                 (int)(rect->bottom - rect->top), GdiTraceColour(b->colour, b->isNull).c_str());
    DrawTarget t;
    if (!GdiTarget(d, &t)) return 0;
    if (!b->isNull) FillDcRect(t, rect->left, rect->top, rect->right, rect->bottom, b->colour);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    DcRec* d = GdiDc(dc);
    if (!d || !rect) return FALSE;
    GdiTrace(d, "InvertRect %d,%d,%d,%d\n", (int)rect->left, (int)rect->top, (int)(rect->right - rect->left),
             (int)(rect->bottom - rect->top));
    DrawTarget t;
    if (!GdiTarget(d, &t)) return FALSE;
    RECT r;
    // A rectangle that lies wholly outside the target counts as success, not failure.
    if (!GdiClipRect(t, rect->left, rect->top, rect->right, rect->bottom, &r)) return TRUE;
    const int stride = t.surface->width, left = (int)r.left, right = (int)r.right;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = t.surface->pixels + (size_t)y * stride;
        // XOR with 0xFFFFFF flips the three colour bytes and leaves the top byte alone, so
        // inverting twice restores the pixels. These writes bypass SurfaceFill, so the next line
        // must drop them from the surface's plain record.
        for (int x = left; x < right; ++x) row[x] ^= 0xFFFFFF;
    }
    SurfaceTouched(t.surface, r);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DcRec* d = GdiDc(dc);
    if (!d) return FALSE;
    // Normalises the corners, so Rectangle(10,10,2,2) draws the same as Rectangle(2,2,10,10) and
    // every width below is non-negative.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    GdiObjectRec* pen = d->pen;
    GdiObjectRec* brush = d->brush;
    if (d->trace)
        GdiTrace(d, "Rectangle %d,%d,%d,%d pen=%s brush=%s\n", left, top, right - left, bottom - top,
                 GdiTraceColour(pen->colour, pen->isNull).c_str(), GdiTraceColour(brush->colour, brush->isNull).c_str());
    DrawTarget t;
    if (!GdiTarget(d, &t)) return FALSE;
    if (pen->isNull) {
        // With no pen, the fill stops one pixel short on the right and bottom: (0,0,4,4) fills a
        // 3x3 block.
        if (!brush->isNull) FillDcRect(t, left, top, right - 1, bottom - 1, brush->colour);
        return TRUE;
    }
    // The interior is inset by one on each side and the four one-pixel edges are painted over it:
    // (0,0,4,4) gives a 2x2 interior inside a ring of twelve pen pixels.
    if (!brush->isNull) FillDcRect(t, left + 1, top + 1, right - 1, bottom - 1, brush->colour);
    FillDcRect(t, left, top, right, top + 1, pen->colour);
    FillDcRect(t, left, bottom - 1, right, bottom, pen->colour);
    FillDcRect(t, left, top, left + 1, bottom, pen->colour);
    FillDcRect(t, right - 1, top, right, bottom, pen->colour);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DcRec* d = GdiDc(dc);
    if (!d) return FALSE;
    // The old position is reported before it is replaced.
    if (previous) *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DcRec* d = GdiDc(dc);
    if (!d) return FALSE;
    POINT from = d->position;
    // The position moves even when the target is gone or the pen is null, so the next LineTo
    // starts here.
    d->position = POINT{x, y};
    GdiObjectRec* pen = d->pen;
    if (d->trace)
        GdiTrace(d, "LineTo %d,%d %d,%d pen=%s\n", (int)from.x, (int)from.y, x, y,
                 GdiTraceColour(pen->colour, pen->isNull).c_str());
    DrawTarget t;
    if (!GdiTarget(d, &t)) return FALSE;
    if (pen->isNull) return TRUE;
    uint32_t pixel = GdiPixel(pen->colour);
    // Marks the whole bounding box, both end points included and shifted into surface pixels, as
    // no longer plain. This runs before any clipping, which SurfaceTouched allows.
    SurfaceTouched(t.surface, RECT{std::min<LONG>(from.x, x) + t.origin.x, std::min<LONG>(from.y, y) + t.origin.y,
                                   std::max<LONG>(from.x, x) + t.origin.x + 1, std::max<LONG>(from.y, y) + t.origin.y + 1});
    // Bresenham, the end point excluded so that joined lines do not overdraw.
    int x0 = from.x, y0 = from.y;
    // dy is kept negative so one error term serves both axes. From (0,0) to (3,1): dx=3, dy=-1,
    // err=2, and the loop draws (0,0), (1,0), (2,1).
    int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    // Equal end points draw nothing.
    while (x0 != x || y0 != y) {
        long px = (long)x0 + t.origin.x, py = (long)y0 + t.origin.y;
        if (px >= t.clip.left && px < t.clip.right && py >= t.clip.top && py < t.clip.bottom)
            t.surface->pixels[(size_t)py * t.surface->width + px] = pixel;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    DcRec* d = GdiDc(dc);
    DrawTarget t;
    RECT r;
    // A point outside the clip gives CLR_INVALID.
    if (!d || !GdiTarget(d, &t) || !GdiClipRect(t, x, y, x + 1, y + 1, &r)) return CLR_INVALID;
    t.surface->pixels[(size_t)r.top * t.surface->width + r.left] = GdiPixel(colour);
    SurfaceTouched(t.surface, r);
    // Returns the requested colour masked to 24 bits, not a read-back of the stored pixel.
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DcRec* d = GdiDc(dc);
    DrawTarget t;
    RECT r;
    if (!d || !GdiTarget(d, &t) || !GdiClipRect(t, x, y, x + 1, y + 1, &r)) return CLR_INVALID;
    return GdiColour(t.surface->pixels[(size_t)r.top * t.surface->width + r.left]);
}
