// The screen: its size, and the composition of the visible top-level windows.
#include "platform/window/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {
// A single screen, created on first use: it starts at 480 by 640 and dirty, so the first check
// composes it.
struct ScreenState {
    int width = 480;
    int height = 640;
    bool dirty = true;
};
ScreenState& Screen() {
    static ScreenState s;
    return s;
}
// What shows where no window is.
const uint32_t kDesktopPixel = 0x404040;
}  // namespace

// The GDI layer is told the new size too, and the dirty mark makes the next compose use it.
void ScreenSetSize(int width, int height) {
    Screen().width = width;
    Screen().height = height;
    Screen().dirty = true;
    GdiSetScreenSize(width, height);
}

void ScreenGetSize(int* width, int* height) {
    *width = Screen().width;
    *height = Screen().height;
}

void ScreenMarkDirty() { Screen().dirty = true; }

// Reads and clears the flag in one call; a second call with no mark in between returns false.
bool ScreenTakeDirty() {
    bool d = Screen().dirty;
    Screen().dirty = false;
    return d;
}

bool ScreenCompose(Surface* out) {
    int sw = Screen().width, sh = Screen().height;
    // The surface is created or resized to the screen size first; failure there is the only false
    // result.
    if (!SurfaceResize(out, sw, sh, kDesktopPixel)) return false;
    SurfaceFill(out, RECT{0, 0, sw, sh}, kDesktopPixel);
    const std::vector<HWND>& tops = WindowTopLevels();
    // Walks the list from the back, so the window at the front is copied last and ends up over the
    // others.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowRec* w = WindowLookup(*it);
        if (!w || !(w->style & WS_VISIBLE) || !w->hasSurface) continue;
        // The part of the window's surface that is on the screen, row by row.
        int ww = std::min<int>(w->rect.right - w->rect.left, w->surface.width);
        int wh = std::min<int>(w->rect.bottom - w->rect.top, w->surface.height);
        // Columns falling off either side are cut away. For example, left -30, width 100 and a
        // screen 480 wide give x0=30 and x1=100, so surface columns 30 to 99 land on screen
        // columns 0 to 69.
        int x0 = std::max(0, -(int)w->rect.left), x1 = std::min(ww, sw - (int)w->rect.left);
        int y0 = std::max(0, -(int)w->rect.top), y1 = std::min(wh, sh - (int)w->rect.top);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; ++y)
            std::memcpy(out->pixels + (size_t)(w->rect.top + y) * sw + w->rect.left + x0,
                        w->surface.pixels + (size_t)y * w->surface.width + x0, (size_t)(x1 - x0) * sizeof(uint32_t));
        // Only the rectangle actually copied is reported as changed.
        SurfaceTouched(out, RECT{w->rect.left + x0, w->rect.top + y0, w->rect.left + x1, w->rect.top + y1});
    }
    return true;
}
