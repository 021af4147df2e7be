// The monkey's own parts: what it generates, how it judges a run and how it shrinks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/backend/headless/script.h"
#include "tools/monkey/monkey_run.h"
#include "tools/monkey/monkey_script.h"
#include "tools/monkey/monkey_shrink.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the Xs of the local buffer, and the returned name is copied into the
// std::string before the buffer goes out of scope.
std::string TempFolder() {
    char tmpl[] = "/tmp/velmora-monkey-test-XXXXXX";
    return mkdtemp(tmpl);
}

// The start of a settings file: the export header, the program's key and two values. The tests
// append further value lines after it. The fake readers below also paste it inside a single-quoted
// shell string.
const char kSettingsHead[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n"
                             "\"Program Path\"=\"/usr/bin/velmora\"\n\"Flags\"=dword:d1140040\n";

}  // namespace

TEST(MonkeyScript, EveryGeneratedLineIsOneTheReaderAccepts) {
    // A line the reader refused would stop the run with exit code 2 before any input,
    // and a bad preset would be kept aside as damaged: both would hide real faults.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        // 400 is the requested size; the test asserts only that at least that many lines come
        // back.
        MonkeyCase c = GenerateMonkeyCase(seed, 400);
        ASSERT_GE(c.lines.size(), 400u);
        // Walks the arguments in pairs, stopping one short of the end so args[i + 1] exists. Only
        // --screen values are checked, for a WxH of 16 to 16384 on each side.
        for (size_t i = 0; i + 1 < c.args.size(); ++i) {
            int w = 0, h = 0;
            if (c.args[i] == "--screen") {
                ASSERT_EQ(std::sscanf(c.args[i + 1].c_str(), "%dx%d", &w, &h), 2);
                EXPECT_TRUE(w >= 16 && h >= 16 && w <= 16384 && h <= 16384) << c.args[i + 1];
            }
        }
        for (size_t i = 0; i < c.lines.size(); ++i) {
            ScriptCommand cmd;
            // The buffer starts empty, so a failed parse without a message prints nothing after
            // the colon.
            char error[160] = "";
            ASSERT_TRUE(ScriptParseLine(c.lines[i].data(), c.lines[i].size(), &cmd, error, sizeof error))
                << c.lines[i] << ": " << error;
            ASSERT_NE(cmd.op, SCRIPT_NONE) << c.lines[i];
            // Any close line must be the last line, since input after it would never be sent.
            if (cmd.op == SCRIPT_CLOSE) {
                EXPECT_EQ(i + 1, c.lines.size());  // only at the end
            }
        }
        // A case may come without a preset, in which case there is nothing to check.
        if (!c.registry.empty()) {
            // Every line of the preset is one the reader takes (the values themselves
            // may be ones it must hold in range).
            std::string detail;
            std::string kind = CheckSettingsText(c.registry, &detail);
            EXPECT_TRUE(kind != "settings damaged" && kind != "settings unreadable") << detail << "\n" << c.registry;
        }
    }
}

TEST(MonkeyScript, ASeedGivesTheSameCaseEveryTime) {
    // The same seed must reproduce the lines, args and preset, and a neighbouring seed must give
    // other lines, so the output depends on the seed.
    MonkeyCase a = GenerateMonkeyCase(77, 300), b = GenerateMonkeyCase(77, 300), other = GenerateMonkeyCase(78, 300);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.args, b.args);
    EXPECT_EQ(a.registry, b.registry);
    EXPECT_NE(a.lines, other.lines);
}

TEST(MonkeyScript, TheMixReachesEveryKindOfInput) {
    std::string all;
    // Joins the scripts of 20 seeds; a single seed need not produce every kind of input.
    for (uint64_t seed = 1; seed <= 20; ++seed) all += MonkeyScriptText(GenerateMonkeyCase(seed, 500).lines);
    // A newline is added in front of all before searching, so a verb on the first line still
    // matches its "\n" prefix. "\nclose\n" matches only if the close line is itself followed by a
    // line break.
    for (const char* verb : {"\ntap ", "\ndown ", "\nmove ", "\nup ", "\nkey ", "\nkey ctrl+", "\nkey shift+", "\ntype ",
                             "\nwheel ", "\nresize 1 ", "\nfocus off", "\nfocus on", "\nclip set ", "\nsleep ",
                             "\nclose\n"})
        EXPECT_NE(("\n" + all).find(verb), std::string::npos) << verb;
}

