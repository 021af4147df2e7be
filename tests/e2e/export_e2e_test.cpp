// velmora --export: every lesson as the text Copy puts on the clipboard (with LF line
// ends), the table of contents, the errors, a full disk, and a run beside a running
// reader, all without a display.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/child_process.h"
#include "file_menu_fixture.h"

namespace {

struct Output {
    int status = -1;
    std::string out, err;
};

// velmora with the arguments, its standard output to `stdoutPath` (a file of the home
// unless given).
Output Export(const Home& home, std::vector<std::string> args, std::string stdoutPath = "") {
    // Defaults to a file in the home, so repeated exports in one case reuse the same paths.
    if (stdoutPath.empty()) stdoutPath = home.Path("export.out");
    std::string errPath = home.Path("export.err");
    args.insert(args.begin(), VelmoraPath());
    Output o;
    o.status = RunProcess(args, {.env = home.env, .stdoutPath = stdoutPath, .stderrPath = errPath});
    // Reading /dev/full returns zeros without end, so that output is never read back.
    if (stdoutPath != "/dev/full") o.out = ReadFile(stdoutPath);
    o.err = ReadFile(errPath);
    return o;
}

// Removes a CR only directly before an LF, so "a\r\nb\r" becomes "a\nb\r".
std::string WithoutCr(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

TEST(ExportE2E, EveryLessonIsTheTextCopyPutsOnTheClipboard) {
    const FileMenu& m = FindFileMenu();
    ASSERT_TRUE(m.found) << "the File menu's positions could not be found";
    Home home = MakeHome("export-all");
    std::string script;
    for (int n = 1; n <= 131; ++n)
        script += m.Choose(kCmdCopyItem) + "clip dump " + home.Path("copy" + std::to_string(n) + ".txt") + "\nkey RIGHT\n";
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s.txt", script)}, home.env, home.Path("err.txt")));
    // Allows 120 s instead of the default 30 s, since this one run walks every lesson.
    RunResult run = reader.Wait(120000);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int n = 1; n <= 131; ++n) {
        std::string copied = ReadFile(home.Path("copy" + std::to_string(n) + ".txt"));
        ASSERT_FALSE(copied.empty()) << "lesson " << n;
        Output o = Export(home, {"--export", std::to_string(n)});
        EXPECT_EQ(o.status, 0) << "lesson " << n << ": " << o.err;
        EXPECT_EQ(o.err, "") << "lesson " << n;
        // With EXPECT_TRUE, a mismatch prints only the lesson number, not both whole texts.
        EXPECT_TRUE(o.out == WithoutCr(copied)) << "lesson " << n << " differs from its Copy";
    }
}

TEST(ExportE2E, TheIndexIsOneIndentedLineARecordWithTheLessonNumbers) {
    Home home = MakeHome("export-index");
    Output o = Export(home, {"--export", "index"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    std::set<int> lessons;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
        size_t indent = line.find_first_not_of(' ');
        ASSERT_NE(indent, std::string::npos) << "a blank line";
        EXPECT_EQ(indent % 2, 0u) << line;
        // After the indent, a leading digit marks a lesson line, and stoi reads the number before
        // the title.
        if (isdigit((unsigned char)line[indent])) lessons.insert(std::stoi(line.substr(indent)));
    }
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "Introduction");
    EXPECT_EQ(all[1], "  1 Welcome");
    // The set counts each number once, so 131 distinct numbers with a minimum of 1 and a maximum
    // of 131 means none is missing.
    EXPECT_EQ(lessons.size(), 131u);
    EXPECT_EQ(*lessons.begin(), 1);
    EXPECT_EQ(*lessons.rbegin(), 131);
    EXPECT_EQ(o.out.back(), '\n');
}

TEST(ExportE2E, WhatCannotBeExportedIsOneLineOnStderr) {
    Home home = MakeHome("export-errors");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Out-of-range or malformed numbers exit with 1, and a missing or empty argument exits with 2.
    const Case cases[] = {
        {{"--export", "0"}, 1},  {{"--export", "132"}, 1},  {{"--export", "abc"}, 1}, {{"--export", "-3"}, 1},
        {{"--export", "12x"}, 1}, {{"--export", "+5"}, 1},  {{"--export", "99999999999999999999"}, 1},
        {{"--export"}, 2},       {{"--export="}, 2},
    };
    for (const Case& c : cases) {
        Output o = Export(home, c.args);
        std::string what = c.args.back();
        EXPECT_EQ(o.status, c.status) << what;
        EXPECT_EQ(o.out, "") << what;
        EXPECT_EQ(o.err.rfind("velmora: ", 0), 0u) << what << ": " << o.err;
        // Exactly one newline means the message is a single line.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << what << ": " << o.err;
    }
    Output o = Export(home, {"--export=7"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("Isotopes\n", 0), 0u);
    // A write that fails is not a success.
    Output full = Export(home, {"--export", "1"}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write"), std::string::npos) << full.err;
    Output help = Export(home, {"--help"});
    EXPECT_NE(help.out.find("--export N|index"), std::string::npos) << help.out;
}

TEST(ExportE2E, RunsBesideARunningReader) {
    Home home = MakeHome("export-beside");
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s.txt", "sleep 1500\n")}, home.env,
                      home.Path("err.txt")));
    // Running once it listens for later starts.
    bool listening = false;
    // Polls the instance folder every 10 ms, for up to 10 s, for a .sock file; ec keeps a folder
    // that does not exist yet from throwing.
    for (int64_t end = NowMs() + 10000; NowMs() < end && !listening; usleep(10000)) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(home.InstanceFolder(), ec))
            listening |= e.path().extension() == ".sock";
    }
    ASSERT_TRUE(listening);
    Output o = Export(home, {"--export", "39"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("Iron\n\nThe metal of civilisation", 0), 0u) << o.out.substr(0, 80);
    // The export must neither end nor disturb the reader, which then exits with 0 after its sleep.
    EXPECT_TRUE(reader.Running()) << "the reader is left alone";
    EXPECT_EQ(reader.Wait().status, 0);
}

}  // namespace
