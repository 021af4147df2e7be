// The shell's start and its task bar: a dark band across the top of the screen with
// the foreground window's title.
#include <string>

#include "platform/backend/backend.h"
#include "platform/window/dump.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/platform.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/window.h"

namespace {

const WCHAR kTaskBarClass[] = u"HHTaskBar";

// hwnd is null when no task bar exists; drawn is what ShellTaskBarRefresh compares against to skip
// needless repaints.
struct TaskBar {
    HWND hwnd;
    std::u16string drawn;  // the title last painted
};
TaskBar& TaskBarState() {
    static TaskBar t;
    return t;
}

// The title the task bar shows: the foreground window's, unless the shell's own
// windows have it for a moment.
std::u16string CurrentTitle() {
    HWND front = GetForegroundWindow();
    // Returning the painted title here makes ShellTaskBarRefresh see no change, so nothing is
    // repainted.
    if (!front || front == TaskBarState().hwnd || ToolbarIsBar(front)) return TaskBarState().drawn;
    WCHAR text[256];
    int n = GetWindowTextW(front, text, 256);
    // A negative or zero length gives an empty title; longer titles are cut to 255 characters.
    return std::u16string(text, (size_t)(n > 0 ? n : 0));
}

LRESULT TaskBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                UiFill(dc, rc, kUiTaskBar);
                // Recorded at paint time, so drawn always matches what is on screen.
                TaskBarState().drawn = CurrentTitle();
                // Leaves an 8-pixel margin at each side.
                RECT text{8, 0, rc.right - 8, rc.bottom};
                UiText(dc, TaskBarState().drawn.c_str(), (int)TaskBarState().drawn.size(), text,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, kUiLight, true);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        // Nothing is erased, since WM_PAINT fills the whole client area anyway.
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE: {
            // The orderly close picks the topmost window, which is the task bar: it
            // goes to the program's window instead.
            for (HWND h = GetWindow(hwnd, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) {
                // Walks the z-order from the top, skipping owned, hidden and topmost windows; the
                // first one left gets the close, and with none the program quits.
                if (h == hwnd || GetWindow(h, GW_OWNER) || !IsWindowVisible(h) ||
                    (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
                    continue;
                PostMessageW(h, WM_CLOSE, 0, 0);
                return 0;
            }
            PostQuitMessage(0);
            return 0;
        }
        case WM_SETTINGCHANGE:
            // Keeps the bar at the top, as wide as the new screen.
            MoveWindow(hwnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), TASKBAR_HEIGHT, TRUE);
            return 0;
        case WM_NCDESTROY:
            // Cleared only for the recorded window, so the next ShellCreateTaskBar builds a new
            // one.
            if (TaskBarState().hwnd == hwnd) TaskBarState() = TaskBar{};
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void DumpTitle(HWND hwnd, DumpOut* out) {
    // The hook runs for every dumped window; only the task bar adds a title part.
    if (hwnd != TaskBarState().hwnd) return;
    std::u16string title = CurrentTitle();
    DumpPart(out, "title", title.c_str(), nullptr, nullptr);
}

}  // namespace

HWND ShellCreateTaskBar() {
    // Repeat calls return the existing bar, which lets every entry point call it.
    if (IsWindow(TaskBarState().hwnd)) return TaskBarState().hwnd;
    WNDCLASSW wc{};
    // The class is registered only on the first creation.
    if (!GetClassInfoW(nullptr, kTaskBarClass, &wc)) {
        wc.lpfnWndProc = TaskBarProc;
        wc.lpszClassName = kTaskBarClass;
        if (!RegisterClassW(&wc)) return nullptr;
    }
    HWND h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTaskBarClass, u"", WS_POPUP, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), TASKBAR_HEIGHT, nullptr, nullptr, nullptr, nullptr);
    if (!h) return nullptr;
    TaskBarState().hwnd = h;
    DumpAddHook(DumpTitle);
    WindowSetForegroundListener(ShellTaskBarRefresh);
    ShowWindow(h, SW_SHOWNA);
    return h;
}

void ShellInit() { ShellCreateTaskBar(); }

void ShellTaskBarRefresh() {
    // FALSE invalidates without erasing; repaints happen only when the title really changed.
    if (IsWindow(TaskBarState().hwnd) && CurrentTitle() != TaskBarState().drawn) InvalidateRect(TaskBarState().hwnd, nullptr, FALSE);
}


