// The caller's side: finding the running instance, naming its windows with handles of
// our own, and asking it about those windows.
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/instance/instance.h"
#include "platform/window/message.h"

namespace {

// A remote handle: bit 62 set, the low bits an index into the table. A local handle
// is a small slot and generation, far below.
constexpr uintptr_t kRemoteTag = (uintptr_t)1 << 62;
constexpr size_t kMaxRemote = 256;
static_assert(sizeof(uintptr_t) == 8, "remote handles need 64-bit pointers");
// The window of an instance that did not answer: it runs, but nothing can be asked.
constexpr uint64_t kUnknownWindow = ~(uint64_t)0;

// The instance that once failed to answer: asked nothing more, so that a start does
// not wait on a stopped process again and again.
long g_silent = 0;

long NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

struct Remote {
    long pid;
    uint64_t handle;  // as the remote process names the window
};

std::vector<Remote>& Table() {
    static std::vector<Remote> t;
    return t;
}

HWND MapRemote(long pid, uint64_t handle) {
    if (!handle) return nullptr;
    auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].pid == pid && t[i].handle == handle) return (HWND)(kRemoteTag | (i + 1));
    // Full: the oldest names are the least likely still in use; reuse from the start.
    static size_t next = 0;
    size_t i = t.size();
    if (i < kMaxRemote) {
        t.push_back(Remote{pid, handle});
    } else {
        i = next;
        next = (next + 1) % kMaxRemote;
        t[i] = Remote{pid, handle};
    }
    return (HWND)(kRemoteTag | (i + 1));
}

const Remote* Lookup(HWND hwnd) {
    if (!InstanceIsRemote(hwnd)) return nullptr;
    return &Table()[((uintptr_t)hwnd & 0xFFFFFFFFu) - 1];
}

InstanceRequest NewRequest(uint32_t op) {
    InstanceRequest q;
    std::memset(&q, 0, sizeof q);
    q.magic = INSTANCE_MAGIC;
    q.op = op;
    q.classLength = INSTANCE_NO_TEXT;
    q.titleLength = INSTANCE_NO_TEXT;
    return q;
}

bool PutText(LPCWSTR text, uint16_t* length, uint16_t* units) {
    if (!text) return true;
    size_t n = 0;
    while (text[n]) ++n;
    if (n > INSTANCE_TEXT_MAX) return false;
    std::memcpy(units, text, n * 2);
    *length = (uint16_t)n;
    return true;
}

enum Outcome { ANSWERED, REFUSED, SILENT };

// One request to process `pid`, connecting within `connectMs`; `replyMs` -1 waits as
// long as the peer lives.
Outcome Ask(long pid, const InstanceRequest& q, int connectMs, int replyMs, InstanceReply* r) {
    int error = 0;
    int fd = InstanceConnect(pid, &error, connectMs);
    if (fd < 0) return SILENT;
    bool heard = InstanceWriteAll(fd, &q, sizeof q, InstanceReplyTimeout()) &&
                 InstanceReadAll(fd, r, sizeof *r, replyMs) && r->magic == INSTANCE_MAGIC;
    close(fd);
    return !heard ? SILENT : r->status == INSTANCE_OK ? ANSWERED : REFUSED;
}

