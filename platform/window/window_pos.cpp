// Window geometry: position, size, visibility, z-order, coordinates, system metrics.
#include <algorithm>

#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Right and bottom edges are excluded: {0,0,10,10} contains (9,9) but not (10,5).
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The window's rectangle in its parent's client coordinates, for invalidating there.
void InvalidateInParent(WindowRec* w) {
    // A top-level window has no parent to invalidate, so the screen is marked for recomposition
    // instead.
    if (!w->parent) {
        ScreenMarkDirty();
        return;
    }
    WindowRec* p = WindowLookup(w->parent);
    // w->rect is already in the parent's client coordinates, so it is passed through unchanged,
    // with erasing.
    if (p) PaintInvalidate(p, &w->rect, true);
}

HWND DeepestAt(HWND hwnd, POINT screen) {
    WindowRec* w = WindowLookup(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    POINT o = WindowClientScreenOrigin(w);
    POINT local{screen.x - o.x, screen.y - o.y};
    // A point on the border, caption or scroll bar stays with this window. Children are searched
    // only for points in the client area.
    if (!InRect(client, local)) return hwnd;
    for (HWND k : w->children) {
        WindowRec* c = WindowLookup(k);
        if (!(c->style & WS_VISIBLE)) continue;
        // Children are listed topmost first, so the first visible child containing the point wins,
        // and the search recurses into it.
        if (InRect(c->rect, local)) return DeepestAt(k, screen);
    }
    return hwnd;
}

}  // namespace

RECT WindowNonClientInsets(const WindowRec* w) { return WindowStyleInsets(w->style, w->exStyle); }

// Example: WS_BORDER with WS_EX_CLIENTEDGE gives 1+2=3 on each side. A full WS_CAPTION adds 26 at
// the top (29), and WS_VSCROLL adds 13 on the right (16).
RECT WindowStyleInsets(DWORD style, DWORD exStyle) {
    RECT in{0, 0, 0, 0};
    int edge = 0;
    // A caption comes with a one-pixel frame, as a plain border does.
    if (style & WS_BORDER) edge += 1;
    if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
    in.left = in.top = in.right = in.bottom = edge;
    // Both bits of WS_CAPTION must be set, since WS_BORDER alone shares one of them.
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
    return in;
}

