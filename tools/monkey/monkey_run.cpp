/*
 * Runs the program once per case in a home directory of its own, then judges how it ended.
 * StartMonkeyRun wipes and rebuilds that home, writes the case's registry file and script, and
 * spawns the program. The child gets a bare environment, /dev/null for input and output, and its
 * stderr in a file. PollMonkeyRun reaps without blocking and, past the deadline, aborts and then
 * kills. JudgeMonkeyRun then checks, in this order: a hang, a sanitizer report, a signal, a
 * nonzero exit, the settings file left behind, and stray files. The MonkeyRun record carries the
 * pid, deadline and status between these steps.
 */
#include "tools/monkey/monkey_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

namespace fs = std::filesystem;

// A monotonic clock in milliseconds, so deadlines do not move when the wall clock is set.
int64_t MonkeyNowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

namespace {

// A file that cannot be opened reads as empty text.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True only if the stream stayed good through opening and writing.
bool WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return (bool)out;
}

// The lines of `text` from the one holding `at`, at most `count` of them.
std::string LinesFrom(const std::string& text, size_t at, int count) {
    // Starts just after the newline before at. When at is npos, rfind searches the whole text, so
    // the output starts after its last newline.
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = start;
    // Each step moves end past one more newline; when no newline is left, end becomes npos and the
    // rest of the text is taken.
    for (int i = 0; i < count && end != std::string::npos && end < text.size(); ++i) {
        end = text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const int kSettingsLimit = 16384;  // the largest screen side a script can ask for

// Little-endian, from the first four bytes; the caller checks that there are exactly four.
uint32_t Dword(const RegValueRec& v) {
    return (uint32_t)v.data[0] | (uint32_t)v.data[1] << 8 | (uint32_t)v.data[2] << 16 | (uint32_t)v.data[3] << 24;
}

// A number as the reader takes it: a dword, or decimal text (which a start that saved
// nothing leaves as it was).
bool NumberOf(const RegValueRec& v, long* out) {
    // Read as signed, so a stored 0xFFFFFFFF becomes -1 and fails range checks such as lesson >=
    // 1.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        *out = (int32_t)Dword(v);
        return true;
    }
    // Text is taken as UTF-16LE units; one digit plus the terminator needs 4 bytes, and an odd
    // size is not made of whole units.
    if (v.type != REG_SZ || v.data.size() < 4 || v.data.size() % 2) return false;
    long n = 0;
    for (size_t i = 0; i + 1 < v.data.size(); i += 2) {
        unsigned unit = v.data[i] | v.data[i + 1] << 8;
        // At the terminator, the value counts only if at least one digit came before it; the text
        // 42 with its terminator is six bytes and gives 42.
        if (!unit) {
            *out = n;
            return i > 0;
        }
        // The cap comes before the multiply, so n never exceeds 1000000009, below the 32-bit limit
        // of 2147483647.
        if (unit < '0' || unit > '9' || n > 100000000) return false;
        n = n * 10 + (unit - '0');
    }
    // Data with no terminator is not a number.
    return false;
}

// Why the value is out of range, or null.
const char* ValueFault(const RegValueRec& v) {
    std::string name;
    // ASCII letters are lowercased and units from 0x80 up become '?', so names match
    // case-insensitively; "Program Path" matches "program path".
    for (char16_t c : v.name) name += (char)(c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : '?');
    long n = 0;
    if (name == "lesson") {
        if (!NumberOf(v, &n)) return "not a number";
        if (n < 1 || n > 131) return "outside 1..131";
    } else if (name == "lastposition") {
        if (!NumberOf(v, &n)) return "not a number";
        if (n < 0 || n > 0xFFFF) return "not a 16-bit line";
    } else if (name == "flags") {
        if (!NumberOf(v, &n)) return "not a number";
    } else if (name == "fontsize") {
        if (!NumberOf(v, &n)) return "not a number";
        if (n < -kSettingsLimit || n > kSettingsLimit) return "taller than any screen";
    } else if (name == "fontasciibase") {
        if (!NumberOf(v, &n)) return "not a number";
        if (n < 0 || n > 0x10FFFF) return "not a character";
    } else if (name == "fontname" || name == "program path") {
        // A string must be whole UTF-16 units ending in a zero unit; fontname may take at most 32
        // units, the terminator included.
        if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2) return "not a string";
        size_t units = v.data.size() / 2;
        if (v.data[units * 2 - 2] || v.data[units * 2 - 1]) return "not terminated";
        if (name == "fontname" && units > 32) return "longer than 31 units";
    } else if (name == "searchstring") {
        if (v.type != REG_BINARY) return "not binary";
        // Between 1 and 33 nonzero bytes, then one 0, for 2 to 34 bytes in all.
        if (v.data.size() < 2 || v.data.size() > 34) return "not 1..33 bytes and a 0";
        for (size_t i = 0; i + 1 < v.data.size(); ++i)
            if (!v.data[i]) return "a 0 inside";
        if (v.data.back()) return "not terminated";
    } else if (name == "bookmarks") {
        if (v.type != REG_BINARY) return "not binary";
        // Every number but the last must be 1..131 and not a repeat, and the last must be 0; 5, 9,
        // 0 passes while 5, 5, 0 is a lesson twice.
        if (v.data.size() < 2 || v.data.size() % 2) return "not a list of 16-bit numbers";
        std::set<int> seen;
        size_t count = v.data.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            int lesson = v.data[i * 2] | v.data[i * 2 + 1] << 8;
            if (i + 1 == count) {
                if (lesson) return "not ended by 0";
            } else if (lesson < 1 || lesson > 131) {
                return "a lesson outside 1..131";
            } else if (!seen.insert(lesson).second) {
                return "a lesson twice";
            }
        }
    }
    // Names not listed above, and values that pass their checks, give null.
    return nullptr;
}

}  // namespace

