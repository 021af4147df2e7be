// A window's vertical scroll bar (WS_VSCROLL): its range and position on the window
// record, its drawing in the column the window manager leaves on the right of the
// client area, and presses on it (WM_NCLBUTTONDOWN with HTVSCROLL) tracked in the one
// modal loop and turned into WM_VSCROLL requests posted to the window.
#include "platform/window/scrollbar.h"

#include <algorithm>
#include <string>

#include "platform/window/dump.h"
#include "platform/gdi/gdi.h"
#include "platform/window/look.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// Pixels: the height of each arrow button (halved on a bar shorter than 26), the least thumb
// length when a page size sets it, and the thumb length used when no page is set.
enum : int { kArrow = 13, kMinThumb = 8, kDefaultThumb = 13 };
enum Part { kNone, kUp, kDown, kPageUp, kPageDown, kThumb };

// The highest position the thumb can take.
int MaxPos(const ScrollState& i) { return std::max(i.min, i.max - std::max(0, (int)i.page - 1)); }

// Pixel offsets along the bar, measured from its top.
struct Geometry {
    int height, trackTop, trackLen, thumbTop, thumbLen;
    bool thumb;
};

// For example, height 200 gives arrows of 13 and a track of 174. With min 0, max 99 and page 10,
// thumbLen is 174*10/100 = 17, span 90 and room 157, so pos 45 gives thumbTop 13+45*157/90 = 91.
// Without a range or a track there is no thumb, and thumbTop and thumbLen stay 0.
Geometry Measure(const ScrollState& i, int height, int pos) {
    Geometry g{};
    g.height = height;
    int arrow = std::min((int)kArrow, height / 2);
    g.trackTop = arrow;
    g.trackLen = std::max(0, height - 2 * arrow);
    int range = i.max - i.min;
    g.thumb = range > 0 && g.trackLen > 0;
    if (!g.thumb) return g;
    // The 64-bit product keeps a long track times a large page from overflowing.
    g.thumbLen = i.page ? std::max((int)kMinThumb, (int)((long long)g.trackLen * i.page / (range + 1))) : kDefaultThumb;
    g.thumbLen = std::min(g.thumbLen, g.trackLen);
    int span = MaxPos(i) - i.min;
    int room = g.trackLen - g.thumbLen;
    g.thumbTop = g.trackTop + (span > 0 ? (int)((long long)(std::clamp(pos, i.min, MaxPos(i)) - i.min) * room / span) : 0);
    return g;
}

// y is relative to the bar's top. The arrows are tested first, so a bar with no thumb still
// answers kUp and kDown and gives kNone between them.
Part PartAt(const Geometry& g, int y) {
    if (y < g.trackTop) return kUp;
    if (y >= g.trackTop + g.trackLen) return kDown;
    if (!g.thumb) return kNone;
    if (y < g.thumbTop) return kPageUp;
    if (y >= g.thumbTop + g.thumbLen) return kPageDown;
    return kThumb;
}

void Draw(HWND hwnd, const ScrollState& i, int pos) {
    RECT sr, wr;
    if (!ScrollBarRect(hwnd, &sr) || !GetWindowRect(hwnd, &wr)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    // Screen coordinates are moved to the window DC's origin at the window's top-left corner.
    int x = sr.left - wr.left, y = sr.top - wr.top, w = sr.right - sr.left, h = sr.bottom - sr.top;
    Geometry g = Measure(i, h, pos);
    UiFill(dc, RECT{x, y, x + w, y + h}, kUiTrack);
    RECT up{x, y, x + w, y + g.trackTop}, down{x, y + g.trackTop + g.trackLen, x + w, y + h};
    bool live = g.thumb;
    for (const RECT* r : {&up, &down}) {
        UiFill(dc, *r, kUiGrey);
        UiEdge(dc, *r, false);
    }
    // The arrows are drawn dark when there is nothing to scroll.
    UiDrawArrow(dc, up, true, live ? kUiBlack : kUiDark);
    UiDrawArrow(dc, down, false, live ? kUiBlack : kUiDark);
    if (g.thumb) {
        RECT t{x, y + g.thumbTop, x + w, y + g.thumbTop + g.thumbLen};
        UiFill(dc, t, kUiGrey);
        UiEdge(dc, t, false);
    }
    ReleaseDC(hwnd, dc);
}

void Post(HWND hwnd, int request, int pos) {
    // The request goes in the low word and only the low 16 bits of the position in the high word.
    PostMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(request, (WORD)(int16_t)pos), 0);
}

