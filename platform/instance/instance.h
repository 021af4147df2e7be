// Windows of other processes: the single-instance rule across processes.
//
// The running instance is the one process that holds an exclusive lock on
// `<runtime>/velmora/instance.lock`, from InstanceListen until it stops or dies (the
// system drops the lock with the process, however it ends), where <runtime> is
// $XDG_RUNTIME_DIR (or, when that is unset or not absolute, /tmp/velmora-<uid>, made
// 0700). Only the instance listens, on its own socket
// `<runtime>/velmora/instance-<pid>.sock`; the socket carries messages, the lock says
// who runs. So of many processes started at once exactly one becomes the instance,
// and a stopped or busy instance still counts as running. The velmora/ folder is made
// 0700 and refused when it is not a folder of ours that only we can enter. Both ends
// check the peer's credentials (same uid). A socket nobody listens on belongs to a
// process that died: the instance, and a caller that finds no instance, remove it.
//
// A request is one connection: the caller writes one InstanceRequest and reads one
// InstanceReply. The running instance answers only while its message loop is idle
// (InstanceServe); requests run on its one thread, so a sent message is handled like a
// local one and may run a nested (modal) loop, which serves further requests meanwhile.
//
// Windows of another process appear here as HWND values that no local window can have
// (InstanceIsRemote); the window calls hand them to the Instance* calls below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// ---- The running instance ---------------------------------------------------------
// Takes the instance lock and starts listening (idempotent). False when another
// process holds the lock (it is the instance), or when no safe folder, lock or socket
// can be had (PlatformLastError says why); the program then runs on, but cannot be
// found. A process that asked and lost takes over when it later finds no instance.
bool InstanceListen();
// Stops listening, removes the socket and gives up the lock (removing its file while
// still holding it). Also run at exit.
void InstanceStop();
// Serves the requests that are waiting, or that arrive within `timeoutMs`; returns once
// it has served some (true), when the time is up or a signal interrupts (false). Waits
// the whole time also when not listening, so a sleeping loop can call it
// unconditionally. Window procedures run inside.
bool InstanceServe(int timeoutMs);
// The listening socket, for a backend that waits on descriptors; -1 when not listening.
int InstanceListenFd();

// ---- Windows of other instances -------------------------------------------------------
bool InstanceIsRemote(HWND hwnd);
// The window of the running instance (when that is another process) of that class
// and title, as FindWindowW matches them; null when none, or the class is an atom.
// Waits up to the connect timeout for an instance that is starting or busy; when it
// does not answer in that time it counts as running all the same: the result is a
// handle of it that cannot be asked (so the caller does not start a second instance),
// and nothing more is asked of that process. Without an instance there is no wait;
// a process that asked to be the instance then takes over (InstanceListen).
HWND InstanceFindWindow(LPCWSTR className, LPCWSTR windowName);
// The foreground window of the running instance while it has the input focus; null
// when it has not, or does not answer within the connect timeout.
HWND InstanceForegroundWindow();
// GetParent of a remote window; null when it has none or cannot be asked.
HWND InstanceGetParent(HWND remote);
BOOL InstanceIsWindow(HWND remote);
// Activates the remote window in its instance. FALSE when it cannot be asked.
BOOL InstanceSetForegroundWindow(HWND remote);
// Sends a message and waits, without a time limit, until the remote procedure
// returned; its result. Only messages without pointers cross: WM_NULL, WM_CLOSE and
// WM_COMMAND with lParam 0 (a menu command). 0 when refused, when the peer goes away
// or has not answered before.
LRESULT InstanceSendMessage(HWND remote, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Transport (instance_transport.cpp) --------------------------------------------------
enum : uint32_t {
    INSTANCE_MAGIC = 0x31494D56,  // "VMI1"
    INSTANCE_FIND = 1,            // className, title -> the window
    INSTANCE_FOREGROUND = 2,      // -> the foreground window while the instance has the focus
    INSTANCE_PARENT = 3,          // hwnd -> its parent or owner
    INSTANCE_SET_FOREGROUND = 4,  // hwnd -> TRUE/FALSE
    INSTANCE_SEND = 5,            // hwnd, msg, wParam, lParam -> the procedure's result
    INSTANCE_IS_WINDOW = 6,       // hwnd -> TRUE/FALSE
};
enum : uint32_t {
    INSTANCE_OK = 0,
    INSTANCE_REFUSED = 1,  // malformed, unknown, or not allowed
};
enum : uint16_t { INSTANCE_NO_TEXT = 0xFFFF, INSTANCE_TEXT_MAX = 256 };

struct InstanceRequest {
    uint32_t magic;
    uint32_t op;
    uint64_t hwnd;  // the window as its own process names it
    uint32_t msg;
    uint32_t reserved;
    uint64_t wParam;
    int64_t lParam;
    uint16_t classLength;  // INSTANCE_NO_TEXT: any
    uint16_t titleLength;  // INSTANCE_NO_TEXT: any
    uint16_t className[INSTANCE_TEXT_MAX];
    uint16_t title[INSTANCE_TEXT_MAX];
};
struct InstanceReply {
    uint32_t magic;
    uint32_t status;
    int64_t value;
};

// The folder of the sockets, made (0700) when `create`; false when it is missing or
// not safe to use.
bool InstanceFolder(bool create, char* out, size_t size);
// The process that holds the instance lock when it is not this one; 0 when none does
// (or this process does).
long InstanceLockHolder();
// Whether this process holds the instance lock.
bool InstanceHoldsLock();
// Whether this process asked to be the instance (InstanceListen) and has not stopped.
bool InstanceWanted();
// Removes the sockets of processes that died: nobody listens on them.
void InstanceRemoveStaleSockets();
// The socket path of process `pid`; false when it does not fit a socket address.
bool InstanceSocketPath(long pid, char* out, size_t size);
// Connects to process `pid`'s socket and checks that its owner is us. -1 with *error
// set (ECONNREFUSED: nobody listens, the socket is stale; ENOENT: no socket yet;
// EPERM: another user's socket; ETIMEDOUT: no room in its queue within `timeoutMs`).
int InstanceConnect(long pid, int* error, int timeoutMs);
// Writes all of `size` bytes, or reads exactly `size` bytes, within `timeoutMs` (-1:
// no limit, but give up when the peer goes away). False on timeout, error or end.
bool InstanceWriteAll(int fd, const void* data, size_t size, int timeoutMs);
bool InstanceReadAll(int fd, void* data, size_t size, int timeoutMs);
// Handles one accepted connection (instance_serve.cpp).
void InstanceServeConnection(int fd);
// Whether this thread is answering a request, when the window calls must not reach
// out to other processes again.
bool InstanceAnswering();

// Test hooks: how long to wait for the instance to answer at all (it may be starting,
// or busy) and for a reply once asked (defaults 2000 and 3000 ms; a sent message's
// reply waits without limit).
void InstanceSetTimeouts(int connectMs, int replyMs);
int InstanceConnectTimeout();
int InstanceReplyTimeout();