// Returns a short kind, or an empty string when all is well, with the specifics in detail. Checks
// run in order (parse, key, each value, then the required values), and only the first fault found
// is reported.
std::string CheckSettingsText(const std::string& text, std::string* detail) {
    RegNode root;
    RegParseReport report;
    RegParseResult parsed = RegistryParseText(text.data(), text.size(), &root, &report);
    if (parsed == REG_PARSE_NOT_TEXT) {
        *detail = std::string("the settings file is not REGEDIT4 text: ") + report.notText;
        return "settings unreadable";
    }
    if (parsed == REG_PARSE_DAMAGED) {
        *detail = "the settings file has " + std::to_string(report.badLines) + " damaged line(s)";
        if (!report.firstBad.empty())
            *detail += ", the first at line " + std::to_string(report.firstBad[0].line) + ": " + report.firstBad[0].why;
        return "settings damaged";
    }
    const RegNode* key = RegFindPath(&root, {u"Software", u"Orlavex", u"Almarest-Velmora"});
    if (!key) {
        *detail = "no settings key in the file";
        return "settings missing";
    }
    // Only the first faulty value is reported; the kind carries its name as it was written.
    for (const RegValueRec& v : key->values) {
        if (const char* why = ValueFault(v)) {
            std::string name;
            RegUtf16ToUtf8(v.name, &name);
            *detail = "\"" + name + "\": " + why;
            return "settings " + name;
        }
    }
    // These two values must be present; the others are checked only when they appear.
    for (const char* name : {"Flags", "Program Path"}) {
        if (!RegFindValue(key, std::u16string(name, name + std::strlen(name)))) {
            *detail = std::string("\"") + name + "\" was not written";
            return std::string("settings ") + name;
        }
    }
    return "";
}

// For each directory, the first entry not in its allowed set is reported. A directory that cannot
// be opened leaves the error_code set and yields no entries, so it is passed over.
std::string CheckLeftovers(const std::string& home, std::string* detail) {
    std::error_code ec;
    struct Place {
        std::string dir;
        std::set<std::string> allowed;
    } places[] = {
        // The registry's lock file stays by design; its temporary file must not.
        {home + "/config/velmora", {"registry.reg", "registry.lock"}},
        {home + "/run/velmora", {}},
        {home + "/run", {"velmora"}},
        {home + "/tmp", {}},
    };
    for (const Place& p : places) {
        for (const fs::directory_entry& e : fs::directory_iterator(p.dir, ec)) {
            std::string name = e.path().filename().string();
            if (p.allowed.count(name)) continue;
            *detail = e.path().string() + " was left behind";
            // The kind names the file without the process id in it.
            std::string kind = name;
            if (kind.compare(0, 9, "instance-") == 0) kind = "instance socket";
            return "leftover " + kind;
        }
    }
    return "";
}

