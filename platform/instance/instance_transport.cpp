// The sockets between instances: the private folder, the instance lock, listening,
// connecting with the peer's credentials checked, and reads and writes that never
// wait forever.
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/instance/instance.h"
#include "platform/platform.h"
#include "platform/signal_wake.h"

namespace {

struct Transport {
    int listenFd = -1;
    long listenPid = 0;
    int lockFd = -1;
    long lockPid = 0;     // the process that took the lock (a forked child does not hold it)
    bool wanted = false;  // InstanceListen was asked for
    bool exitHook = false;
    int connectMs = 2000;
    int replyMs = 3000;
};

Transport& X() {
    static Transport x;
    return x;
}

long NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// A folder we may keep sockets in: a real folder (not a link), ours, closed to others.
bool PrivateFolder(const char* path, bool create) {
    if (create && mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(path, &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool FillAddress(const char* path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr->sun_path) return false;
    std::strcpy(addr->sun_path, path);
    return true;
}

bool PeerIsUs(int fd) {
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return cred.uid == geteuid();
}

// Waits for `events` on fd; with no limit, wakes every quarter second to notice a
// peer that went away (poll reports that as POLLHUP or POLLERR), and gives up when the
// user asks the program to close (the request stays for the loop to see).
bool Wait(int fd, short events, long deadline) {
    for (;;) {
        int slice = 250;
        if (deadline >= 0) {
            long left = deadline - NowMs();
            if (left <= 0) return false;
            if (left < slice) slice = (int)left;
        } else if (InputTakeSignalClose()) {
            InputRequestCloseFromSignal();
            return false;
        }
        struct pollfd p{fd, events, 0};
        int r = poll(&p, 1, slice);
        if (r < 0 && errno != EINTR) return false;
        if (r > 0) return true;  // readiness, hang-up or error: the read or write says which
    }
}

bool LockPath(char* out, size_t size) {
    char folder[600];
    return InstanceFolder(false, folder, sizeof folder) &&
           std::snprintf(out, size, "%s/instance.lock", folder) < (int)size;
}

// Takes the instance lock without waiting. A POSIX record lock goes with its process
// and reports its holder to others; it is also dropped when this process closes any
// descriptor of the file, so the file is opened only here and in InstanceLockHolder,
// which never runs in the holder.
bool TakeLock() {
    Transport& x = X();
    char path[700];
    if (!LockPath(path, sizeof path)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        struct flock fl{};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &fl) != 0) {
            close(fd);
            return false;
        }
        // The holder before us removes the file on its way out: a lock on a file the
        // path no longer names would let a third process lock a new one.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino && S_ISREG(held.st_mode)) {
            char pid[32];
            int n = std::snprintf(pid, sizeof pid, "%ld\n", (long)getpid());
            // Only a help for callers in another pid namespace: the lock stands anyway.
            bool written = ftruncate(fd, 0) == 0 && pwrite(fd, pid, (size_t)n, 0) == n;
            (void)written;
            x.lockFd = fd;
            x.lockPid = (long)getpid();
            return true;
        }
        close(fd);
    }
    return false;
}

void ReleaseLock() {
    Transport& x = X();
    if (x.lockFd < 0) return;
    if (x.lockPid == (long)getpid()) {
        char path[700];
        if (LockPath(path, sizeof path)) unlink(path);
    }
    close(x.lockFd);
    x.lockFd = -1;
    x.lockPid = 0;
}

// Whether somebody listens on the socket at `path`.
bool Listening(const char* path) {
    sockaddr_un addr;
    if (!FillAddress(path, &addr)) return true;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true;
    bool refused = connect(fd, (const sockaddr*)&addr, sizeof addr) != 0 && errno == ECONNREFUSED;
    close(fd);
    return !refused;
}

void RemoveOwnSocket() {
    char path[sizeof(sockaddr_un{}.sun_path)];
    if (X().listenPid && InstanceSocketPath(X().listenPid, path, sizeof path)) unlink(path);
}

