/*
 * Runs the velmora executable as a child process for end-to-end tests and reads back what it
 * leaves behind. TempDir makes one scratch folder per test program and points the XDG variables at
 * it, and MakeHome makes per-case homes inside that folder, each with its own environment. Start
 * spawns a Child; its Running, Signal and Wait methods poll and reap the process with waitpid, and
 * its destructor kills anything still running. ReadRegistry parses the REGEDIT4 settings file and
 * ParseDump parses the program's UI dumps. FindGoMenu chains three runs to learn the screen
 * positions once per process, and a global gtest environment deletes the scratch folder at the
 * end.
 */
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/child_process.h"

std::string TempDir() {
    // Static, so every call after the first returns the same folder, and the folder is created and
    // the variables set only once per process.
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/velmora-e2e-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/config");
        std::filesystem::create_directories(dir + "/run");
        // Restricted to the owner (0700), the mode a runtime directory is expected to have.
        std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
        // The overwrite flag 1 replaces values inherited from the user's session, so a child that
        // inherits this process's environment looks inside the folder.
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    }
    return dir;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = TempDir() + "/" + name;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the path is returned.
    std::ofstream(path) << text;
    return path;
}

// A missing or unreadable file gives an empty string, which callers such as WaitForFile treat as
// not there yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string VelmoraPath() { return std::string(VELMORA_BINARY_DIR) + "/velmora"; }

// Uses the monotonic clock, so deadlines are not moved by wall-clock changes; 3 s and 250000000 ns
// give 3250 ms.
int64_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

