// The non-client parts a window manager draws and answers for: the frame, the caption
// with its title and its OK and × buttons, and the hit test. A press on a caption
// button is tracked in the one modal loop until it is released.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/look.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// Pixel sizes of the caption buttons: their widths, the space between them, and their inset from
// the band's right edge, top and bottom.
enum : int { kOkWidth = 34, kCloseWidth = 26, kButtonGap = 2, kButtonInset = 2 };

bool HasCaption(const WindowRec* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// The caption band and its buttons in window coordinates; false without a caption.
struct CaptionParts {
    RECT band, ok, close;
    bool hasOk, hasClose;
};

// Parts come from the window's own width, leaving a one-pixel frame, and buttons are placed from
// the right: close first, OK left of it. Width 200 with a 20-pixel caption gives band
// {1,1,199,21}, close {171,3,197,19}, OK {135,3,169,19}.
bool Caption(const WindowRec* w, CaptionParts* out) {
    if (!HasCaption(w)) return false;
    int width = w->rect.right - w->rect.left;
    int top = 1, bottom = 1 + GetSystemMetrics(SM_CYCAPTION);
    out->band = RECT{1, top, width - 1, bottom};
    int right = width - 1 - kButtonInset;
    out->hasClose = (w->style & WS_SYSMENU) != 0;
    out->hasOk = (w->exStyle & WS_EX_CAPTIONOKBTN) != 0;
    // Both start zero-width at the right end, so a button the style lacks covers no point.
    out->close = out->ok = RECT{right, top + kButtonInset, right, bottom - kButtonInset};
    if (out->hasClose) {
        out->close.left = right - kCloseWidth;
        right = out->close.left - kButtonGap;
    }
    if (out->hasOk) out->ok = RECT{right - kOkWidth, top + kButtonInset, right, bottom - kButtonInset};
    return true;
}

// The caption button being pressed (HTOKBUTTON or HTCLOSE), and whether the pointer
// is still on it.
struct Tracking {
    HWND hwnd;
    int hit;
    bool inside;
};
// Only one press is tracked at a time; hwnd is non-null while it runs, and the caption drawing
// reads it to show the button pressed.
Tracking g_tracking;

void DrawButton(HDC dc, const RECT& r, bool down, const WCHAR* label, bool cross) {
    UiFill(dc, r, kUiGrey);
    UiEdge(dc, r, down);
    RECT t = r;
    // Pressed content shifts one pixel right and down.
    if (down) {
        ++t.left, ++t.top, ++t.right, ++t.bottom;
    }
    if (cross) UiDrawCross(dc, t, kUiBlack);
    else UiText(dc, label, -1, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, kUiBlack, true);
}

// local is relative to the window's outer top-left corner; the result is true only inside the
// window's full size.
bool InsideWindow(const WindowRec* w, POINT screen, POINT* local) {
    POINT o = WindowScreenOrigin(w);
    *local = POINT{screen.x - o.x, screen.y - o.y};
    return local->x >= 0 && local->y >= 0 && local->x < w->rect.right - w->rect.left &&
           local->y < w->rect.bottom - w->rect.top;
}

// The caption button tracking: moves redraw the button, the release ends the loop
// with whether it came on the button.
bool TrackFilter(ModalLoop* loop, MSG* m) {
    if (m->hwnd == loop->window && (m->message == WM_MOUSEMOVE || m->message == WM_LBUTTONUP)) {
        WindowRec* w = WindowLookup(loop->window);
        // lParam holds client coordinates, sign-extended through int16_t so points left of or
        // above the client area stay negative, then turned into screen coordinates for the hit
        // test.
        POINT p{(int16_t)LOWORD(m->lParam), (int16_t)HIWORD(m->lParam)};
        ClientToScreen(loop->window, &p);
        bool inside = w && NonClientHitTest(loop->window, p) == g_tracking.hit;
        // Redraws only when the pointer crosses the button's edge.
        if (inside != g_tracking.inside) {
            g_tracking.inside = inside;
            if (w) NonClientDrawCaption(w);
        }
        if (m->message == WM_LBUTTONUP) ModalLoopEnd(loop, inside ? 1 : 0);
        return true;
    }
    // Other presses and keys are swallowed while the button is held.
    if (m->message == WM_LBUTTONDOWN || m->message == WM_KEYDOWN || m->message == WM_KEYUP || m->message == WM_CHAR)
        return true;
    TranslateMessage(m);
    DispatchMessageW(m);
    // Anything dispatched may take the capture away; the press then ends as not released.
    if (GetCapture() != loop->window) ModalLoopEnd(loop, 0);
    return true;
}

void TrackCaptionButton(HWND hwnd, int hit) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || g_tracking.hwnd) return;
    g_tracking = Tracking{hwnd, hit, true};
    NonClientDrawCaption(w);
    SetCapture(hwnd);
    // No owner, so no WM_ENTERIDLE is sent and nothing is disabled; cancelResult 0 makes a
    // destroyed window or a WM_QUIT count as not released.
    ModalLoop loop{hwnd, nullptr, false, MSGF_DIALOGBOX, TrackFilter, nullptr, 0, nullptr, false, 0, false};
    bool released = ModalLoopRun(&loop) == 1;
    // Tracking is cleared before the redraw so the button is drawn up again, and the record is
    // looked up anew because the loop may have destroyed the window.
    g_tracking = Tracking{};
    if (GetCapture() == hwnd) ReleaseCapture();
    if ((w = WindowLookup(hwnd))) NonClientDrawCaption(w);
    if (!released || !IsWindow(hwnd)) return;
    // OK answers as a WM_COMMAND with IDOK; the close button goes through WM_SYSCOMMAND with
    // SC_CLOSE.
    if (hit == HTOKBUTTON) SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    else SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DumpCaption(HWND hwnd, DumpOut* out) {
    WindowRec* w = WindowLookup(hwnd);
    CaptionParts parts;
    if (!w || !Caption(w, &parts)) return;
    POINT o = WindowScreenOrigin(w);
    // Parts are kept in window coordinates; the dump reports them in screen coordinates.
    auto screen = [&](const RECT& r) { return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; };
    if (parts.hasOk) {
        RECT r = screen(parts.ok);
        DumpPart(out, "button id=1", u"OK", &r, nullptr);
    }
    if (parts.hasClose) {
        RECT r = screen(parts.close);
        DumpPart(out, "button id=2", u"\u00D7", &r, nullptr);
    }
}

}  // namespace

