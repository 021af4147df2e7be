// Timers: each a due time on the steady clock. WM_TIMER is never queued; the queue
// makes one when a timer is due and nothing else is waiting (after WM_PAINT), and
// taking it arms the timer again a whole period from then, so a late loop gets one
// WM_TIMER, not a burst.
#include <chrono>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/instance/instance.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    int64_t due;  // steady milliseconds
    TIMERPROC proc;
};

struct Timers {
    std::vector<Timer> list;  // in the order they were set
    UINT_PTR nextThreadId = 0x7F00;
};

Timers& Table() {
    static Timers t;
    return t;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Below this a timer would keep the loop from ever going idle.
enum : UINT { kMinPeriod = 10, kMaxPeriod = 0x7FFFFFFF };

Timer* Find(HWND hwnd, UINT_PTR id) {
    for (Timer& t : Table().list)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

bool Matches(const Timer& t, HWND filter) { return !filter || t.hwnd == filter || IsChild(filter, t.hwnd); }

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
    if (hwnd && (!IsWindow(hwnd) || InstanceIsRemote(hwnd))) return 0;
    UINT period = ms < kMinPeriod ? kMinPeriod : ms > kMaxPeriod ? kMaxPeriod : ms;
    Timers& timers = Table();
    // A thread timer (no window) is known by the id it was given back.
    if (!hwnd && (!id || !Find(nullptr, id))) {
        do id = ++timers.nextThreadId;
        while (!id || Find(nullptr, id));
    }
    Timer* t = Find(hwnd, id);
    if (!t) {
        timers.list.push_back(Timer{hwnd, id, 0, 0, nullptr});
        t = &timers.list.back();
    }
    t->period = period;
    t->due = NowMs() + period;
    t->proc = proc;
    // A window's timer 0 is a valid timer, but 0 means failure: say 1, as the original does.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& list = Table().list;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            list.erase(it);
            return TRUE;
        }
    return FALSE;
}

bool TimerTake(MSG* out, HWND filter, bool remove) {
    int64_t now = NowMs();
    Timer* first = nullptr;
    for (Timer& t : Table().list)
        if (t.due <= now && Matches(t, filter) && (!first || t.due < first->due)) first = &t;
    if (!first) return false;
    *out = MSG{first->hwnd, WM_TIMER, first->id, (LPARAM)first->proc, GetTickCount(), {0, 0}};
    if (remove) first->due = now + first->period;
    return true;
}

int TimerNextDueMs() {
    auto& list = Table().list;
    if (list.empty()) return -1;
    int64_t now = NowMs(), next = list.front().due;
    for (const Timer& t : list)
        if (t.due < next) next = t.due;
    if (next <= now) return 0;
    return next - now > kMaxPeriod ? (int)kMaxPeriod : (int)(next - now);
}

void TimerDropWindow(HWND hwnd) {
    auto& list = Table().list;
    for (auto it = list.begin(); it != list.end();) it = it->hwnd == hwnd ? list.erase(it) : it + 1;
}

void TimerReset() { Table() = Timers{}; }