// Grows a client rectangle outward by the insets: {0,0,100,50} with WS_BORDER becomes
// {-1,-1,101,51}. The menu flag is ignored.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = WindowStyleInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// Walks up the parents recursively, adding each parent's client origin. A top-level rect is
// already in screen coordinates.
POINT WindowScreenOrigin(const WindowRec* w) {
    POINT p{w->rect.left, w->rect.top};
    if (w->parent) {
        POINT o = WindowClientScreenOrigin(WindowLookup(w->parent));
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

POINT WindowClientScreenOrigin(const WindowRec* w) {
    POINT p = WindowScreenOrigin(w);
    RECT in = WindowNonClientInsets(w);
    return POINT{p.x + in.left, p.y + in.top};
}

void WindowBringToTop(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return;
    // A child moves to the front of its parent's list and is repainted. Top-level bands do not
    // apply to children.
    if (w->parent) {
        std::vector<HWND>& kids = WindowLookup(w->parent)->children;
        kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
        kids.insert(kids.begin(), hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    std::vector<HWND>& tops = const_cast<std::vector<HWND>&>(WindowTopLevels());
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    size_t at = 0;
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (at < tops.size() && (WindowLookup(tops[at])->exStyle & WS_EX_TOPMOST)) ++at;
    tops.insert(tops.begin() + at, hwnd);
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    for (HWND h : tops)
        if (WindowLookup(h)->owner == hwnd) owned.push_back(h);
    // Owned windows are collected topmost first and raised in reverse. Each raise goes above the
    // one before, so their relative order is kept. The recursion also lifts windows that they own.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) WindowBringToTop(*it);
    ScreenMarkDirty();
}

HWND WindowAtPoint(POINT screen, bool* client) {
    for (HWND h : WindowTopLevels()) {
        WindowRec* w = WindowLookup(h);
        // Hidden top-level windows are skipped. The first one in z-order whose rect contains the
        // point takes the hit.
        if (!(w->style & WS_VISIBLE) || !InRect(w->rect, screen)) continue;
        HWND hit = DeepestAt(h, screen);
        if (client) {
            RECT rc;
            GetClientRect(hit, &rc);
            POINT p = screen;
            // The client flag is recomputed in the hit window's own client coordinates.
            ScreenToClient(hit, &p);
            *client = InRect(rc, p);
        }
        return hit;
    }
    if (client) *client = false;
    return nullptr;
}

HWND WindowFromPoint(POINT screen) { return WindowAtPoint(screen, nullptr); }

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !rect) return FALSE;
    RECT in = WindowNonClientInsets(w);
    // The size is clamped at 0, so a window smaller than its frame gets an empty client area, not
    // a negative one.
    int cw = std::max(0, Width(w->rect) - (int)in.left - (int)in.right);
    int ch = std::max(0, Height(w->rect) - (int)in.top - (int)in.bottom);
    *rect = RECT{0, 0, cw, ch};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !rect) return FALSE;
    POINT o = WindowScreenOrigin(w);
    *rect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = WindowClientScreenOrigin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = WindowClientScreenOrigin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// A null window stands for the screen, at offset 0. Example: client origins (10,20) and (110,70)
// give dx=-100 and dy=-50, applied to every point and returned packed.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from && !ClientToScreen(from, &a)) return 0;
    if (to && !ClientToScreen(to, &b)) return 0;
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    return w && WindowReallyVisible(w);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    // NOMOVE and NOSIZE take the current values, so the change tests below see nothing moved or
    // sized.
    if (flags & SWP_NOMOVE) {
        x = w->rect.left;
        y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = Width(w->rect);
        cy = Height(w->rect);
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // The WM_WINDOWPOSCHANGING handler may edit pos, and its values are the ones used. It may also
    // destroy the window, hence the lookup again.
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
    if (!(w = WindowLookup(hwnd))) return FALSE;
    x = pos.x, y = pos.y, cx = std::max(0, pos.cx), cy = std::max(0, pos.cy);

    // The old client size and origin are kept to decide, after WM_WINDOWPOSCHANGED, whether
    // WM_MOVE and WM_SIZE are due.
    RECT oldClient;
    GetClientRect(hwnd, &oldClient);
    POINT oldOrigin = WindowClientScreenOrigin(w);
    bool sized = cx != Width(w->rect) || cy != Height(w->rect);
    bool moved = x != w->rect.left || y != w->rect.top;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;

    // The old area is invalidated in the parent before the rect changes, so whatever it uncovered
    // gets repainted.
    if ((moved || sized) && wasVisible) InvalidateInParent(w);
    w->rect = RECT{x, y, x + cx, y + cy};
    // The surface is kept at least 1x1, even for a zero-sized window.
    if (sized && w->hasSurface) SurfaceResize(&w->surface, cx > 0 ? cx : 1, cy > 0 ? cy : 1, 0xFFFFFF);
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (insertAfter == HWND_BOTTOM && !w->parent) {
            std::vector<HWND>& tops = const_cast<std::vector<HWND>&>(WindowTopLevels());
            tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
            tops.push_back(hwnd);
            ScreenMarkDirty();
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            WindowBringToTop(hwnd);
        } else if (WindowRec* after = WindowLookup(insertAfter); after && after->parent == w->parent) {
            std::vector<HWND>& list = w->parent ? WindowLookup(w->parent)->children
                                                : const_cast<std::vector<HWND>&>(WindowTopLevels());
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            list.insert(std::find(list.begin(), list.end(), insertAfter) + 1, hwnd);
            InvalidateInParent(w);
        }
    }
    bool frame = (flags & SWP_FRAMECHANGED) != 0;
    // A visible window that moved, resized, appeared or changed frame is invalidated in its parent
    // at its new place. Its own client area is invalidated only when sized, newly shown, a child,
    // or with a changed frame.
    if (visible && (sized || moved || !wasVisible || frame)) {
        InvalidateInParent(w);
        if (sized || !wasVisible || w->parent || frame) InvalidateRect(hwnd, nullptr, TRUE);
        PaintNonClient(w);
    }
    // A window being hidden repaints what it covered, and activation moves on.
    if (!visible && wasVisible) {
        InvalidateInParent(w);
        WindowActivateNext(hwnd);
    }
    if (visible && !wasVisible && !w->parent && !(flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
    else if (visible && !w->parent && !(flags & SWP_NOACTIVATE) && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);

    // Activation handlers may have destroyed the window. The change itself is done, so TRUE is
    // returned.
    if (!(w = WindowLookup(hwnd))) return TRUE;
    // The WINDOWPOS is rebuilt from the final values, not from whatever the changing handler left
    // in it.
    pos = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
    if (!(w = WindowLookup(hwnd))) return TRUE;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin = WindowClientScreenOrigin(w);
    // WM_MOVE is sent when the client origin moved on screen. lParam is that origin in the
    // parent's client coordinates, or in screen coordinates for a top-level window.
    if (origin.x != oldOrigin.x || origin.y != oldOrigin.y) {
        POINT p = origin;
        if (w->parent) ScreenToClient(w->parent, &p);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
    // A changed frame may have moved the client edges (the style changed before).
    if (WindowLookup(hwnd) && (client.right != oldClient.right || client.bottom != oldClient.bottom || frame))
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // MoveWindow never changes the z-order or the activation.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : (UINT)SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // SW_MINIMIZE hides. Only SW_SHOW and SW_SHOWNORMAL activate, and only for top-level windows.
    bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
    bool activate = show && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL) && !w->parent;
    // When visibility does not change, no messages are sent; a shown, enabled, inactive top-level
    // window is just activated.
    if (show == wasVisible) {
        if (activate && GetActiveWindow() != hwnd && !(w->style & WS_DISABLED)) SetActiveWindow(hwnd);
        return wasVisible;
    }
    // WM_SHOWWINDOW goes out before the change, and its handler may destroy the window.
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!WindowLookup(hwnd)) return wasVisible;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!activate) flags |= SWP_NOACTIVATE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    // The result is the earlier visibility, not success.
    return wasVisible;
}

// Fixed sizes, except the screen size. Unknown indexes give 0.
int GetSystemMetrics(int index) {
    int w, h;
    switch (index) {
        case SM_CXSCREEN: ScreenGetSize(&w, &h); return w;
        case SM_CYSCREEN: ScreenGetSize(&w, &h); return h;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 13;
        case SM_CYCAPTION: return 26;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
    }
    return 0;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
    if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
    int w, h;
    ScreenGetSize(&w, &h);
    *(RECT*)pvParam = RECT{0, std::min((int)TASKBAR_HEIGHT, h), w, h};
    return TRUE;
}
