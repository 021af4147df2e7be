// Focus, activation (the foreground window), enabling and mouse capture.
#include <algorithm>
#include <vector>

#include "platform/instance/instance.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {
// An optional callback. It runs on every change of the active window and whenever
// WindowForegroundChanged is called.
ForegroundListener g_foregroundListener;

void ForegroundChanged() {
    if (g_foregroundListener) g_foregroundListener();
}

// A single record holds all focus state. Its handles may outlive their windows, so the getters
// check them with WindowLookup and clear stale ones lazily.
struct FocusState {
    HWND active;
    HWND focus;
    HWND capture;
    // The windows whose activation is being sent, outermost first. A request for one
    // of them from inside its own activation (a window handing activation back and
    // forth) becomes a plain state change, so activation never recurses.
    std::vector<HWND> activating;
};
// A backstop for chains of different windows activating one another.
constexpr size_t kMaxNestedActivations = 8;
FocusState& FocusRecord() {
    static FocusState f;
    return f;
}

// True when inner is outer itself or one of its descendants. A null inner is never within
// anything.
bool Within(HWND inner, HWND outer) { return inner && (inner == outer || IsChild(outer, inner)); }

// The record is cleared before WM_KILLFOCUS is sent, so a handler that calls GetFocus sees no
// focus. wParam names the window about to receive it.
void KillFocus(HWND newFocus) {
    HWND old = FocusRecord().focus;
    if (!old) return;
    FocusRecord().focus = nullptr;
    SendMessageW(old, WM_KILLFOCUS, (WPARAM)newFocus, 0);
}

bool Activatable(const WindowRec* w) {
    return w && !w->parent && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !(w->exStyle & WS_EX_NOACTIVATE);
}

// Activation changes without a message: the nested request of a window already being
// activated. The focus follows as it would.
HWND ActivateQuietly(HWND top, HWND old) {
    // Focus outside the new top-level window is dropped, with WM_KILLFOCUS. No WM_ACTIVATE is sent
    // either way.
    if (FocusRecord().focus && !Within(FocusRecord().focus, top)) KillFocus(nullptr);
    FocusRecord().active = top;
    ForegroundChanged();
    if (top) WindowBringToTop(top);
    return old;
}
}  // namespace

HWND GetActiveWindow() {
    if (!WindowLookup(FocusRecord().active)) FocusRecord().active = nullptr;
    return FocusRecord().active;
}

HWND GetForegroundWindow() {
    HWND h = GetActiveWindow();
    // When no local window is active, the instance's foreground window is reported instead.
    return h ? h : InstanceForegroundWindow();
}

HWND SetActiveWindow(HWND hwnd) {
    // A child is resolved to its top-level window. A handle with no top-level window changes
    // nothing and returns null.
    HWND top = hwnd ? WindowTopLevelOf(hwnd) : nullptr;
    if (hwnd && !top) return nullptr;
    // The shell's bars and menus never take the activation, so they never hand it back.
    if (top && (WindowLookup(top)->exStyle & WS_EX_NOACTIVATE)) return nullptr;
    HWND old = GetActiveWindow();
    // Re-activating the active window only raises it; no messages are sent.
    if (top == old) {
        if (top) WindowBringToTop(top);
        return old;
    }
    std::vector<HWND>& activating = FocusRecord().activating;
    // Example: while A is activating, A's handler activates B, and B's WM_ACTIVATE asks for A
    // again. A is on the stack, so that request becomes a quiet state change.
    if (std::find(activating.begin(), activating.end(), top) != activating.end() ||
        activating.size() >= kMaxNestedActivations)
        return ActivateQuietly(top, old);
    // The push comes before any message and the pop after the last one, so every handler that runs
    // in between sees this request on the stack.
    activating.push_back(top);
    if (old) {
        // The old window hears WA_INACTIVE first, with lParam naming the new one. Then focus
        // inside it is dropped.
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)top);
        if (Within(FocusRecord().focus, old)) KillFocus(nullptr);
    }
    // The record is updated before the new window's WM_ACTIVATE, so that handler sees itself
    // active and can call SetFocus.
    FocusRecord().active = top;
    ForegroundChanged();
    // The new window is looked up again because the old window's handler may have destroyed it.
    if (top && WindowLookup(top)) {
        WindowBringToTop(top);
        SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)old);
    }
    activating.pop_back();
    return old;
}

bool WindowCanActivate(HWND hwnd) { return Activatable(WindowLookup(hwnd)); }

