// A close signal ends the layer's waits at once, also when it lands just before a
// wait begins: the headless `sleep`, the instance socket's poll, a whole loop.
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/instance/instance.h"
#include "platform/platform.h"
#include "platform/window/message.h"

namespace {

// The script's folder, also the runtime folder, so no socket lands in the user's.
struct Dir {
    std::string path;
    Dir() {
        char t[] = "/tmp/velmora-signal-XXXXXX";
        if (mkdtemp(t)) path = t;
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~Dir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

// The layer started on a script (signal handlers installed), with no single-instance
// socket, so only the signal can end a wait early.
void StartOn(const Dir& dir, const std::string& script) {
    ASSERT_FALSE(dir.path.empty());
    std::string path = dir.path + "/s.txt";
    std::ofstream(path) << script;
    std::string arg = "--script=" + path;
    char name[] = "velmora";
    char* argv[] = {name, arg.data(), nullptr};
    int argc = 2;
    ASSERT_EQ(PlatformInit(&argc, argv), PLATFORM_RUN);
    InstanceStop();
}

long MsSince(std::chrono::steady_clock::time_point start) {
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// The loop's code: runs until WM_QUIT.
void RunLoop() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
}

class SignalClose : public ::testing::Test {
protected:
    void TearDown() override {
        while (InputTakeSignalClose()) {
        }
        PlatformShutdown();
    }
};

// The signal comes before the wait starts, as when it lands between the loop's last
// look at the flag and the poll: the wait must not sleep its time out.
TEST_F(SignalClose, ASignalBeforeTheWaitEndsItAtOnce) {
    Dir dir;
    StartOn(dir, "");
    raise(SIGTERM);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(InstanceServe(60000));
    EXPECT_LT(MsSince(start), 20000);
    EXPECT_TRUE(InputTakeSignalClose());
    // Taken: the next wait is not cut short by a stale wake-up.
    EXPECT_FALSE(InputTakeSignalClose());
}

TEST_F(SignalClose, ASignalBeforeTheScriptsSleepEndsTheSleepAndClosesTheProgram) {
    Dir dir;
    StartOn(dir, "sleep 60000\n");
    raise(SIGTERM);
    auto start = std::chrono::steady_clock::now();
    // The backend's turn on its own, so the loop cannot take the flag first.
    EXPECT_TRUE(BackendWaitInput());
    EXPECT_LT(MsSince(start), 20000);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    // The close began: the topmost window is asked to close.
    EXPECT_TRUE(m.message == WM_CLOSE || m.message == WM_QUIT) << m.message;
}

// Signals from another thread at random moments while the script's lines before a long
// sleep run (they run in one turn, after the loop last looked for a close), many times:
// each run ends at once, never after the sleep.
TEST_F(SignalClose, SignalsAtRandomMomentsNeverWaitForTheSleep) {
    Dir dir;
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::string busy;
        for (int i = 0; i < 20; ++i) busy += "dump " + dir.path + "/d.txt\n";
        StartOn(dir, busy + "sleep 60000\n");
        int delayUs = (int)(random() % 2000);
        std::thread sender([delayUs] {
            auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
            while (std::chrono::steady_clock::now() < until) {
            }
            kill(getpid(), SIGTERM);
        });
        auto start = std::chrono::steady_clock::now();
        RunLoop();
        sender.join();
        ASSERT_LT(MsSince(start), 20000);
        while (InputTakeSignalClose()) {
        }
        PlatformShutdown();
    }
}

}  // namespace
