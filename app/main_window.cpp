#include "app/main_window.h"

#include "about/about.h"
#include "app/commands.h"
#include "app/frame_services.h"
#include "app/settings_lifecycle.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/window/scrollbar.h"
#include "platform/shell/shell.h"
#include "platform/window/window.h"
#include "search/search.h"
#include "view/text_paint.h"
#include "view/text_view.h"

namespace {

// The DC the view draws with, kept from creation until WM_DESTROY even when the view
// could not be made, so it is always released.
HDC g_viewDc;
SHACTIVATEINFO g_activateInfo;

// After input the reader saves once it has been idle this long, so a battery that
// runs out or a kill costs at most the last moments.
enum : UINT { kIdleSaveMs = 2000 };

// Every input that may change a setting (re)starts the wait.
void NoteActivity(HWND hwnd) { SetTimer(hwnd, kIdleSaveTimer, kIdleSaveMs, nullptr); }

void ScrollView(int delta) {
    ScrollTextView(g_app.view, delta, 1, 1);
    UpdateScrollBar(g_app.mainWindow);
}

// A wheel notch scrolls this many rows; a high-resolution wheel's part-notches are
// kept until they add up to one.
enum : int { kWheelRows = 3 };
int g_wheelRest;

void OnMouseWheel(WPARAM wParam) {
    g_wheelRest += (int16_t)HIWORD(wParam);
    int notches = g_wheelRest / WHEEL_DELTA;
    g_wheelRest -= notches * WHEEL_DELTA;
    if (notches && g_app.view) ScrollView(-notches * kWheelRows);
}

// Field values 2 and 4 of a paging field ask for half a page.
bool HalfPage(uint32_t field, uint32_t half1, uint32_t half2) { return field == half1 || field == half2; }

void PageView(int direction, bool half) {
    PageTextView(g_app.view, direction, half);
    UpdateScrollBar(g_app.mainWindow);
}

LRESULT OnKeyDown(HWND hwnd, WPARAM key) {
    TextView* view = g_app.view;
    bool half = HalfPage(g_app.flags & kFlagKeyPageField, 0x200000, 0x400000);
    switch (key) {
    case VK_RETURN:
        if (g_app.searchString[0]) SearchNext(g_app.mainWindow);
        return 0;
    case VK_PRIOR: if (view) PageView(-1, half); return 0;
    case VK_NEXT: if (view) PageView(+1, half); return 0;
    case VK_END: if (view) ScrollView(view->maxTopLine); return 0;
    case VK_HOME: if (view) ScrollView(-(int)view->topLine); return 0;
    case VK_LEFT: StepLesson(hwnd, -1); return 0;
    case VK_UP: if (view) ScrollView(-1); return 0;
    case VK_RIGHT: StepLesson(hwnd, +1); return 0;
    case VK_DOWN: if (view) ScrollView(+1); return 0;
    default: return 1;
    }
}

LRESULT OnVScroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TextView* view = g_app.view;
    int top = view ? view->topLine : 0;
    int delta = 0;
    int page = 0;  // the track pages by a page less one line, whatever the Flags say
    switch (LOWORD(wParam)) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: page = -1; break;
    case SB_PAGEDOWN: page = 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: delta = (int16_t)HIWORD(wParam) - top; break;
    case SB_TOP: delta = -top; break;
    case SB_BOTTOM: delta = 1; break;  // one row, not to the end
    default: break;
    }
    if (view && page != 0)
        PageTextView(view, page, 0);
    else if (view && delta != 0)
        ScrollTextView(view, delta, 1, 1);
    DefWindowProcW(hwnd, msg, wParam, lParam);
    if (delta != 0 || page != 0) UpdateScrollBar(g_app.mainWindow);
    return 1;
}

}  // namespace

