// Other programs started from tests: always posix_spawn with an argument vector, never
// a shell, so arguments reach them byte for byte.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The running test program's own path; "" when /proc cannot tell.
std::string SelfPath();

// The full path of the executable `name`, searched in `dirs`, or in the folders of
// $PATH (/usr/bin:/bin when unset) when `dirs` is empty; "" when it is nowhere.
std::string FindProgram(const std::string& name, const std::vector<std::string>& dirs = {});
inline bool OnPath(const std::string& name, const std::vector<std::string>& dirs = {}) {
    return !FindProgram(name, dirs).empty();
}

// "ASAN_OPTIONS=..." of this process with detect_leaks=0 added: the display libraries
// keep allocations to the end, which the leak checker would report in the processes
// that open a display.
std::string NoLeakCheck();

// This process's environment, with each "NAME=value" of `extra` replacing the
// variable of that name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra);

struct SpawnOptions {
    std::vector<std::string> env{};  // the whole environment; empty: this process's
    std::string stdoutPath{};        // "" leaves standard output as it is
    std::string stderrPath{};        // "" leaves standard error as it is
    bool stderrToStdout = false;     // standard error joins standard output
    bool searchPath = false;         // args[0] is looked up on $PATH
    bool newGroup = false;           // a process group of its own
};

// Starts args[0] with argv = args; its pid, or -1 when it cannot start.
pid_t SpawnProcess(const std::vector<std::string>& args, const SpawnOptions& options = {});

// The exit code, or 128 + the signal that ended it. A process still running after
// `timeoutMs` (< 0: no limit) is killed and reaped, and the result is -1. While
// waiting, `pump` runs every 10 ms (for a process that must answer the child).
int WaitForExit(pid_t pid, int timeoutMs = -1, void (*pump)() = nullptr);

// SpawnProcess and WaitForExit with no limit; -1 when it cannot start.
int RunProcess(const std::vector<std::string>& args, const SpawnOptions& options = {});