TEST(MonkeyShrink, FindsTheFewLinesAFaultNeeds) {
    std::vector<std::string> lines;
    // 300 distinct lines, so the expected result of each shrink can be named line by line.
    for (int i = 0; i < 300; ++i) lines.push_back("line " + std::to_string(i));
    auto has = [](const std::vector<std::string>& l, const std::string& s) {
        return std::find(l.begin(), l.end(), s) != l.end();
    };
    // Each predicate reports a failure when the lines a fault needs are present. The expected
    // result is the smallest such list, kept in its original order.
    struct Case {
        const char* name;
        std::function<bool(const std::vector<std::string>&)> fails;
        std::vector<std::string> expected;
    } cases[] = {
        {"one line", [&](const auto& l) { return has(l, "line 150"); }, {"line 150"}},
        {"two lines far apart", [&](const auto& l) { return has(l, "line 3") && has(l, "line 297"); },
         {"line 3", "line 297"}},
        {"three lines in order",
         [&](const auto& l) {
             // The third case also needs the order kept, so a shrink that reordered lines would
             // lose the failure.
             auto a = std::find(l.begin(), l.end(), "line 10"), b = std::find(l.begin(), l.end(), "line 11"),
                  c = std::find(l.begin(), l.end(), "line 200");
             return a != l.end() && b != l.end() && c != l.end() && a < b && b < c;
         },
         {"line 10", "line 11", "line 200"}},
        {"the start alone", [](const auto&) { return true; }, {}},
    };
    // A predicate that always fails shrinks to the empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // 10000 is the budget of predicate runs. runs reports how many were used, and 300 lines
        // must shrink in fewer than 400.
        EXPECT_EQ(ShrinkLines(lines, c.fails, 10000, &runs), c.expected);
        EXPECT_LT(runs, 400);
    }
    // Out of tries, the shrink still returns a script that fails.
    int runs = 0;
    // With only 3 runs, the whole budget is spent and the result need not be minimal, but it still
    // holds both lines the failure needs.
    std::vector<std::string> partial =
        ShrinkLines(lines, [&](const auto& l) { return has(l, "line 1") && has(l, "line 299"); }, 3, &runs);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(has(partial, "line 1") && has(partial, "line 299"));
}

// Each case is the common head plus its value lines. An empty kind means the file is good;
// otherwise the kind names the first value found wrong.
TEST(MonkeyChecks, SettingsFilesAreJudgedByTheirValues) {
    struct Case {
        const char* values;
        const char* kind;  // "" for a good file
    } cases[] = {
        {"\"Lesson\"=dword:00000083\n\"LastPosition\"=dword:0000ffff\n\"Bookmarks\"=hex:07,00,03,00,00,00\n", ""},
        {"\"Lesson\"=\"12\"\n\"FontName\"=\"Tahoma\"\n\"SearchString\"=hex:69,72,6f,6e,00\n", ""},
        {"\"FontSize\"=dword:ffffffec\n\"FontAsciiBase\"=dword:000005d0\n\"Bookmarks\"=hex:00,00\n", ""},
        {"\"Lesson\"=dword:00000000\n", "settings Lesson"},
        {"\"Lesson\"=dword:00000084\n", "settings Lesson"},
        {"\"Lesson\"=\"x\"\n", "settings Lesson"},
        {"\"LastPosition\"=dword:00010000\n", "settings LastPosition"},
        {"\"FontSize\"=dword:40000000\n", "settings FontSize"},
        {"\"FontName\"=\"abcdefghijklmnopqrstuvwxyzabcdefg\"\n", "settings FontName"},
        {"\"SearchString\"=hex:69,00,6f,00\n", "settings SearchString"},
        {"\"SearchString\"=hex:69,72\n", "settings SearchString"},
        // The final 0 of a list of 65,536 lost to a 16-bit count looks like this.
        {"\"Bookmarks\"=hex:05,00\n", "settings Bookmarks"},
        {"\"Bookmarks\"=hex:05,00,05,00,00,00\n", "settings Bookmarks"},
        {"\"Bookmarks\"=hex:00,02,00,00\n", "settings Bookmarks"},
        {"\"Bookmarks\"=hex:05,00,00\n", "settings Bookmarks"},
        {"\"Flags\"=hex:40,00\n", "settings Flags"},
        {"\"Lesson\"=dword:zz\n", "settings damaged"},
    };
    // The detail text is printed only when a case fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        std::string detail;
        EXPECT_EQ(CheckSettingsText(kSettingsHead + std::string(c.values), &detail), c.kind) << detail;
    }
    std::string detail;
    // The whole-file cases: no export header gives unreadable, a missing program key gives
    // missing, and a key without Flags gives settings Flags.
    EXPECT_EQ(CheckSettingsText("not a registry file", &detail), "settings unreadable");
    EXPECT_EQ(CheckSettingsText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n", &detail), "settings missing");
    EXPECT_EQ(CheckSettingsText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n"
                                "\"Program Path\"=\"/v\"\n",
                                &detail),
              "settings Flags");
}

