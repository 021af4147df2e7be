// The mouse wheel, as both backends deliver it: WM_MOUSEWHEEL to the window under the
// point, not the focus window, so a list scrolls where the pointer is.
#include "platform/backend/backend.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

void InputWheel(int x, int y, int notches) {
    if (notches == 0) return;
    POINT screen{x, y};
    HWND target = WindowFromPoint(screen);
    if (!target) return;
    // As presses are: nothing for a disabled window or one inside a disabled window
    // (the owner of a modal dialog).
    for (HWND h = target; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (!IsWindowEnabled(h)) return;
    int delta = notches * WHEEL_DELTA;
    if (delta > 32767) delta = 32767 / WHEEL_DELTA * WHEEL_DELTA;
    if (delta < -32768) delta = -32768 / WHEEL_DELTA * WHEEL_DELTA;
    WPARAM keys = 0;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM((WORD)keys, (WORD)(int16_t)delta),
                 MAKELPARAM((WORD)(int16_t)x, (WORD)(int16_t)y));
}