// Reports the range and the committed position, not the tracked one.
void DumpScrollBar(HWND hwnd, DumpOut* out) {
    RECT r;
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !ScrollBarRect(hwnd, &r)) return;
    const ScrollState& i = w->vscroll;
    std::string extra =
        "min=" + std::to_string(i.min) + " max=" + std::to_string(i.max) + " pos=" + std::to_string(i.pos);
    DumpPart(out, "scrollbar", u"", &r, extra.c_str());
}

// The drag under way: the part pressed and the pointer's offset from the thumb's top.
struct Drag {
    Part part;
    // Used only when the thumb was pressed; it keeps the thumb at the same offset under the
    // pointer.
    int grab;
};

// Handles only moves and releases aimed at the tracked window. Their client coordinates are turned
// to screen ones and compared with the bar's screen rectangle, whose height alone matters.
bool TrackFilter(ModalLoop* loop, MSG* m) {
    HWND hwnd = loop->window;
    WindowRec* w = WindowLookup(hwnd);
    if (w && m->hwnd == hwnd && (m->message == WM_MOUSEMOVE || m->message == WM_LBUTTONUP)) {
        const Drag* drag = (const Drag*)loop->data;
        ScrollState& i = w->vscroll;
        POINT p{(int16_t)LOWORD(m->lParam), (int16_t)HIWORD(m->lParam)};
        ClientToScreen(hwnd, &p);
        RECT r{0, 0, 0, 0};
        ScrollBarRect(hwnd, &r);
        if (m->message == WM_MOUSEMOVE && drag->part == kThumb) {
            Geometry g = Measure(i, r.bottom - r.top, i.track);
            int room = g.trackLen - g.thumbLen, span = MaxPos(i) - i.min;
            int top = std::clamp((int)(p.y - r.top) - drag->grab, g.trackTop, g.trackTop + room);
            // The rounded inverse of Measure. With the figures above, a thumb top of 91 gives
            // (78*90+78)/157 = 45, the position that drew it there.
            int pos = i.min + (room > 0 ? (int)(((long long)(top - g.trackTop) * span + room / 2) / room) : 0);
            // Moves that do not change the position post nothing.
            if (pos != i.track) {
                i.track = pos;
                Post(hwnd, SB_THUMBTRACK, pos);
                ScrollBarDraw(hwnd);
            }
        } else if (m->message == WM_LBUTTONUP) {
            // A thumb drag commits its last tracked position; every release then posts
            // SB_ENDSCROLL and ends the loop with 1.
            if (drag->part == kThumb) Post(hwnd, SB_THUMBPOSITION, i.track);
            Post(hwnd, SB_ENDSCROLL, 0);
            ModalLoopEnd(loop, 1);
        }
        return true;
    }
    // Other presses and all keys are swallowed while the bar is tracked.
    if (m->message == WM_LBUTTONDOWN || m->message == WM_KEYDOWN || m->message == WM_KEYUP || m->message == WM_CHAR)
        return true;
    TranslateMessage(m);
    DispatchMessageW(m);
    // Losing the capture ends the loop with 0, and no SB_ENDSCROLL is posted.
    if (GetCapture() != hwnd) ModalLoopEnd(loop, 0);
    return true;
}

}  // namespace

bool ScrollBarRect(HWND hwnd, RECT* out) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !(w->style & WS_VSCROLL)) return false;
    RECT client;
    POINT o{0, 0};
    GetClientRect(hwnd, &client);
    ClientToScreen(hwnd, &o);
    *out = RECT{o.x + client.right, o.y, o.x + client.right + GetSystemMetrics(SM_CXVSCROLL), o.y + client.bottom};
    return true;
}

