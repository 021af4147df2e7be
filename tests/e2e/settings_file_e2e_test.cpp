// The settings file as the reader meets it: a damaged line, a folder it cannot save
// in, and a kill in the middle of the exit save.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "e2e_fixture.h"

namespace {

const std::string kSettingsSection = std::string("[HKEY_CURRENT_USER\\") + kSettingsKey + "]\n";

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

RunResult RunScript(const Home& home, const std::string& script) {
    Child reader;
    if (!Start(&reader, {"--headless", "--script", home.Write("s.txt", script)}, home.env, home.Path("err.txt")))
        return RunResult{};
    return reader.Wait();
}

// One line the reader cannot take costs that line only: the lesson, position and
// bookmarks around it come back, the line is named on stderr, and the file as it was
// is kept aside before the exit save replaces it. A second damaged file keeps its
// copy beside the first.
TEST(SettingsFile, ABadLineCostsOnlyItself) {
    Home home = MakeHome("bad-line");
    const std::string first = "REGEDIT4\n\n" + kSettingsSection +
                              "\"Lesson\"=dword:00000005\n"
                              "\"FontSize\"=dword:zz\n"
                              "\"LastPosition\"=dword:00000003\n"
                              "\"Bookmarks\"=hex:05,00,09,00,00,00\n";
    std::filesystem::create_directories(home.config + "/velmora");
    home.Write("config/velmora/registry.reg", first);
    RunResult run = RunScript(home, "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, home.Registry() + ":5: bad dword"), 1) << run.err;
    auto values = Settings(home);
    EXPECT_EQ(values["lesson"].dword, 5u);
    EXPECT_EQ(values["lastposition"].dword, 3u);
    EXPECT_EQ(values["bookmarks"].bytes, (std::vector<uint8_t>{5, 0, 9, 0, 0, 0}));
    EXPECT_FALSE(values.count("fontsize"));
    EXPECT_EQ(ReadFile(home.Registry() + ".bad"), first);

    const std::string second = "REGEDIT4\n\n" + kSettingsSection + "\"Lesson\"=dword:00000007\nnonsense\n";
    home.Write("config/velmora/registry.reg", second);
    run = RunScript(home, "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Settings(home)["lesson"].dword, 7u);
    EXPECT_EQ(ReadFile(home.Registry() + ".bad"), first);
    EXPECT_EQ(ReadFile(home.Registry() + ".bad.1"), second);
}

// Where the settings cannot be saved, the reader says so once and runs as usual.
TEST(SettingsFile, AFolderInTheWayIsReportedOnceAndTheReaderRuns) {
    for (const char* blocker : {"registry.lock", "registry.reg.tmp"}) {
        SCOPED_TRACE(blocker);
        Home home = MakeHome("blocked");
        PresetRegistry(home, kSettingsSection + "\"Lesson\"=dword:00000004\n");
        std::filesystem::create_directories(home.config + "/velmora/" + blocker);
        std::string dump = home.Path("dump.txt");
        RunResult run = RunScript(home, "key RIGHT\ndump " + dump + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(dump));
        EXPECT_EQ(Count(run.err, "velmora:"), 1) << run.err;
        EXPECT_EQ(Count(run.err, "settings not saved"), 1) << run.err;
        EXPECT_EQ(Count(run.err, blocker), 1) << run.err;
        EXPECT_EQ(Settings(home)["lesson"].dword, 4u) << "nothing was saved";
    }
}

// The exit save killed at random moments: "Lesson" and "LastPosition" are always
// from the same run, never the new lesson with the old position or the other way.
TEST(SettingsFile, AKillDuringTheExitSaveKeepsLessonAndPositionTogether) {
    std::mt19937 rng(1606);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int kept = 0, saved = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Home home = MakeHome("kill-save");
        PresetRegistry(home, kSettingsSection + "\"Lesson\"=dword:00000005\n\"LastPosition\"=dword:00000000\n");
        std::string mark = home.Path("mark.txt");
        Child reader;
        ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s.txt", "key RIGHT\nkey NEXT\ndump " + mark + "\nsleep 20000\n")},
                          home.env, home.Path("err.txt")));
        ASSERT_TRUE(WaitForFile(mark, 30000)) << ReadFile(home.Path("err.txt"));
        reader.Signal(SIGTERM);
        usleep(useconds_t(delayUs(rng)));
        reader.Signal(SIGKILL);
        reader.Wait(10000);
        auto values = Settings(home);
        uint32_t lesson = values["lesson"].dword, position = values["lastposition"].dword;
        if (lesson == 5) {
            EXPECT_EQ(position, 0u) << "a new position with the old lesson";
            ++kept;
        } else {
            EXPECT_EQ(lesson, 6u);
            EXPECT_GT(position, 0u) << "the new lesson with the old position";
            ++saved;
        }
    }
    RecordProperty("kills_before_the_save", kept);
    RecordProperty("kills_after_the_save", saved);
}

}  // namespace