namespace {

// A normal exit gives its code, and a death by signal gives 128 plus the signal, so SIGKILL (9)
// reads as 137.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

bool Start(Child* child, std::vector<std::string> args, const std::vector<std::string>& env,
           const std::string& errPath, const std::string& exe, bool newGroup) {
    std::string program = exe.empty() ? VelmoraPath() : exe;
    // The program name becomes argv[0], ahead of the caller's arguments.
    args.insert(args.begin(), program);
    // A program on the PATH (xvfb-run) is looked up; velmora is named by its path.
    pid_t pid = SpawnProcess(
        args, {.env = env, .stdoutPath = "/dev/null", .stderrPath = errPath, .searchPath = true, .newGroup = newGroup});
    // On a failed spawn the Child is left as it was, so with a fresh Child the destructor and
    // Running see no process.
    if (pid < 0) return false;
    child->pid = pid;
    child->errPath = errPath;
    // Reset so that a reused Child is tracked again.
    child->done = false;
    return true;
}

Child::~Child() {
    // Only a live, unreaped child is killed, and the blocking waitpid afterwards reaps it so no
    // zombie remains.
    if (pid > 0 && !done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        done = true;
    }
}

bool Child::Running() {
    if (pid <= 0 || done) return false;
    // With WNOHANG, waitpid returns the pid only once the child has exited, and that same call
    // reaps it and stores its status. So done must be set here, because a second waitpid on the
    // pid would fail.
    if (waitpid(pid, &status, WNOHANG) == pid) {
        done = true;
        return false;
    }
    return true;
}

void Child::Signal(int sig) {
    // Checking Running first means a signal is never sent to a pid that has already been reaped.
    if (Running()) kill(pid, sig);
}

RunResult Child::Wait(int timeoutMs) {
    // The status stays -1 when there is no process or the run times out.
    RunResult run;
    if (pid <= 0) return run;
    // Polls every 5 ms until Running reaps the child or the deadline passes.
    for (int64_t end = NowMs() + timeoutMs; Running();) {
        if (NowMs() >= end) {
            // A run that hangs is a failure, not a stuck test.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            done = true;
            // The stderr text is still returned with the -1 status so a failing assertion can show
            // it.
            run.err = ReadFile(errPath);
            return run;
        }
        usleep(5000);
    }
    run.status = StatusOf(status);
    run.err = ReadFile(errPath);
    return run;
}

RunResult Velmora(std::vector<std::string> args, std::vector<std::string> env, int signalAfterMs) {
    Child child;
    // Every such run uses the same stderr path in TempDir; a failed start returns the default
    // status of -1.
    if (!Start(&child, std::move(args), env, TempDir() + "/stderr.txt")) return RunResult{};
    if (signalAfterMs > 0) {
        // Sleeps before signalling, so 200 gives 200000 µs, and the 30 s wait starts only after
        // the signal.
        usleep(signalAfterMs * 1000);
        child.Signal(SIGTERM);
    }
    return child.Wait(30000);
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    for (int64_t end = NowMs() + timeoutMs;;) {
        std::string text = ReadFile(path);
        // A trailing newline marks a whole line, so a file whose writing is still in progress does
        // not count.
        if (!text.empty() && text.back() == '\n') return true;
        if (NowMs() >= end) return false;
        usleep(5000);
    }
}

// ---- Homes ------------------------------------------------------------------------------

std::string Home::Write(const std::string& name, const std::string& text) const {
    std::string path = Path(name);
    std::ofstream(path) << text;
    return path;
}

Home MakeHome(const std::string& name) {
    Home h;
    h.dir = TempDir() + "/" + name;
    std::error_code ec;
    // Wipes any earlier contents of this home so each case starts from nothing; ec keeps a missing
    // folder from throwing.
    std::filesystem::remove_all(h.dir, ec);
    h.config = h.dir + "/config";
    h.run = h.dir + "/run";
    std::filesystem::create_directories(h.config);
    std::filesystem::create_directories(h.run);
    std::filesystem::permissions(h.run, std::filesystem::perms::owner_all);
    // Builds a fresh environment instead of this process's own, so only these variables reach the
    // child and the user's HOME and XDG settings never leak in.
    h.env = {"HOME=" + h.dir, "PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + h.config, "XDG_RUNTIME_DIR=" + h.run};
    // Sanitizer options and TMPDIR are passed through when they are set, so instrumented builds
    // keep the runner's settings.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"})
        if (const char* v = getenv(name)) h.env.push_back(std::string(name) + "=" + v);
    return h;
}

void PresetRegistry(const Home& home, const std::string& sections) {
    // The folder must exist first, or the ofstream below would fail to open.
    std::filesystem::create_directories(home.config + "/velmora");
    std::ofstream(home.Registry()) << "REGEDIT4\n\n" << sections;
}

// ---- Registry -----------------------------------------------------------------------------

namespace {

// Lowers ASCII letters only, so "Software\Foo" becomes "software\foo" and bytes outside A-Z are
// kept.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// A quoted string at s[*i] ('"'); \" and \\ are its escapes, and in dumps also \n,
// \r and \t (the registry file never writes those).
bool Quoted(const std::string& s, size_t* i, std::string* out) {
    // On success *i points just past the closing quote. With no closing quote it returns false and
    // *i is unchanged, though out may already hold part of the text.
    if (*i >= s.size() || s[*i] != '"') return false;
    for (size_t k = *i + 1; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 1 < s.size()) {
            char c = s[++k];
            out->push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
        } else if (s[k] == '"') {
            *i = k + 1;
            return true;
        } else {
            out->push_back(s[k]);
        }
    }
    return false;
}

}  // namespace

RegistryKeys ReadRegistry(const std::string& path) {
    RegistryKeys keys;
    std::istringstream in(ReadFile(path));
    std::string line, key, pending;
    bool inKey = false;
    while (std::getline(in, line)) {
        // Strips a trailing CR so files with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Long hex lists go on over lines ending with a backslash.
        if (!pending.empty()) {
            size_t start = line.find_first_not_of(" \t");
            line = pending + (start == std::string::npos ? "" : line.substr(start));
            pending.clear();
        }
        // Only lines containing =hex count as continued, so a string value ending in a backslash
        // is left alone.
        if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
            pending = line.substr(0, line.size() - 1);
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string name = line.substr(1, line.find(']') - 1);
            const std::string root = "HKEY_CURRENT_USER";
            // Sections outside HKEY_CURRENT_USER are skipped along with their values. The path
            // after the root and its backslash becomes the map key, which is empty for the root
            // itself.
            inKey = name.compare(0, root.size(), root) == 0;
            key = Lower(name.size() > root.size() ? name.substr(root.size() + 1) : "");
            // operator[] creates the entry, so an empty section still appears in the map.
            if (inKey) keys[key];
            continue;
        }
        if (!inKey || line[0] != '"') continue;
        size_t i = 0;
        std::string name;
        // A value line must be a quoted name followed directly by '='; any other line is dropped.
        if (!Quoted(line, &i, &name) || i >= line.size() || line[i] != '=') continue;
        std::string data = line.substr(i + 1);
        RegValue v;
        if (data.rfind("dword:", 0) == 0) {
            v.kind = "dword";
            // The digits after "dword:" are read as base 16, so dword:0000001f gives 31.
            v.dword = (uint32_t)std::strtoul(data.c_str() + 6, nullptr, 16);
        } else if (data.rfind("hex", 0) == 0) {
            size_t colon = data.find(':');
            // The kind keeps the text before the colon, so hex(2):… gives "hex(2)" and hex:… gives
            // "hex".
            v.kind = data.substr(0, colon);
            std::istringstream bytes(colon == std::string::npos ? "" : data.substr(colon + 1));
            std::string b;
            while (std::getline(bytes, b, ','))
                if (!b.empty()) v.bytes.push_back((uint8_t)std::strtoul(b.c_str(), nullptr, 16));
        } else {
            size_t j = 0;
            v.kind = "sz";
            // Anything else must be a quoted string, or the value is dropped.
            if (!Quoted(data, &j, &v.text)) continue;
        }
        // Value names are lowered, and a repeated name keeps its last value.
        keys[key][Lower(name)] = v;
    }
    return keys;
}

