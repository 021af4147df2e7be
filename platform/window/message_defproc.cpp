// The default window procedure.
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {
// The background brush named by the window's class.
HBRUSH ClassBrush(const WindowRec* w) {
    HBRUSH b = WindowClassOf(w)->wc.hbrBackground;
    // A system colour index + 1, as classes may give it.
    uintptr_t v = (uintptr_t)b;
    // Values up to 32 are treated as a colour index plus one: COLOR_BTNFACE + 1 gives the light
    // grey stock brush and any other such index gives white. Larger values are brush handles and
    // are returned unchanged.
    if (b && v <= 32) return GetStockObject(v == COLOR_BTNFACE + 1 ? LTGRAY_BRUSH : WHITE_BRUSH);
    return b;
}
}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: {
            const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lParam;
            // The window's first text is lpszName from the CREATESTRUCTW that lParam points to.
            if (cs) w->text = WStr(cs->lpszName);
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND: {
            HBRUSH brush = ClassBrush(w);
            if (!brush) return 0;
            RECT rc;
            GetClientRect(hwnd, &rc);
            // wParam carries the DC to erase into.
            FillRect((HDC)wParam, &rc, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT:
            w->text = WStr((LPCWSTR)lParam);
            NonClientDrawCaption(w);
            // For a child window the work ends with the caption redraw. Only a top-level window
            // also marks the screen dirty and reports a foreground change.
            if (!w->parent) {
                ScreenMarkDirty();
                WindowForegroundChanged();
            }
            return TRUE;
        case WM_GETTEXT: {
            LPWSTR buffer = (LPWSTR)lParam;
            int size = (int)wParam;
            if (!buffer || size <= 0) return 0;
            // Copies at most size - 1 units and then a terminator: text "Hello" with size 4 gives
            // "Hel" and returns 3.
            int n = (int)w->text.size() < size - 1 ? (int)w->text.size() : size - 1;
            for (int i = 0; i < n; ++i) buffer[i] = w->text[i];
            buffer[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH:
            return (LRESULT)w->text.size();
        case WM_ACTIVATE:
            // Any activation other than WA_INACTIVE, including a click activation, moves the focus
            // to this window.
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
            return 0;
        case WM_NCHITTEST:
            // The coordinates are read as signed 16-bit words, so points left of or above the
            // screen stay negative.
            return NonClientHitTest(hwnd, POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)});
        case WM_NCLBUTTONDOWN:
            NonClientPress(hwnd, (int)wParam, POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)});
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of the command are masked off before comparing. A close is sent as
            // WM_CLOSE, so the window procedure decides whether the window is destroyed.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
    }
    return 0;
}
