#include "platform/signal_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {
// Written once before the handlers are installed, read by them.
volatile std::sig_atomic_t g_readFd = -1;
volatile std::sig_atomic_t g_writeFd = -1;
}  // namespace

bool SignalWakeOpen() {
    if (g_readFd >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    g_readFd = fds[0];
    g_writeFd = fds[1];
    return true;
}

int SignalWakeFd() { return g_readFd; }

void SignalWakeNotify() {
    int fd = g_writeFd;
    if (fd < 0) return;
    int saved = errno;
    char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
    errno = saved;
}

void SignalWakeDrain() {
    int fd = g_readFd;
    if (fd < 0) return;
    char buffer[64];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}