std::map<std::string, RegValue> Settings(const Home& home) {
    RegistryKeys keys = ReadRegistry(home.Registry());
    // A missing file or a missing section gives an empty map.
    auto it = keys.find(kSettingsKey);
    return it == keys.end() ? std::map<std::string, RegValue>{} : it->second;
}

// ---- Dumps ---------------------------------------------------------------------------------

bool DumpLine::Has(const std::string& flag) const {
    std::istringstream words(rest);
    std::string w;
    // Flags are whitespace-separated words matched whole, so Has("x") does not match "xy".
    while (words >> w)
        if (w == flag) return true;
    return false;
}

std::vector<DumpLine> ParseDump(const std::string& text) {
    std::vector<DumpLine> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        DumpLine d;
        size_t i = line.find_first_not_of(' ');
        if (i == std::string::npos) continue;
        // Two spaces of indent per level, so six leading spaces give depth 3.
        d.depth = int(i / 2);
        size_t space = line.find(' ', i);
        d.kind = line.substr(i, space - i);
        // A line holding only a kind is kept with the default text, id and rectangle.
        if (space == std::string::npos) {
            out.push_back(d);
            continue;
        }
        i = space + 1;
        // Parts name their id before the text: button id=N "label" ...
        if (line.compare(i, 3, "id=") == 0) {
            // atoi stops at the first non-digit, so id=12 "OK" gives 12.
            d.id = std::atoi(line.c_str() + i + 3);
            space = line.find(' ', i);
            // A line that ends after its id is dropped, as is one with no quoted text.
            if (space == std::string::npos) continue;
            i = space + 1;
        }
        if (!Quoted(line, &i, &d.text)) continue;
        std::string tail = i < line.size() ? line.substr(i) : "";
        // The rectangle follows the text after one space. The tail " 10,20,80,24 default" gives
        // x=10, y=20, w=80 and h=24, and leaves " default" as rest.
        if (std::sscanf(tail.c_str(), " %d,%d,%d,%d", &d.x, &d.y, &d.w, &d.h) == 4) {
            d.hasRect = true;
            size_t after = tail.find(' ', 1);
            tail = after == std::string::npos ? "" : tail.substr(after);
        }
        d.rest = tail;
        size_t at = tail.find(" id=");
        // An id among the flags counts only when none came before the text.
        if (d.id < 0 && at != std::string::npos) d.id = std::atoi(tail.c_str() + at + 4);
        out.push_back(d);
    }
    return out;
}

