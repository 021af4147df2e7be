// Update regions (one union rectangle a window), WM_PAINT generation, BeginPaint and
// EndPaint, window DCs, and the plain non-client strips.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/gdi/surface.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Disjoint rectangles give an inverted result, which Empty then treats as nothing.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// A bounding box: {0,0,10,10} and {50,50,60,60} give {0,0,60,60}, so the space between them is
// repainted too.
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Every DC handed out by GetDC, GetWindowDC and BeginPaint, so releasing deletes only DCs made
// here.
std::vector<HDC>& MadeDcs() {
    static std::vector<HDC> dcs;
    return dcs;
}

HDC MakeDc(HWND hwnd, bool whole) {
    HDC dc = GdiCreateWindowDC(hwnd, whole);
    if (dc) MadeDcs().push_back(dc);
    return dc;
}

bool DropDc(HDC dc) {
    auto& dcs = MadeDcs();
    auto it = std::find(dcs.begin(), dcs.end(), dc);
    // An unknown or already released DC returns false and is not deleted a second time.
    if (it == dcs.end()) return false;
    dcs.erase(it);
    GdiDeleteWindowDC(dc);
    return true;
}

// Clipped to both the paint clip and the surface bounds before filling.
void FillSurfaceRect(Surface* s, RECT r, const RECT& clip, uint32_t pixel) {
    r = Intersect(r, clip);
    r = Intersect(r, RECT{0, 0, s->width, s->height});
    SurfaceFill(s, r, pixel);
}

}  // namespace

void PaintInvalidate(WindowRec* w, const RECT* rect, bool erase) {
    if (!w) return;
    RECT client;
    GetClientRect(w->handle, &client);
    // A null rect means the whole client area; a rect wholly outside it leaves the update
    // untouched.
    RECT r = rect ? Intersect(*rect, client) : client;
    if (Empty(r)) return;
    w->update = w->hasUpdate ? Union(w->update, r) : r;
    w->hasUpdate = true;
    // The erase request sticks until BeginPaint clears it.
    w->erase = w->erase || erase;
    if (w->style & WS_CLIPCHILDREN) return;
    POINT origin = WindowClientScreenOrigin(w);
    for (HWND k : w->children) {
        WindowRec* c = WindowLookup(k);
        if (!(c->style & WS_VISIBLE)) continue;
        POINT co = WindowClientScreenOrigin(c);
        // Moves the rectangle into the child's client coordinates through both screen origins:
        // parent client origin (100,50), child (120,80) and {0,0,40,40} give {-20,-30,20,10},
        // which the child's own call clips to its client area.
        RECT inChild{r.left + origin.x - co.x, r.top + origin.y - co.y, r.right + origin.x - co.x,
                     r.bottom + origin.y - co.y};
        PaintInvalidate(c, &inChild, erase);
    }
}

HWND PaintNextWindow(HWND filter) {
    std::vector<HWND> all;
    WindowCollect(&all);
    for (HWND h : all) {
        WindowRec* w = WindowLookup(h);
        // Returns the first window in WindowCollect's order with a pending update, not being
        // destroyed and accepted by WindowReallyVisible; a filter keeps only itself and its
        // descendants.
        if (!w->hasUpdate || w->destroying || !WindowReallyVisible(w)) continue;
        if (filter && h != filter && !IsChild(filter, h)) continue;
        return h;
    }
    return nullptr;
}

void PaintNonClient(WindowRec* w) {
    RECT in = WindowNonClientInsets(w);
    // A window without non-client insets has nothing to draw here.
    if (!in.left && !in.top && !in.right && !in.bottom) return;
    Surface* s;
    POINT o;
    RECT clip;
    if (!WindowDrawTarget(w->handle, true, &s, &o, &clip) || !s) return;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT whole{o.x, o.y, o.x + width, o.y + height};
    int edge = (int)in.left;
    // Frame: black for WS_BORDER (and a caption's frame), grey for the client edge.
    for (int i = 0; i < edge; ++i) {
        // Rings are drawn from the outside in, one per pixel of the left inset; only the outermost
        // ring of a WS_BORDER window is black.
        uint32_t px = (i == 0 && (w->style & WS_BORDER)) ? 0x000000 : 0x808080;
        FillSurfaceRect(s, RECT{whole.left + i, whole.top + i, whole.right - i, whole.top + i + 1}, clip, px);
        FillSurfaceRect(s, RECT{whole.left + i, whole.bottom - i - 1, whole.right - i, whole.bottom - i}, clip, px);
        FillSurfaceRect(s, RECT{whole.left + i, whole.top + i, whole.left + i + 1, whole.bottom - i}, clip, px);
        FillSurfaceRect(s, RECT{whole.right - i - 1, whole.top + i, whole.right - i, whole.bottom - i}, clip, px);
    }
    // The scroll bar's place, until the scroll bar itself draws there.
    if (w->style & WS_VSCROLL) {
        // The strip runs from under the top inset down to the bottom frame, against the right
        // frame.
        int sb = GetSystemMetrics(SM_CXVSCROLL);
        FillSurfaceRect(s, RECT{whole.right - edge - sb, whole.top + in.top, whole.right - edge, whole.bottom - edge},
                        clip, 0xC0C0C0);
    }
    NonClientDrawCaption(w);
    ScrollBarDraw(w->handle);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // A null window invalidates every top-level window whole.
        for (HWND h : WindowTopLevels()) PaintInvalidate(WindowLookup(h), nullptr, erase != FALSE);
        return TRUE;
    }
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    PaintInvalidate(w, rect, erase != FALSE);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    // The third argument is ignored; without a pending update the rect is empty.
    if (rect) *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    if (w->hasUpdate && WindowReallyVisible(w)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    // The paint may destroy the window, and the children are copied because painting may change
    // the list.
    if (!(w = WindowLookup(hwnd))) return TRUE;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) UpdateWindow(k);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    ps->rcPaint = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    // The update is taken and cleared before painting, so invalidations made during WM_PAINT lead
    // to a new paint.
    w->hasUpdate = false;
    w->erase = false;
    // A child's frame lies in its parent's client area, which the parent has just
    // painted over: it comes back with the child's own paint.
    if (w->parent) PaintNonClient(w);
    HDC dc = MakeDc(hwnd, false);
    if (!dc) return nullptr;
    ps->hdc = dc;
    // fErase is TRUE when the background still needs erasing: the window asked for it and
    // WM_ERASEBKGND returned zero.
    ps->fErase = erase ? (SendMessageW(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE) : FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    DropDc(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    // An unknown window gives null; a null window is passed on to the DC maker.
    if (hwnd && !WindowLookup(hwnd)) return nullptr;
    return MakeDc(hwnd, false);
}

HDC GetWindowDC(HWND hwnd) {
    if (hwnd && !WindowLookup(hwnd)) return nullptr;
    return MakeDc(hwnd, true);
}

// Returns 1 only for a DC made here.
int ReleaseDC(HWND, HDC dc) { return DropDc(dc) ? 1 : 0; }
