// URL opening: an http(s) URL goes to the desktop's opener as one argument, never
// through a shell, so no character of it can become a command, an option or a
// redirection. The opener may run as long as the browser does; a thread of its own
// waits for it, so the reader never blocks and never leaves a zombie behind.
#include "platform/shell/shell_execute.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/utf.h"

extern char** environ;

namespace {

std::atomic<int> g_running{0};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(s[i]) != prefix[i]) return false;
    return true;
}

bool IsWebUrl(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

bool VerbIsOpen(LPCWSTR verb) {
    if (!verb) return true;
    const char* open = "open";
    for (int i = 0; i < 4; ++i)
        if (verb[i] > 0x7F || Lower((char)verb[i]) != open[i]) return false;
    return verb[4] == 0;
}

void* Reap(void* arg) {
    pid_t pid = (pid_t)(intptr_t)arg;
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    --g_running;
    return nullptr;
}

BOOL Fail(SHELLEXECUTEINFOW* info, uintptr_t code, const char* why) {
    if (info) info->hInstApp = (HINSTANCE)code;
    PlatformSetError(why);
    return FALSE;
}

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info || (info->cbSize != sizeof(SHELLEXECUTEINFOW) && info->cbSize != 60))
        return Fail(nullptr, 0, "ShellExecuteExW: no record, or a record of another size");
    if (!VerbIsOpen(info->lpVerb)) return Fail(info, SE_ERR_NOASSOC, "ShellExecuteExW: only the verb Open is known");
    std::string url = Utf8FromUtf16(info->lpFile);
    if (!IsWebUrl(url)) return Fail(info, SE_ERR_NOASSOC, "ShellExecuteExW: only http:// and https:// URLs are opened");

    const char* opener = getenv("VELMORA_URL_OPENER");
    if (!opener || !*opener) opener = "xdg-open";
    std::string program = opener;
    char* argv[] = {program.data(), url.data(), nullptr};
    // The opener (and the browser it may become) gets none of the reader's files (its
    // socket, its settings lock), no blocked signals, and a process group of its own,
    // so a Ctrl+C meant for the reader does not close the browser.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    bool ready = posix_spawn_file_actions_init(&files) == 0;
    if (ready && (posix_spawn_file_actions_addclosefrom_np(&files, 3) != 0 || posix_spawnattr_init(&attr) != 0)) {
        posix_spawn_file_actions_destroy(&files);
        ready = false;
    }
    if (!ready) return Fail(info, SE_ERR_ACCESSDENIED, "ShellExecuteExW: out of memory");
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid;
    int err = posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) return Fail(info, SE_ERR_FNF, "ShellExecuteExW: the URL opener cannot be started");
    ++g_running;
    pthread_attr_t detached;
    pthread_t thread;
    bool waited = false;
    if (pthread_attr_init(&detached) == 0) {
        waited = pthread_attr_setdetachstate(&detached, PTHREAD_CREATE_DETACHED) == 0 &&
                 pthread_create(&thread, &detached, Reap, (void*)(intptr_t)pid) == 0;
        pthread_attr_destroy(&detached);
    }
    // Without a thread, wait here rather than leave a zombie.
    if (!waited) Reap((void*)(intptr_t)pid);
    info->hInstApp = (HINSTANCE)(uintptr_t)SE_OK;
    return TRUE;
}

int ShellOpenersRunning() { return g_running.load(); }