void StopAtExit() { InstanceStop(); }

}  // namespace

bool InstanceFolder(bool create, char* out, size_t size) {
    char base[512];
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        if (std::snprintf(base, sizeof base, "%s", runtime) >= (int)sizeof base) return false;
    } else {
        // No session runtime folder: one of our own in /tmp, which others could have
        // made first, so it is checked like ours.
        std::snprintf(base, sizeof base, "/tmp/velmora-%lu", (unsigned long)geteuid());
        if (!PrivateFolder(base, create)) return false;
    }
    if (std::snprintf(out, size, "%s/velmora", base) >= (int)size) return false;
    return PrivateFolder(out, create);
}

bool InstanceSocketPath(long pid, char* out, size_t size) {
    char folder[600];
    if (!InstanceFolder(false, folder, sizeof folder)) return false;
    int n = std::snprintf(out, size, "%s/instance-%ld.sock", folder, pid);
    return n > 0 && (size_t)n < size && (size_t)n < sizeof(sockaddr_un{}.sun_path);
}

bool InstanceListen() {
    Transport& x = X();
    if (x.listenFd >= 0) return true;
    x.wanted = true;
    if (!x.exitHook) {
        x.exitHook = true;
        atexit(StopAtExit);
    }
    char folder[600], path[700], temp[700];
    if (!InstanceFolder(true, folder, sizeof folder)) {
        PlatformSetError("no private folder for the instance socket");
        return false;
    }
    if (!InstanceHoldsLock() && !TakeLock()) {
        PlatformSetError("another process is the running instance");
        return false;
    }
    InstanceRemoveStaleSockets();
    long pid = (long)getpid();
    std::snprintf(path, sizeof path, "%s/instance-%ld.sock", folder, pid);
    std::snprintf(temp, sizeof temp, "%s/instance-%ld.new", folder, pid);
    sockaddr_un addr;
    if (!FillAddress(path, &addr) || !FillAddress(temp, &addr)) {
        PlatformSetError("the instance socket path is too long");
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        PlatformSetError("cannot make the instance socket");
        return false;
    }
    // Bound and listening under a temporary name first, so that nobody ever sees the
    // real name refuse connections and takes it for a dead instance's.
    unlink(temp);
    if (bind(fd, (const sockaddr*)&addr, sizeof addr) != 0 || listen(fd, 16) != 0 || rename(temp, path) != 0) {
        PlatformSetError("cannot listen on the instance socket");
        unlink(temp);
        close(fd);
        return false;
    }
    x.listenFd = fd;
    x.listenPid = pid;
    return true;
}

void InstanceStop() {
    Transport& x = X();
    x.wanted = false;
    if (x.listenFd >= 0) {
        // A forked child inherits the socket but not the name: only the owner removes it.
        if (x.listenPid == (long)getpid()) RemoveOwnSocket();
        close(x.listenFd);
        x.listenFd = -1;
        x.listenPid = 0;
    }
    ReleaseLock();
}

bool InstanceHoldsLock() { return X().lockFd >= 0 && X().lockPid == (long)getpid(); }

bool InstanceWanted() { return X().wanted; }

long InstanceLockHolder() {
    if (InstanceHoldsLock()) return 0;
    char path[700];
    if (!LockPath(path, sizeof path)) return 0;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    long pid = 0;
    if (fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) {
        pid = fl.l_pid;
        if (pid <= 0) {
            // Held from another pid namespace: the holder wrote its pid in the file.
            char text[32] = {};
            if (pread(fd, text, sizeof text - 1, 0) > 0) pid = std::strtol(text, nullptr, 10);
        }
        if (pid <= 0) pid = -1;  // held, by whom we cannot tell
    }
    close(fd);
    return pid;
}