BOOL SetForegroundWindow(HWND hwnd) {
    if (InstanceIsRemote(hwnd)) return InstanceSetForegroundWindow(hwnd);
    if (!WindowLookup(hwnd)) return FALSE;
    // TRUE is returned even when SetActiveWindow declines, for example for WS_EX_NOACTIVATE
    // windows.
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetFocus() {
    if (!WindowLookup(FocusRecord().focus)) FocusRecord().focus = nullptr;
    return FocusRecord().focus;
}

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    if (!hwnd) {
        KillFocus(nullptr);
        return old;
    }
    WindowRec* w = WindowLookup(hwnd);
    if (!w || (w->style & WS_DISABLED)) return nullptr;
    HWND top = WindowTopLevelOf(hwnd);
    HWND now = old;
    // Focusing a window in an inactive top-level window first activates that top-level window. Its
    // WM_ACTIVATE handler may move the focus itself, so the focus is read again.
    if (GetActiveWindow() != top) {
        SetActiveWindow(top);
        // A window that cannot be activated (the shell's bars) takes no focus either.
        if (!WindowLookup(hwnd) || GetActiveWindow() != top) return nullptr;
        now = GetFocus();
    }
    if (now == hwnd) return old;
    // WM_KILLFOCUS names hwnd as the new focus. Its handler may destroy hwnd, which the next line
    // checks.
    KillFocus(hwnd);
    if (!WindowLookup(hwnd)) return old;
    FocusRecord().focus = hwnd;
    // wParam is the focus in place just before this change.
    SendMessageW(hwnd, WM_SETFOCUS, (WPARAM)now, 0);
    return old;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return FALSE;
    // The result is the earlier disabled state, not success: TRUE means the window was disabled.
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // Focus and capture held by the window or its descendants are dropped before WM_ENABLE is
        // sent.
        if (Within(FocusRecord().focus, hwnd)) KillFocus(nullptr);
        if (Within(FocusRecord().capture, hwnd)) ReleaseCapture();
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    return w && !(w->style & WS_DISABLED);
}

HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    // An unknown handle leaves the capture as it is, but the previous capture is still returned.
    if (WindowLookup(hwnd)) FocusRecord().capture = hwnd;
    return old;
}

BOOL ReleaseCapture() {
    HWND old = GetCapture();
    FocusRecord().capture = nullptr;
    // The record is cleared before WM_CAPTURECHANGED, so the handler sees no capture. The result
    // is always TRUE.
    if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    if (!WindowLookup(FocusRecord().capture)) FocusRecord().capture = nullptr;
    return FocusRecord().capture;
}

// Capture and focus are cleared without messages. Only the active window's loss goes through
// WindowActivateNext.
void WindowForgetForDestroy(HWND hwnd) {
    if (Within(FocusRecord().capture, hwnd)) FocusRecord().capture = nullptr;
    if (Within(FocusRecord().focus, hwnd)) FocusRecord().focus = nullptr;
    if (FocusRecord().active == hwnd) WindowActivateNext(hwnd);
}

void WindowActivateNext(HWND gone) {
    // When gone is not the active window, only focus inside it is dropped.
    if (FocusRecord().active != gone) {
        if (Within(FocusRecord().focus, gone)) KillFocus(nullptr);
        return;
    }
    WindowRec* w = WindowLookup(gone);
    // A window being destroyed hears nothing more; a hidden one is deactivated as usual.
    bool going = !w || w->destroying;
    // A hidden window stays recorded as active, so the SetActiveWindow call below sends it
    // WA_INACTIVE. A destroyed window is cleared here without messages.
    if (going) {
        if (Within(FocusRecord().focus, gone)) KillFocus(nullptr);
        FocusRecord().active = nullptr;
        ForegroundChanged();
    }
    WindowRec* owner = w ? WindowLookup(w->owner) : nullptr;
    // The owner is preferred. Otherwise the first activatable top-level window in z-order, other
    // than gone, is chosen.
    HWND next = Activatable(owner) ? owner->handle : nullptr;
    if (!next) {
        for (HWND h : WindowTopLevels()) {
            if (h != gone && Activatable(WindowLookup(h))) {
                next = h;
                break;
            }
        }
    }
    // If a hidden window has no successor, SetActiveWindow(null) still deactivates it. If a
    // destroyed window has none, nothing more happens.
    if (next || !going) SetActiveWindow(next);
}

void WindowFocusReset() { FocusRecord() = FocusState{}; }

void WindowSetForegroundListener(ForegroundListener listener) { g_foregroundListener = listener; }

void WindowForegroundChanged() { ForegroundChanged(); }