TEST(MonkeyChecks, SanitizerReportsAreNamedByKindAndPlace) {
    struct Case {
        const char* err;
        const char* kind;
    } cases[] = {
        {"velmora: a note\n", ""},
        {"==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n", "asan heap-use-after-free"},
        {"AddressSanitizer:DEADLYSIGNAL\n==1==ERROR: AddressSanitizer: stack-overflow on address\n",
         "asan stack-overflow"},
        {"==1==ERROR: LeakSanitizer: detected memory leaks\n", "lsan leak"},
        {"==1==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1 at pc 0x2\n"
         "READ of size 4 at 0x1 thread T0\n"
         "    #0 0x5 in __interceptor_memcpy ../../asan_interceptors.cpp:1\n"
         "    #1 0x6 in IndexAtX ../../platform/controls/edit.cpp:217\n"
         "    #2 0x7 in HitTest ../../platform/controls/edit.cpp:426\n",
         "asan heap-buffer-overflow in IndexAtX"},
        {"==1==ERROR: LeakSanitizer: detected memory leaks\n\nDirect leak of 8 byte(s) in 1 object(s) allocated from:\n"
         "    #0 0x5 in malloc asan_malloc_linux.cpp:69\n"
         "    #1 0x6 in LocalAlloc(unsigned int, unsigned long) ../../platform/heap.cpp:30\n"
         "    #2 0x7 in LoadSettings() ../../app/settings_lifecycle.cpp:40\n",
         "lsan leak from LoadSettings"},
        {"x\n/work/app/main_window.cpp:120:17: runtime error: signed integer overflow\n",
         "ubsan main_window.cpp:120"},
    };
    // In these cases the kind comes from the ERROR line or the UBSan file:line. The place comes
    // from the first frame past the memcpy interceptor, malloc and LocalAlloc.
    for (const Case& c : cases) EXPECT_EQ(SanitizerKind(c.err), c.kind) << c.err;
}

TEST(MonkeyChecks, FilesLeftBehindAreFound) {
    // A fake home with the config, run and tmp folders that CheckLeftovers looks in.
    const std::string home = TempFolder();
    for (const char* sub : {"/config/velmora", "/run/velmora", "/tmp"}) fs::create_directories(home + sub);
    // registry.reg and registry.lock are expected to stay and must not count as leftovers.
    std::ofstream(home + "/config/velmora/registry.reg") << "x";
    std::ofstream(home + "/config/velmora/registry.lock") << "";
    std::string detail;
    EXPECT_EQ(CheckLeftovers(home, &detail), "");
    struct Case {
        const char* path;
        const char* kind;
    } cases[] = {
        {"/run/velmora/instance-4242.sock", "leftover instance socket"},
        {"/run/velmora/instance.lock", "leftover instance.lock"},
        {"/config/velmora/registry.reg.tmp", "leftover registry.reg.tmp"},
        {"/tmp/fileXYZ", "leftover fileXYZ"},
    };
    for (const Case& c : cases) {
        // Each file is made alone, checked and removed, so every case starts from the clean home
        // checked above.
        std::ofstream(home + c.path) << "";
        EXPECT_EQ(CheckLeftovers(home, &detail), c.kind) << c.path;
        fs::remove(home + c.path);
    }
    fs::remove_all(home);
}

TEST(MonkeyRun, CrashesHangsAndExitCodesAreCaught) {
    // Stand-ins for the reader, each failing one way; the watchdog is kept short.
    const std::string dir = TempFolder();
    // Fake readers, each a shell script that fails in one way. The passing ones write SETTINGS as
    // registry.reg under XDG_CONFIG_HOME.
    struct Case {
        const char* body;
        const char* kind;
    } cases[] = {
        {"mkdir -p \"$XDG_CONFIG_HOME/velmora\"\nprintf '%s' \"$SETTINGS\" > \"$XDG_CONFIG_HOME/velmora/registry.reg\"\n",
         ""},
        {"kill -SEGV $$\n", "signal 11"},
        {"exec sleep 30\n", "hang"},
        {"exit 3\n", "exit 3"},
        {"echo '==9==ERROR: AddressSanitizer: SEGV on unknown address' >&2\nexit 1\n", "asan SEGV"},
        {"exit 0\n", "settings missing"},
        {"mkdir -p \"$XDG_CONFIG_HOME/velmora\"\nprintf '%s' \"$SETTINGS\" > \"$XDG_CONFIG_HOME/velmora/registry.reg\"\n"
         "touch \"$TMPDIR/left\"\n",
         "leftover left"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string exe = dir + "/fake" + std::to_string(n++) + ".sh";
        // SETTINGS takes kSettingsHead inside single quotes, which its text must not contain.
        std::ofstream(exe) << "#!/bin/sh\nSETTINGS='" << kSettingsHead << "'\n" << c.body;
        chmod(exe.c_str(), 0755);
        MonkeyOptions opt;
        opt.exe = exe;
        // A 1000 ms watchdog, so the sleep 30 case comes back as a hang instead of holding up the
        // test.
        opt.timeoutMs = 1000;
        MonkeyCase mc;
        mc.args = {"--headless"};
        mc.lines = {"tap 1 1", "sleep 1"};
        MonkeyVerdict v = RunMonkeyCase(opt, mc, mc.lines, dir + "/home");
        EXPECT_EQ(v.kind, c.kind) << v.detail;
        // A verdict is ok exactly when it names no kind.
        EXPECT_EQ(v.ok, !*c.kind);
    }
    fs::remove_all(dir);
}