void CreateArticleView() {
    g_viewDc = GetDC(g_app.mainWindow);
    RECT r;
    GetClientRect(g_app.mainWindow, &r);
    if (g_app.menuBarMode)
        r.bottom -= g_app.barHeight;
    else
        r.top += g_app.barHeight;
    // 64-bit: a span is compared with twice the gutter, which must not overflow.
    int64_t g = g_app.gutter;
    if (r.bottom - r.top > 2 * g) {
        r.top += (LONG)g;
        r.bottom -= (LONG)g;
    }
    if (r.right - r.left > 2 * g) {
        r.left += (LONG)g;
        r.right -= (LONG)g;
    }
    g_app.view = CreateTextView(g_viewDc, &r, &g_app.font, 100);
    if (!g_app.view) return;
    if (ShowLesson(g_app.mainWindow, g_app.lesson, g_app.lastPosition) != kFrameOk)
        MessageBoxW(g_app.mainWindow, u"Resource not found", u"Error", MB_ICONEXCLAMATION);
}

void ResizeArticleView(int w, int h) {
    int64_t g = g_app.gutter;
    if (w > 2 * g) w -= (int)(2 * g);
    if (h > 2 * g) h -= (int)(2 * g);
    h -= g_app.barHeight;
    TextView* view = g_app.view;
    if (!view) return;
    if (w != view->width || h != view->height) {
        ResizeTextView(view, w, h);
        UpdateScrollBar(g_app.mainWindow);
    }
}

void TapPage(int x, int y) {
    TextView* view = g_app.view;
    if (!view) return;
    int64_t g = g_app.gutter;
    // The gutter widens the area left, right and above, not below the view.
    if (x < view->x - g || x > view->x + view->width + g || y < view->y - g || y > view->y + view->height) return;
    if (!(g_app.flags & kFlagTapPaging)) return;
    bool vertical = g_app.flags & kFlagTapUpperLower;
    int coordinate = vertical ? y : x;
    int middle = vertical ? view->y + view->height / 2 : view->x + view->width / 2;
    PageView(coordinate < middle ? -1 : +1, HalfPage(g_app.flags & kFlagTapPageField, 0x2000000, 0x4000000));
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_COMMAND || msg == WM_VSCROLL || msg == WM_LBUTTONDOWN || msg == WM_SIZE ||
        msg == WM_MOUSEWHEEL)
        NoteActivity(hwnd);
    switch (msg) {
    case WM_CREATE:
        g_app.mainWindow = hwnd;
        CreateBars();
        CreateArticleView();
        UpdateBookmarkCheck(hwnd);
        return 0;
    case WM_DESTROY:
        if (g_viewDc) ReleaseDC(g_app.mainWindow, g_viewDc);
        g_viewDc = nullptr;
        if (g_app.barWindow) DestroyWindow(g_app.barWindow);
        g_app.barWindow = nullptr;
        SaveAndQuit();
        return 0;
    case WM_SIZE:
        ResizeArticleView(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        if (g_ignoreActivate) return DefWindowProcW(hwnd, msg, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE)
            SHFullScreen(g_app.mainWindow, g_fullScreen ? SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON
                                                        : SHFS_HIDESIPBUTTON);
        return 0;
    case WM_PAINT:
        PaintMain((HDC)wParam, hwnd, 1);
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(g_app.mainWindow, wParam, lParam, &g_activateInfo);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = (const WINDOWPOS*)lParam;
        if (pos && (pos->flags & 0xFFFF0000u) && (pos->flags & SWP_NOACTIVATE)) DestroyWindow(g_app.mainWindow);
        return 0;
    }
    case WM_HELP:
        ShowAboutDialog(g_app.mainWindow);
        return 0;
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, wParam);
    case WM_COMMAND:
        if (OnCommand(hwnd, wParam) == 0) return 0;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_VSCROLL:
        return OnVScroll(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        TapPage(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_HIBERNATE:
        DestroyWindow(g_app.mainWindow);
        return 0;
    case WM_TIMER:
        if (wParam != kIdleSaveTimer) return DefWindowProcW(hwnd, msg, wParam, lParam);
        KillTimer(hwnd, kIdleSaveTimer);
        SaveSettingsIfChanged();
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}