// The first function of the program in the stack printed after `at`: " in NAME" of a
// frame, past the allocator's and the sanitizer's own. Empty when there is none.
std::string FirstFrame(const std::string& err, size_t at) {
    // Name prefixes to pass over: runtime internals, the standard library and allocation
    // functions.
    static const char* const skipped[] = {"__", "std::", "operator new", "operator delete", "malloc", "calloc",
                                          "realloc", "free", "LocalAlloc", "LocalFree"};
    // Starts at the newline after at, so the report's own line is skipped; only lines whose first
    // non-space is '#' are frames.
    for (size_t line = err.find("\n", at); line != std::string::npos; line = err.find('\n', line + 1)) {
        size_t hash = err.find_first_not_of(' ', line + 1);
        if (hash == std::string::npos || err[hash] != '#') continue;
        size_t in = err.find(" in ", hash);
        size_t eol = err.find('\n', hash);
        if (in == std::string::npos || in > eol) continue;
        // The name ends at a space, a '(' or a newline: a frame reading "#3 0x10 in
        // LayoutText(...)" gives LayoutText.
        size_t start = in + 4, end = err.find_first_of(" (\n", start);
        std::string name = err.substr(start, end - start);
        bool skip = false;
        for (const char* s : skipped) skip = skip || name.compare(0, std::strlen(s), s) == 0;
        if (!skip) return name;
    }
    return "";
}

// Looks for an AddressSanitizer report, then LeakSanitizer, then a runtime error, then any mention
// of Sanitizer; the first match decides the kind.
std::string SanitizerKind(const std::string& err) {
    size_t at = err.find("ERROR: AddressSanitizer: ");
    if (at != std::string::npos) {
        // 25 is the length of "ERROR: AddressSanitizer: "; the next word names the kind of error.
        size_t start = at + 25, end = err.find_first_of(" \n", start);
        std::string frame = FirstFrame(err, at);
        return "asan " + err.substr(start, end - start) + (frame.empty() ? "" : " in " + frame);
    }
    at = err.find("ERROR: LeakSanitizer");
    if (at != std::string::npos) {
        std::string frame = FirstFrame(err, at);
        return "lsan leak" + (frame.empty() ? "" : " from " + frame);
    }
    at = err.find(": runtime error: ");
    if (at != std::string::npos) {
        // "/path/file.cpp:12:5: runtime error: ..." -> the file and line.
        size_t start = err.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        std::string where = err.substr(start, at - start);
        size_t slash = where.rfind('/');
        if (slash != std::string::npos) where = where.substr(slash + 1);
        // Drops the last colon part only when there are two colons, so "file.cpp:12:5" becomes
        // "file.cpp:12" while "file.cpp:12" stays.
        size_t col = where.rfind(':');
        if (col != std::string::npos && col > where.find(':')) where = where.substr(0, col);
        return "ubsan " + where;
    }
    at = err.find("Sanitizer");
    if (at != std::string::npos) return "sanitizer";
    return "";
}

// Every run starts from an empty home. registryBefore keeps the case's registry text even when it
// is empty and no file is written.
bool StartMonkeyRun(const MonkeyOptions& opt, const MonkeyCase& c, const std::vector<std::string>& lines,
                    const std::string& home, MonkeyRun* run, std::string* error) {
    *run = MonkeyRun{};
    run->home = home;
    std::error_code ec;
    fs::remove_all(home, ec);
    for (const char* sub : {"/config/velmora", "/run", "/tmp", "/out"}) fs::create_directories(home + sub, ec);
    // The runtime directory is made private to the user, mode 0700.
    chmod((home + "/run").c_str(), 0700);
    if (!c.registry.empty() && !WriteWhole(home + "/config/velmora/registry.reg", c.registry)) {
        *error = "cannot write " + home + "/config/velmora/registry.reg";
        return false;
    }
    run->registryBefore = c.registry;
    const std::string script = home + "/script.txt";
    if (!WriteWhole(script, MonkeyScriptText(lines))) {
        *error = "cannot write " + script;
        return false;
    }

    std::vector<std::string> args = {opt.exe};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--script");
    args.push_back(script);
    // The sanitizers' own options first, so that the caller's can override them; an
    // abort (the watchdog's) prints the stack of a hang.
    std::string asan = "detect_leaks=1:handle_abort=1";
    std::string ubsan = "print_stacktrace=1:halt_on_error=1";
    if (const char* v = getenv("ASAN_OPTIONS")) asan += std::string(":") + v;
    if (const char* v = getenv("UBSAN_OPTIONS")) ubsan += std::string(":") + v;
    // The child's environment is replaced outright: only these entries, plus LSAN_OPTIONS when it
    // is set, reach it.
    std::vector<std::string> env = {
        "HOME=" + home, "PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home + "/run",
        "TMPDIR=" + home + "/tmp", "ASAN_OPTIONS=" + asan, "UBSAN_OPTIONS=" + ubsan,
    };
    if (const char* v = getenv("LSAN_OPTIONS")) env.push_back(std::string("LSAN_OPTIONS=") + v);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string errPath = home + "/stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Input and output go to /dev/null; stderr is truncated into stderr.txt, which JudgeMonkeyRun
    // reads.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The script's dumps are named relative to out/.
    const std::string out = home + "/out";
    posix_spawn_file_actions_addchdir_np(&fa, out.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, opt.exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        *error = "cannot start " + opt.exe + ": " + std::strerror(rc);
        return false;
    }
    run->pid = pid;
    // A timeoutMs of 10000 and a sleep total of 2000 put the deadline 13000 ms after the start.
    run->deadline = MonkeyNowMs() + opt.timeoutMs + MonkeySleepTotal(lines) * 3 / 2;
    return true;
}

