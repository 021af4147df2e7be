/*
 * Starts other programs for tests and waits for them. SpawnProcess turns the caller's strings into
 * NUL-terminated argv and envp arrays and passes them to posix_spawn or posix_spawnp, with file
 * actions for redirection. WaitForExit then blocks or polls waitpid until the child exits, the
 * time runs out or waitpid fails. EnvironmentWith and NoLeakCheck build the "NAME=value" strings
 * that SpawnOptions::env takes.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Used as the child's environment when SpawnOptions::env is empty.
extern char** environ;

std::string SelfPath() {
    char path[4096];
    // readlink does not add a NUL, so the string is built from the length it returns. A result of
    // 0 or -1 gives "".
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, (size_t)n) : std::string();
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& dirs) {
    std::vector<std::string> search = dirs;
    if (search.empty()) {
        const char* path = getenv("PATH");
        // Empty entries in $PATH are skipped rather than taken as the current folder.
        std::stringstream list(path ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(list, dir, ':'))
            if (!dir.empty()) search.push_back(dir);
    }
    // The first folder, in order, where the file exists and this process may execute it wins.
    for (const std::string& dir : search)
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

std::string NoLeakCheck() {
    const char* asan = getenv("ASAN_OPTIONS");
    // Extends the existing options with ':'. For example, ASAN_OPTIONS=halt_on_error=1 gives
    // "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0".
    return std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    // The name is kept with its '=', so PATH does not match PATHX. For a string without '=', find
    // gives npos and npos + 1 is 0, so the name is empty.
    auto nameOf = [](const std::string& var) { return var.substr(0, var.find('=') + 1); };
    // The extra entries come first, followed by each inherited variable that none of them
    // overrides.
    std::vector<std::string> env = extra;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || nameOf(var) == nameOf(x);
        if (!replaced) env.push_back(var);
    }
    return env;
}

pid_t SpawnProcess(const std::vector<std::string>& args, const SpawnOptions& options) {
    if (args.empty()) return -1;
    std::vector<char*> argv, envp;
    // The pointers point into args and options.env, which must outlive the spawn call. const_cast
    // is needed because the spawn functions take char *const[].
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : options.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!options.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&fa, 1, options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so dup2(1, 2) comes after the open of 1. With both options set,
    // standard error follows standard output into the file.
    if (options.stderrToStdout)
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    else if (!options.stderrPath.empty())
        posix_spawn_file_actions_addopen(&fa, 2, options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (options.newGroup) {
        // Group 0 gives the child a new process group whose id is its own pid.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    char** env = options.env.empty() ? environ : envp.data();
    pid_t pid = -1;
    // posix_spawnp looks up argv[0] on $PATH; posix_spawn takes it as a path.
    int rc = options.searchPath ? posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), env)
                                : posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // rc is an error number returned directly, not errno.
    return rc == 0 ? pid : -1;
}

int WaitForExit(pid_t pid, int timeoutMs, void (*pump)()) {
    if (pid <= 0) return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // Blocks only when there is neither a limit nor a pump. Otherwise WNOHANG returns 0 while
        // the child runs, and the loop pumps and sleeps 10 ms.
        pid_t r = waitpid(pid, &status, timeoutMs < 0 && !pump ? 0 : WNOHANG);
        // A child ended by a signal maps as a shell reports it, so SIGKILL (9) gives 137.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() > end) {
            // The killed child is reaped so it does not stay behind as a zombie.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int RunProcess(const std::vector<std::string>& args, const SpawnOptions& options) {
    return WaitForExit(SpawnProcess(args, options));
}
