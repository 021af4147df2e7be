// A backend for tests whose input comes in steps, one each time the program is idle
// (as the headless script feeds its lines), so input can reach nested modal loops: a
// dialog, a message box, a tracked press. Header-only.
#pragma once

#include <deque>
#include <functional>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

inline std::deque<std::function<void()>>& Steps() {
    static std::deque<std::function<void()>> steps;
    return steps;
}

inline int& DryTurns() {
    static int turns;
    return turns;
}

// Without steps a null message lets RunSteps return; a loop that keeps waiting after
// that ran dry, and ends with WM_QUIT(1).
inline bool ScriptedWaitInput() {
    if (Steps().empty()) {
        if (++DryTurns() > 50) return false;
        PostMessageW(nullptr, WM_NULL, 0, 0);
        return true;
    }
    DryTurns() = 0;
    auto step = Steps().front();
    Steps().pop_front();
    step();
    return true;
}

inline void ScriptedNothing() {}

inline const Backend kScriptedBackend = {
    "scripted", nullptr, nullptr, ScriptedWaitInput, ScriptedNothing, ScriptedNothing, nullptr, nullptr,
};

// Installs the backend with these steps.
inline void UseSteps(std::deque<std::function<void()>> steps) {
    Steps() = std::move(steps);
    DryTurns() = 0;
    BackendSelect(&kScriptedBackend);
}

// Runs the program's loop until the steps are used up and nothing is queued. Returns
// false when a WM_QUIT came (for instance when a nested loop ran out of steps).
inline bool RunSteps() {
    MSG m;
    while (!Steps().empty() || PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageW(&m, nullptr, 0, 0) <= 0) return false;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return true;
}

// Steps that press and release, as a script's `tap`, or only press, move or release.
inline std::function<void()> Down(int x, int y) {
    return [x, y] { InputMouse(WM_LBUTTONDOWN, x, y); };
}
inline std::function<void()> Move(int x, int y) {
    return [x, y] { InputMouse(WM_MOUSEMOVE, x, y); };
}
inline std::function<void()> Up(int x, int y) {
    return [x, y] { InputMouse(WM_LBUTTONUP, x, y); };
}
inline std::function<void()> KeyDown(int vk) {
    return [vk] { InputKey(vk, true); };
}
inline std::function<void()> KeyUp(int vk) {
    return [vk] { InputKey(vk, false); };
}

// Presses and releases the middle of the list's row `visibleRow` (counted from the top
// row shown), as a tap on the screen; the rows are as high as the list's font.
inline void TapListRow(HWND list, int visibleRow) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(list, WM_GETFONT, 0, 0));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    POINT p{10, visibleRow * tm.tmHeight + tm.tmHeight / 2};
    ClientToScreen(list, &p);
    InputMouse(WM_LBUTTONDOWN, p.x, p.y);
    InputMouse(WM_LBUTTONUP, p.x, p.y);
}
