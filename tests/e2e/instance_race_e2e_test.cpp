// Readers started at the same moment, and a reader that stopped or died: one reader
// runs, the others end soon without running their scripts.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

std::string ReaderName(int i) {
    std::string name(1, 'r');
    return name += std::to_string(i);
}

// A start that finds the running reader's main window in front opens its Choose
// Section dialog and waits until that closes: Escape once a second closes it.
std::string DumpScript(const Home& home, const std::string& name, int sleepMs, int escapes = 0) {
    std::string script = "dump ";
    script += home.Path(name + ".dump");
    for (int i = 0; i < escapes; ++i) script += "\nsleep 1000\nkey ESCAPE";
    script += "\nsleep ";
    script += std::to_string(sleepMs);
    script += "\n";
    return home.Write(name + ".script", script);
}

TEST(InstanceRace, OfTwentyReadersStartedAtOnceOneRuns) {
    constexpr int kReaders = 20;
    Home home = MakeHome("race");
    std::vector<std::unique_ptr<Child>> readers;
    for (int i = 0; i < kReaders; ++i) {
        std::string name = ReaderName(i);
        readers.push_back(std::make_unique<Child>());
        ASSERT_TRUE(Start(readers.back().get(), {"--headless", "--script", DumpScript(home, name, 60000, 30)}, home.env,
                          home.Path(name + ".err")));
    }
    // Every reader but one ends by itself; the one left is the one that ran.
    int running = -1, ended = 0;
    for (int64_t end = NowMs() + 60000; ended < kReaders - 1 && NowMs() < end; usleep(20000)) {
        ended = 0;
        for (int i = 0; i < kReaders; ++i) {
            if (!readers[i]->Running()) ++ended;
            else running = i;
        }
    }
    ASSERT_EQ(ended, kReaders - 1);
    ASSERT_TRUE(readers[running]->Running());
    for (int i = 0; i < kReaders; ++i) {
        std::string name = ReaderName(i);
        if (i == running) {
            EXPECT_TRUE(WaitForFile(home.Path(name + ".dump"), 30000)) << ReadFile(home.Path(name + ".err"));
            continue;
        }
        RunResult run = readers[i]->Wait(1000);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(home.Path(name + ".dump"))) << name << " ran as a second reader";
    }
    readers[running]->Signal(SIGTERM);
    RunResult run = readers[running]->Wait(10000);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Settings(home)["lesson"].dword, 1u);
}

// A stopped reader (SIGSTOP) still runs: a start ends after a short wait, without a
// window of its own. Once that reader is dead, the next start runs at once.
TEST(InstanceRace, AStoppedReaderHoldsItsPlaceAndADeadOneDoesNot) {
    Home home = MakeHome("stopped");
    Child first;
    ASSERT_TRUE(Start(&first, {"--headless", "--script", DumpScript(home, "first", 60000)}, home.env,
                      home.Path("first.err")));
    ASSERT_TRUE(WaitForFile(home.Path("first.dump"), 30000)) << ReadFile(home.Path("first.err"));
    first.Signal(SIGSTOP);

    Child second;
    int64_t start = NowMs();
    ASSERT_TRUE(Start(&second, {"--headless", "--script", DumpScript(home, "second", 0)}, home.env,
                      home.Path("second.err")));
    RunResult run = second.Wait(15000);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(NowMs() - start, 10000) << "the start hung on the stopped reader";
    EXPECT_FALSE(std::filesystem::exists(home.Path("second.dump"))) << "a second reader ran";

    first.Signal(SIGKILL);
    first.Wait(5000);
    Child third;
    start = NowMs();
    ASSERT_TRUE(Start(&third, {"--headless", "--script", DumpScript(home, "third", 0)}, home.env,
                      home.Path("third.err")));
    run = third.Wait(15000);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(home.Path("third.dump"))) << "the dead reader kept the next from running";
    EXPECT_TRUE(std::filesystem::is_empty(home.InstanceFolder()));
}

}  // namespace
