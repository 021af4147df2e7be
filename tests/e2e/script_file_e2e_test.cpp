// The script file as the real executable takes it: only a regular file of at most
// 1 MB is run; anything else stops the program with one line and exit code 2, at once
// (a FIFO no one writes, a device without end, a folder). And the clipboard verbs.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"

namespace {

int Lines(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ScriptFile, WhatIsNotAPlainFileOfAtMostOneMegabyteIsRefused) {
    std::string fifo = TempDir() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string big = WriteFile("big.txt", std::string((1 << 20) - 9, '#') + "\nsleep 0\n\n");  // 1 MB + 1
    struct Case {
        std::string path, why;
    } cases[] = {
        {TempDir(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {big, "is larger than 1 MB"},
        {TempDir() + "/missing.txt", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RunResult run = Velmora({"--script", c.path});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.path), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err, "velmora:"), 1) << run.err;
    }
    // Exactly 1 MB still runs.
    std::string full = WriteFile("full.txt", std::string((1 << 20) - 9, '#') + "\nsleep 0\n");
    RunResult run = Velmora({"--script", full});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(ScriptFile, ClipboardVerbsSetAndDumpTheText) {
    Home home = MakeHome("clip");
    std::string out = home.Path("clip.txt"), none = home.Path("none.txt");
    std::string script = home.Write("clip.txt.script", "clip dump " + none +
                                                           "\nclip set Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC  \n"
                                                           "clip dump " + out + "\n");
    RunResult run = Velmora({"--script", script}, home.env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(out), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC  ");
    EXPECT_EQ(ReadFile(none), "");
    EXPECT_EQ(access(none.c_str(), F_OK), 0);
}

}  // namespace