// Returns true once the child has been reaped, false while it may still be running; it never
// blocks before the deadline.
bool PollMonkeyRun(MonkeyRun* run) {
    if (run->done) return true;
    if (waitpid(run->pid, &run->status, WNOHANG) == run->pid) {
        run->done = true;
        return true;
    }
    if (MonkeyNowMs() < run->deadline) return false;
    // Hung: an abort makes the sanitizer print where it stood; a kill if that hangs too.
    run->hung = true;
    kill(run->pid, SIGABRT);
    // Polls every 10 ms for up to 5 seconds after the abort. hung stays set even when the child
    // then ends this way.
    for (int64_t end = MonkeyNowMs() + 5000; MonkeyNowMs() < end;) {
        if (waitpid(run->pid, &run->status, WNOHANG) == run->pid) {
            run->done = true;
            return true;
        }
        usleep(10000);
    }
    // The blocking wait after SIGKILL guarantees that status is filled in before done is set.
    kill(run->pid, SIGKILL);
    waitpid(run->pid, &run->status, 0);
    run->done = true;
    return true;
}

// A hang is tested first because the watchdog's abort also leaves sanitizer output. Sanitizer text
// comes before the exit status because a report can end in a signal or an exit code of its own.
MonkeyVerdict JudgeMonkeyRun(const MonkeyRun& run) {
    MonkeyVerdict v;
    const std::string err = ReadWhole(run.home + "/stderr.txt");
    auto fail = [&v](std::string kind, std::string detail) {
        v.ok = false;
        v.kind = std::move(kind);
        v.detail = std::move(detail);
        return v;
    };
    // The excerpt starts at the "==ERROR" line when there is one, and otherwise at the last line
    // of stderr.
    if (run.hung) return fail("hang", "no end before the watchdog\n" + LinesFrom(err, err.find("==ERROR"), 30));
    std::string sanitizer = SanitizerKind(err);
    if (!sanitizer.empty()) {
        size_t at = err.find("ERROR: ");
        if (at == std::string::npos) at = err.find("runtime error");
        return fail(sanitizer, LinesFrom(err, at == std::string::npos ? 0 : at, 30));
    }
    if (WIFSIGNALED(run.status))
        return fail("signal " + std::to_string(WTERMSIG(run.status)), LinesFrom(err, 0, 20));
    // -1 when the child neither exited nor was signalled.
    int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    if (code != 0) return fail("exit " + std::to_string(code), LinesFrom(err, 0, 20));

    std::string detail;
    const std::string file = run.home + "/config/velmora/registry.reg";
    std::string kind;
    // A clean run must leave a settings file even when the case started without one.
    if (access(file.c_str(), F_OK) != 0) {
        kind = "settings missing";
        detail = "no settings file after the run";
    } else {
        kind = CheckSettingsText(ReadWhole(file), &detail);
    }
    if (!kind.empty()) return fail(kind, detail);
    kind = CheckLeftovers(run.home, &detail);
    if (!kind.empty()) return fail(kind, detail);
    return v;
}

// Runs one case to its end, polling every 5 ms; a child that cannot be started gives a "not
// started" verdict carrying the reason.
MonkeyVerdict RunMonkeyCase(const MonkeyOptions& opt, const MonkeyCase& c, const std::vector<std::string>& lines,
                            const std::string& home) {
    MonkeyRun run;
    std::string error;
    if (!StartMonkeyRun(opt, c, lines, home, &run, &error)) return MonkeyVerdict{false, "not started", error};
    while (!PollMonkeyRun(&run)) usleep(5000);
    return JudgeMonkeyRun(run);
}