void InstanceRemoveStaleSockets() {
    char folder[600];
    if (!InstanceFolder(false, folder, sizeof folder)) return;
    DIR* dir = opendir(folder);
    if (!dir) return;
    long self = (long)getpid();
    while (dirent* e = readdir(dir)) {
        long pid;
        int end = 0;
        if (std::sscanf(e->d_name, "instance-%ld.sock%n", &pid, &end) != 1 || e->d_name[end] || pid <= 0 ||
            pid == self)
            continue;
        char path[1200];
        std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
        // A live process may have reused the pid: then only a refused connection tells.
        if ((kill((pid_t)pid, 0) != 0 && errno == ESRCH) || !Listening(path)) unlink(path);
    }
    closedir(dir);
}

int InstanceListenFd() { return X().listenFd; }

bool InstanceServe(int timeoutMs) {
    long deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        int fd = X().listenFd;
        long left = deadline - NowMs();
        if (left < 0) left = 0;
        // The signal pipe too: a close asked for just before the poll still ends it.
        struct pollfd p[2] = {{SignalWakeFd(), POLLIN, 0}, {fd, POLLIN, 0}};
        int r = poll(p, 2, (int)left);
        if (r < 0) return false;  // a signal: let the loop look at it
        if (r == 0) return false;
        if (p[0].revents) return false;
        if (!p[1].revents) continue;
        bool served = false;
        int failure = 0;
        // Take what is queued now; each connection runs to its end before the next.
        while (X().listenFd >= 0) {
            int c = accept4(X().listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0) {
                failure = errno;
                break;
            }
            served = true;
            if (PeerIsUs(c)) InstanceServeConnection(c);
            close(c);
        }
        if (served) return true;
        // Out of descriptors or the like: do not spin on a socket that stays readable.
        if (failure != EAGAIN && failure != EINTR && failure != ECONNABORTED) return false;
        if (NowMs() >= deadline) return false;
    }
}

int InstanceConnect(long pid, int* error, int timeoutMs) {
    char path[sizeof(sockaddr_un{}.sun_path)];
    sockaddr_un addr;
    if (!InstanceSocketPath(pid, path, sizeof path) || !FillAddress(path, &addr)) {
        *error = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    long deadline = NowMs() + timeoutMs;
    for (;;) {
        if (connect(fd, (const sockaddr*)&addr, sizeof addr) == 0) break;
        int e = errno;
        // A full queue: the instance is busy; try again for a while.
        if ((e == EAGAIN || e == EINTR) && NowMs() < deadline) {
            struct timespec ts{0, 10 * 1000000L};
            nanosleep(&ts, nullptr);
            continue;
        }
        close(fd);
        *error = e == EAGAIN ? ETIMEDOUT : e;
        return -1;
    }
    if (!PeerIsUs(fd)) {
        close(fd);
        *error = EPERM;
        return -1;
    }
    return fd;
}

bool InstanceWriteAll(int fd, const void* data, size_t size, int timeoutMs) {
    long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    const char* p = (const char*)data;
    while (size) {
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            p += n;
            size -= (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && Wait(fd, POLLOUT, deadline)) continue;
        return false;
    }
    return true;
}

bool InstanceReadAll(int fd, void* data, size_t size, int timeoutMs) {
    long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    char* p = (char*)data;
    while (size) {
        ssize_t n = recv(fd, p, size, MSG_DONTWAIT);
        if (n > 0) {
            p += n;
            size -= (size_t)n;
            continue;
        }
        if (n == 0) return false;  // the peer closed or died
        if (errno == EINTR) continue;
        if (errno == EAGAIN && Wait(fd, POLLIN, deadline)) continue;
        return false;
    }
    return true;
}

void InstanceSetTimeouts(int connectMs, int replyMs) {
    X().connectMs = connectMs > 0 ? connectMs : 2000;
    X().replyMs = replyMs > 0 ? replyMs : 3000;
}

int InstanceConnectTimeout() { return X().connectMs; }
int InstanceReplyTimeout() { return X().replyMs; }