// Asks the running instance, waiting a short while for one that is starting (not
// listening yet) or busy. Returns its pid with the reply; 0 when there is none; -1
// when there is one that does not answer.
long AskInstance(const InstanceRequest& q, InstanceReply* r) {
    long deadline = NowMs() + InstanceConnectTimeout();
    for (;;) {
        long pid = InstanceLockHolder();
        if (pid == 0) {
            // Nobody runs: what sockets there are belong to the dead.
            InstanceRemoveStaleSockets();
            if (InstanceWanted()) InstanceListen();
            return 0;
        }
        if (pid < 0 || pid == g_silent) return -1;
        long left = deadline - NowMs();
        Outcome asked = left > 0 ? Ask(pid, q, (int)left, (int)left, r) : SILENT;
        if (asked == REFUSED) r->value = 0;
        if (asked != SILENT) return pid;
        if (NowMs() >= deadline) {
            g_silent = pid;
            return -1;
        }
        struct timespec pause{0, 20 * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

// A question about one remote window; false when it cannot be asked.
bool AskAbout(HWND remote, uint32_t op, InstanceReply* r, int replyMs) {
    const Remote* w = Lookup(remote);
    if (!w || InstanceAnswering() || w->handle == kUnknownWindow || w->pid == g_silent) return false;
    InstanceRequest q = NewRequest(op);
    q.hwnd = w->handle;
    Outcome asked = Ask(w->pid, q, InstanceConnectTimeout(), replyMs, r);
    if (asked == SILENT) g_silent = w->pid;
    return asked == ANSWERED;
}

}  // namespace

bool InstanceIsRemote(HWND hwnd) {
    uintptr_t v = (uintptr_t)hwnd;
    if ((v & ~(uintptr_t)0xFFFFFFFFu) != kRemoteTag) return false;
    size_t i = v & 0xFFFFFFFFu;
    return i >= 1 && i <= Table().size();
}

HWND InstanceFindWindow(LPCWSTR className, LPCWSTR windowName) {
    // Atoms name classes of one process only.
    if (InstanceAnswering() || (className && IS_INTRESOURCE(className)) || (windowName && IS_INTRESOURCE(windowName)))
        return nullptr;
    InstanceRequest q = NewRequest(INSTANCE_FIND);
    if (!PutText(className, &q.classLength, q.className) || !PutText(windowName, &q.titleLength, q.title))
        return nullptr;
    InstanceReply r;
    long pid = AskInstance(q, &r);
    if (pid < 0 && InstanceLockHolder() == 0) pid = AskInstance(q, &r);  // it ended meanwhile
    if (pid < 0) return MapRemote(-1, kUnknownWindow);
    return pid ? MapRemote(pid, (uint64_t)r.value) : nullptr;
}

HWND InstanceForegroundWindow() {
    if (InstanceAnswering()) return nullptr;
    InstanceReply r;
    long pid = AskInstance(NewRequest(INSTANCE_FOREGROUND), &r);
    return pid > 0 ? MapRemote(pid, (uint64_t)r.value) : nullptr;
}

HWND InstanceGetParent(HWND remote) {
    InstanceReply r;
    if (!AskAbout(remote, INSTANCE_PARENT, &r, InstanceReplyTimeout())) return nullptr;
    return MapRemote(Lookup(remote)->pid, (uint64_t)r.value);
}

BOOL InstanceIsWindow(HWND remote) {
    InstanceReply r;
    return AskAbout(remote, INSTANCE_IS_WINDOW, &r, InstanceReplyTimeout()) && r.value ? TRUE : FALSE;
}

BOOL InstanceSetForegroundWindow(HWND remote) {
    InstanceReply r;
    return AskAbout(remote, INSTANCE_SET_FOREGROUND, &r, InstanceReplyTimeout()) && r.value ? TRUE : FALSE;
}

LRESULT InstanceSendMessage(HWND remote, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!(msg == WM_NULL || msg == WM_CLOSE || (msg == WM_COMMAND && lParam == 0))) return 0;
    const Remote* w = Lookup(remote);
    if (!w || InstanceAnswering() || w->handle == kUnknownWindow || w->pid == g_silent) return 0;
    InstanceRequest q = NewRequest(INSTANCE_SEND);
    q.hwnd = w->handle;
    q.msg = msg;
    q.wParam = wParam;
    q.lParam = lParam;
    InstanceReply r;
    // The remote procedure may run a dialog for as long as the user keeps it open.
    return Ask(w->pid, q, InstanceConnectTimeout(), -1, &r) == ANSWERED ? (LRESULT)r.value : 0;
}
