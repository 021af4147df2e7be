// The thread's message queue: posted messages, the quit flag, generated WM_PAINT, and
// the idle turn that presents the screen and asks the backend for input.
#include <chrono>
#include <deque>

#include "platform/backend/backend.h"
#include "platform/instance/instance.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// The one queue: messages in post order, the quit request and its code, a key-state table, and the
// time of the last message taken.
struct Queue {
    std::deque<MSG> posted;
    bool quit;
    int quitCode;
    BYTE keys[256];  // bit 7: down, as of the last message taken
    DWORD lastTime;
};

Queue& MessageQueue() {
    static Queue q;
    return q;
}

// The clock's zero is fixed on the first call, so GetTickCount counts from its first use; as a
// DWORD it wraps after about 49.7 days.
std::chrono::steady_clock::time_point Start() {
    static auto start = std::chrono::steady_clock::now();
    return start;
}

// A window filter also accepts that window's descendants. With min and max both 0 every message
// number passes; otherwise the range is inclusive.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

// Only messages actually removed update GetMessageTime and GetKeyState, so peeking leaves both as
// they were. Key codes of 256 or more are not recorded.
void NoteTaken(const MSG& m) {
    MessageQueue().lastTime = m.time;
    if ((m.message == WM_KEYDOWN || m.message == WM_KEYUP) && m.wParam < 256)
        MessageQueue().keys[m.wParam] = m.message == WM_KEYDOWN ? 0x80 : 0;
}

// One message without waiting: posted, quit, paint. False when there is none.
bool Take(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    Queue& q = MessageQueue();
    // The first matching posted message is taken; earlier ones that the filter skips stay where
    // they are.
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, min, max)) continue;
        *out = *it;
        if (remove) {
            q.posted.erase(it);
            NoteTaken(*out);
        }
        return true;
    }
    // Quit comes only after every matching posted message, so messages posted before
    // PostQuitMessage are still delivered. It ignores the window and range filters.
    if (q.quit) {
        *out = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, GetMessageTime(), {0, 0}};
        if (remove) q.quit = false;
        return true;
    }
    if (min == 0 && max == 0 ? true : (WM_PAINT >= min && WM_PAINT <= max)) {
        // remove is not consulted for WM_PAINT, so the same window is offered again for as long as
        // PaintNextWindow returns it.
        if (HWND h = PaintNextWindow(filter)) {
            *out = MSG{h, WM_PAINT, 0, 0, GetMessageTime(), {0, 0}};
            return true;
        }
    }
    if ((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max)) {
        if (TimerTake(out, filter, remove)) {
            if (remove) NoteTaken(*out);
            return true;
        }
    }
    return false;
}

}  // namespace

DWORD GetTickCount() {
    return (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start())
        .count();
}

DWORD GetMessageTime() { return MessageQueue().lastTime; }

short GetKeyState(int vk) { return vk >= 0 && vk < 256 && (MessageQueue().keys[vk] & 0x80) ? (short)0x8000 : 0; }

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) {
    // A null msg returns -1, distinct from both 0 for quit and 1 for a message.
    if (!msg) return -1;
    for (;;) {
        if (Take(msg, hwnd, min, max, true)) return msg->message != WM_QUIT;
        // Idle: nothing queued, nothing to paint.
        if ((InputTakeSignalClose() || InputClosePending()) && InputCloseStep()) continue;
        // Other instances are answered only here, when the loop has nothing to do.
        if (InstanceServe(0)) continue;
        // The screen is presented only when something marked it dirty since the last present.
        if (ScreenTakeDirty()) BackendPresent();
        // When the backend reports that no more input will come, a non-removing Take checks
        // whether anything has turned up. If nothing has, the quit posted here is taken on the
        // next turn and GetMessageW returns 0.
        if (!BackendWaitInput() && !Take(msg, hwnd, min, max, false)) {
            // No input will come again and nothing is pending: end rather than hang.
            PostQuitMessage(1);
        }
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
    if (!msg) return FALSE;
    // The first try looks only at what is already queued; only when it finds nothing is the
    // backend polled once and the queue tried again.
    if (!Take(msg, hwnd, min, max, (remove & PM_REMOVE) != 0)) {
        BackendPollInput();
        if (!Take(msg, hwnd, min, max, (remove & PM_REMOVE) != 0)) return FALSE;
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    int vk = (int)msg->wParam;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    WCHAR ch = 0;
    if (GetKeyState(VK_CONTROL) < 0) {
        // Control characters come from the keys whatever the backend types itself.
        if (vk < 'A' || vk > 'Z') return FALSE;
        // push_front puts the character ahead of everything already posted, so it is taken right
        // after the key-down that made it.
        MessageQueue().posted.push_front(MSG{msg->hwnd, WM_CHAR, (WPARAM)(vk - 'A' + 1), msg->lParam, msg->time, msg->pt});
        return TRUE;
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Letter keys arrive as upper-case codes; without Shift, 32 is added, so 'A' (0x41) gives
        // 'a' (0x61).
        ch = WCHAR(shift ? vk : vk + 32);
    } else if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        // With Shift, digit 1 picks index 1 of the table, '!'.
        ch = WCHAR(shift ? shifted[vk - '0'] : vk);
    } else {
        static const struct { int vk; char plain, shifted; } keys[] = {
            {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_ESCAPE, 0x1B, 0x1B}, {VK_TAB, '\t', '\t'},
            {VK_BACK, 8, 8},           {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
            {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},
            {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
        };
        for (const auto& k : keys)
            if (k.vk == vk) ch = WCHAR(shift ? k.shifted : k.plain);
    }
    if (!ch) return FALSE;
    // When InputBackendText() is true, only Return, Escape, Tab and Backspace are posted; every
    // other character is dropped here.
    if (InputBackendText() && ch != '\r' && ch != 0x1B && ch != '\t' && ch != 8) return FALSE;
    MessageQueue().posted.push_front(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = (TIMERPROC)msg->lParam;
        // A WM_TIMER whose lParam holds a proc goes to that proc with the current tick count
        // instead of the window procedure, and the result is 0.
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A handle belonging to another instance is forwarded to it; any other handle must resolve to
    // a local record.
    if (InstanceIsRemote(hwnd)) return InstanceSendMessage(hwnd, msg, wParam, lParam);
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return 0;
    WNDPROC proc = w->proc;  // the record may be gone when the call returns
    // Every send marks the screen dirty, so the next idle turn presents whatever the procedure
    // drew.
    ScreenMarkDirty();
    return proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !WindowLookup(hwnd)) return FALSE;
    // Appended at the back and stamped with the current tick count; a null hwnd makes a thread
    // message.
    MessageQueue().posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

// Only sets the flag; a second call before the quit is taken overwrites the code.
void PostQuitMessage(int exitCode) {
    MessageQueue().quit = true;
    MessageQueue().quitCode = exitCode;
}

void MessageQueueDropWindow(HWND hwnd) {
    auto& posted = MessageQueue().posted;
    // erase returns the next element, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = posted.begin(); it != posted.end();) it = it->hwnd == hwnd ? posted.erase(it) : it + 1;
}

// Empties the queue, drops any quit request, clears key states and all timers; lastTime is kept.
void MessageQueueReset() {
    Queue& q = MessageQueue();
    q.posted.clear();
    q.quit = false;
    q.quitCode = 0;
    for (BYTE& k : q.keys) k = 0;
    TimerReset();
}
