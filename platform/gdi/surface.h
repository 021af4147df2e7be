// Pixel surfaces and how a device context finds the pixels it draws to. Shared by the
// GDI and the window manager of the layer; nothing above the layer includes it.
#pragma once

#include "platform/win_types.h"

// A 32-bit surface: pixels are 0x00RRGGBB, row by row, `width` pixels a row.
struct Surface {
    uint32_t* pixels;
    int width;
    int height;
    size_t capacity;  // pixels the buffer holds; a resize within it allocates nothing
    // A rectangle known to hold `plainPixel` in every pixel (empty when none is known),
    // so that a fill of that colour inside it has nothing to do. Whatever writes
    // pixels other than through SurfaceFill reports them with SurfaceTouched.
    RECT plain;
    uint32_t plainPixel;
};

// Allocates a surface filled with `fill`; false when memory is short.
bool SurfaceCreate(Surface* s, int width, int height, uint32_t fill);
// Changes the size, keeping the overlapping pixels and filling new ones with `fill`.
// The buffer only grows: shrinking and growing again within it allocates nothing.
// False (the surface unchanged) for a size out of range or when memory is short.
bool SurfaceResize(Surface* s, int width, int height, uint32_t fill);
void SurfaceDestroy(Surface* s);
// Fills a rectangle already clipped to the surface.
void SurfaceFill(Surface* s, const RECT& r, uint32_t pixel);
// Pixels inside `r` (surface pixels, any extent) changed: they are no longer known
// to be plain.
void SurfaceTouched(Surface* s, const RECT& r);
// True when every pixel of `r` is known to hold `pixel`.
inline bool SurfacePlain(const Surface* s, const RECT& r, uint32_t pixel) {
    return pixel == s->plainPixel && r.left >= s->plain.left && r.top >= s->plain.top && r.right <= s->plain.right &&
           r.bottom <= s->plain.bottom;
}
// Writes the surface as an 8-bit RGB PNG; false on any failure.
bool SurfaceWritePng(const Surface* s, const char* path);

// Where a window's drawing lands, asked for at every drawing call so that a kept DC
// follows the window's current position and size. `origin` is the surface pixel of
// the DC's (0,0); `clip` is the drawable rectangle in surface pixels. Implemented by
// the window manager; false when the window is gone or has no surface.
// whole = false: the client area; whole = true: the whole window, non-client included.
bool WindowDrawTarget(HWND hwnd, bool whole, Surface** surface, POINT* origin, RECT* clip);

// Device contexts on windows, made by the GDI for GetDC/BeginPaint (window manager).
HDC GdiCreateWindowDC(HWND hwnd, bool whole);
// Releases a DC from GdiCreateWindowDC, restoring nothing: its selections die with it.
void GdiDeleteWindowDC(HDC dc);