void ScrollBarDraw(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !(w->style & WS_VSCROLL)) return;
    DumpAddHook(DumpScrollBar);
    // During a drag the tracked position is shown, so the thumb follows the pointer before the
    // window commits a new position.
    Draw(hwnd, w->vscroll, w->vscroll.dragging ? w->vscroll.track : w->vscroll.pos);
}

void ScrollBarTrack(HWND hwnd, POINT screen) {
    WindowRec* w = WindowLookup(hwnd);
    RECT r;
    // Nothing starts while a drag is under way or any window holds the capture.
    if (!w || !ScrollBarRect(hwnd, &r) || w->vscroll.dragging || GetCapture()) return;
    ScrollState& i = w->vscroll;
    Geometry g = Measure(i, r.bottom - r.top, i.pos);
    Drag drag{PartAt(g, (int)(screen.y - r.top)), (int)(screen.y - r.top) - g.thumbTop};
    i.track = i.pos;
    // An arrow or page press posts its request once, when pressed; holding the button does not
    // repeat it.
    switch (drag.part) {
        case kUp: Post(hwnd, SB_LINEUP, 0); break;
        case kDown: Post(hwnd, SB_LINEDOWN, 0); break;
        case kPageUp: Post(hwnd, SB_PAGEUP, 0); break;
        case kPageDown: Post(hwnd, SB_PAGEDOWN, 0); break;
        case kThumb:
        case kNone: break;
    }
    i.dragging = true;
    SetCapture(hwnd);
    ModalLoop loop{hwnd, nullptr, false, MSGF_DIALOGBOX, TrackFilter, nullptr, 0, &drag, false, 0, false};
    ModalLoopRun(&loop);
    if (GetCapture() == hwnd) ReleaseCapture();
    // The window is looked up again, since it may have been destroyed during the loop; the final
    // redraw shows the committed position.
    if ((w = WindowLookup(hwnd))) {
        w->vscroll.dragging = false;
        ScrollBarDraw(hwnd);
    }
}

// Returns the resulting position, or 0 for another bar, a null info or an invalid window.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    WindowRec* w = WindowLookup(hwnd);
    if (bar != SB_VERT || !info || !w) return 0;
    DumpAddHook(DumpScrollBar);
    ScrollState& i = w->vscroll;
    if (info->fMask & SIF_RANGE) {
        i.min = info->nMin;
        // max is never below min.
        i.max = std::max(info->nMin, info->nMax);
    }
    // The page is capped at the number of positions, e.g. min 0 and max 9 allow a page of at most
    // 10.
    if (info->fMask & SIF_PAGE) i.page = std::min(info->nPage, (UINT)(i.max - i.min + 1));
    if (info->fMask & SIF_POS) i.pos = info->nPos;
    // Clamped on every call, so a shrinking range pulls the position in even without SIF_POS.
    i.pos = std::clamp(i.pos, i.min, MaxPos(i));
    // During a drag the tracked position is left to the drag.
    if (!i.dragging) i.track = i.pos;
    // A range to scroll shows the bar of a window that has none yet (it is not hidden
    // again, so a window's client width does not flip with its content).
    if (!(w->style & WS_VSCROLL) && i.max > i.min && (info->fMask & SIF_RANGE)) {
        SetWindowLongW(hwnd, GWL_STYLE, (LONG)(w->style | WS_VSCROLL));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // SetWindowPos sends messages that may destroy the window, so it is looked up again.
        if (!(w = WindowLookup(hwnd))) return 0;
    }
    if (redraw) ScrollBarDraw(hwnd);
    return w->vscroll.pos;
}

// Fills only the fields the mask asks for; outside a drag the track position equals pos.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    WindowRec* w = WindowLookup(hwnd);
    if (bar != SB_VERT || !info || !w) return FALSE;
    const ScrollState& i = w->vscroll;
    if (info->fMask & SIF_RANGE) {
        info->nMin = i.min;
        info->nMax = i.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = i.page;
    if (info->fMask & SIF_POS) info->nPos = i.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = i.track;
    return TRUE;
}