const DumpLine* FindLine(const std::vector<DumpLine>& lines, const std::string& kind, int id) {
    for (const DumpLine& d : lines)
        if (d.kind == kind && (id < 0 || d.id == id)) return &d;
    return nullptr;
}

const DumpLine* FindText(const std::vector<DumpLine>& lines, const std::string& kind, const std::string& text) {
    for (const DumpLine& d : lines)
        if (d.kind == kind && d.text == text) return &d;
    return nullptr;
}

namespace {
constexpr int kIdNo = 7;  // the message box's "No"
}  // namespace

bool DumpMenuOf(const Home& home, const std::string& label, int* x, int* y, std::vector<DumpLine>* menu) {
    std::string bar = home.Path("bar.txt"), popup = home.Path("popup.txt");
    Child first;
    // The first dump supplies the coordinates the second script taps. A start failure or a nonzero
    // exit aborts, and || runs Wait only on a child that started.
    if (!Start(&first, {"--headless", "--script", home.Write("bar-script.txt", "dump " + bar + "\n")}, home.env,
               home.Path("err1.txt")) ||
        first.Wait().status != 0)
        return false;
    const std::vector<DumpLine> barLines = ParseDump(ReadFile(bar));
    const DumpLine* button = FindText(barLines, "button", label);
    if (!button) return false;
    *x = button->CentreX();
    *y = button->CentreY();
    Child second;
    if (!Start(&second, {"--headless", "--script", home.Write("popup-script.txt", Tap(*x, *y) + "dump " + popup + "\n")},
               home.env, home.Path("err2.txt")) ||
        second.Wait().status != 0)
        return false;
    *menu = ParseDump(ReadFile(popup));
    return true;
}

const GoMenu& FindGoMenu() {
    static GoMenu menu;
    static bool tried = false;
    // The statics cache the result for the whole process. tried is set before any run, so a
    // failure is not retried and later callers get found == false.
    if (tried) return menu;
    tried = true;
    Home home = MakeHome("find-go-menu");
    std::vector<DumpLine> popupLines;
    if (!DumpMenuOf(home, "Go", &menu.goX, &menu.goY, &popupLines)) return menu;
    const DumpLine* item = FindLine(popupLines, "item", 123);
    if (!item) return menu;
    menu.bookmarkX = item->CentreX();
    menu.bookmarkY = item->CentreY();
    // With lesson 1 bookmarked, choosing Bookmark asks before removing it.
    PresetRegistry(home, std::string("[HKEY_CURRENT_USER\\") + kSettingsKey + "]\n\"Bookmarks\"=hex:01,00,00,00\n");
    std::string box = home.Path("box.txt");
    // One script opens Go, chooses Bookmark and dumps the question box that follows.
    std::string script = Tap(menu.goX, menu.goY) + Tap(menu.bookmarkX, menu.bookmarkY) + "dump " + box + "\n";
    Child third;
    if (!Start(&third, {"--headless", "--script", home.Write("box-script.txt", script)}, home.env,
               home.Path("err3.txt")) ||
        third.Wait().status != 0)
        return menu;
    const std::vector<DumpLine> boxLines = ParseDump(ReadFile(box));
    // The box's buttons are listed with the upper-case kind BUTTON, unlike the menu bar's
    // "button".
    const DumpLine* no = FindLine(boxLines, "BUTTON", kIdNo);
    if (!no) return menu;
    menu.noX = no->CentreX();
    menu.noY = no->CentreY();
    menu.found = true;
    return menu;
}

// Tap(40, 12) gives "tap 40 12\n".
std::string Tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

namespace {

// The runs' files go when the tests are done (VELMORA_E2E_KEEP=1 keeps them).
struct RemoveTempDir : testing::Environment {
    void TearDown() override {
        if (getenv("VELMORA_E2E_KEEP")) return;
        std::error_code ec;
        std::filesystem::remove_all(TempDir(), ec);
    }
};
// Registered during static initialisation, so gtest calls TearDown after all tests; gtest takes
// ownership of the pointer.
const testing::Environment* const kRemoveTempDir = testing::AddGlobalTestEnvironment(new RemoveTempDir);

}  // namespace