void NonClientDrawCaption(WindowRec* w) {
    CaptionParts parts;
    if (!Caption(w, &parts) || !(w->style & WS_VISIBLE)) return;
    DumpAddHook(DumpCaption);
    HDC dc = GetWindowDC(w->handle);
    if (!dc) return;
    UiFill(dc, parts.band, kUiTaskBar);
    RECT title{parts.band.left + 7, parts.band.top, parts.band.right - 4, parts.band.bottom};
    // The title stops four pixels short of the leftmost caption button.
    if (parts.hasOk) title.right = parts.ok.left - 4;
    else if (parts.hasClose) title.right = parts.close.left - 4;
    UiText(dc, w->text.c_str(), (int)w->text.size(), title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
           kUiLight, true);
    // A button looks pressed only while the pointer is still on it.
    bool tracked = g_tracking.hwnd == w->handle && g_tracking.inside;
    if (parts.hasOk) DrawButton(dc, parts.ok, tracked && g_tracking.hit == HTOKBUTTON, u"OK", false);
    if (parts.hasClose) DrawButton(dc, parts.close, tracked && g_tracking.hit == HTCLOSE, nullptr, true);
    ReleaseDC(w->handle, dc);
}

int NonClientHitTest(HWND hwnd, POINT screen) {
    WindowRec* w = WindowLookup(hwnd);
    POINT p;
    if (!w || !InsideWindow(w, screen, &p)) return HTNOWHERE;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT in = WindowNonClientInsets(w);
    // Order matters: the client area wins, then OK, close and the rest of the band; the scroll bar
    // rectangle is tested against the screen point, and anything else inside the window is border.
    if (p.x >= in.left && p.y >= in.top && p.x < in.left + client.right && p.y < in.top + client.bottom)
        return HTCLIENT;
    CaptionParts parts;
    if (Caption(w, &parts)) {
        if (parts.hasOk && UiPointIn(parts.ok, p.x, p.y)) return HTOKBUTTON;
        if (parts.hasClose && UiPointIn(parts.close, p.x, p.y)) return HTCLOSE;
        if (UiPointIn(parts.band, p.x, p.y)) return HTCAPTION;
    }
    RECT bar;
    if (ScrollBarRect(hwnd, &bar) && UiPointIn(bar, screen.x, screen.y)) return HTVSCROLL;
    return HTBORDER;
}

void NonClientPress(HWND hwnd, int hit, POINT screen) {
    switch (hit) {
        case HTOKBUTTON:
        // Only the caption buttons and the vertical scroll bar start tracking; other hits do
        // nothing here.
        case HTCLOSE: TrackCaptionButton(hwnd, hit); break;
        case HTVSCROLL: ScrollBarTrack(hwnd, screen); break;
    }
}
