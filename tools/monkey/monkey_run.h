// Running one monkey case: the real executable in a home of its own (settings,
// runtime and temporary folders), under a watchdog, and what the run left judged.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/monkey/monkey_script.h"

struct MonkeyOptions {
    std::string exe;         // the reader (the ASan/UBSan build's)
    int timeoutMs = 60000;   // the watchdog, on top of the script's own sleeps
};

// What a run came to. `kind` names the fault well enough that a smaller script
// showing "the same" fault can be recognised while shrinking; `detail` says more.
struct MonkeyVerdict {
    bool ok = true;
    std::string kind;
    std::string detail;
};

// A run in progress.
struct MonkeyRun {
    pid_t pid = -1;
    std::string home;
    int64_t deadline = 0;   // monotonic ms; past it the run counts as hung
    bool hung = false;
    bool done = false;
    int status = 0;
    std::string registryBefore;  // what the case started from ("" for none)
};

// Makes `home` afresh (config/, run/ 0700, tmp/, out/), writes the case's settings
// and script there and starts the program in out/. False (with why in *error) when it
// cannot be started at all.
bool StartMonkeyRun(const MonkeyOptions& opt, const MonkeyCase& c, const std::vector<std::string>& lines,
                    const std::string& home, MonkeyRun* run, std::string* error);
// Reaps the run if it ended and kills it when it is past its deadline. True when it
// is over.
bool PollMonkeyRun(MonkeyRun* run);
// Judges an ended run: its exit, stderr, settings file and leftovers.
MonkeyVerdict JudgeMonkeyRun(const MonkeyRun& run);
// Start, wait and judge in one.
MonkeyVerdict RunMonkeyCase(const MonkeyOptions& opt, const MonkeyCase& c, const std::vector<std::string>& lines,
                            const std::string& home);

// The checks on their own, for a settings file's text and a home's folders. Empty
// when all is well, else the kind of fault (and *detail).
std::string CheckSettingsText(const std::string& text, std::string* detail);
std::string CheckLeftovers(const std::string& home, std::string* detail);
// Sanitizer reports in stderr text: the kind and the first function of the program
// in the stack ("asan heap-use-after-free in IndexAtX", "ubsan file.cpp:12", "lsan
// leak from LoadSettings") or empty.
std::string SanitizerKind(const std::string& err);

int64_t MonkeyNowMs();
