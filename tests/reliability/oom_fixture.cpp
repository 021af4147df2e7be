/*
 * Counts one operation's heap allocations, then reruns it once for each allocation with that
 * allocation failing. Each run starts the reader afresh from `settings_`, written as a registry
 * file, and runs `prepare` with every allocation granted. Message boxes and the quit code are
 * gathered into an `OomRun` for `check`. After `Stop`, the live-block count is compared with a
 * baseline taken after two warm-up runs, and the saved settings file is read back and validated.
 */
#include "tests/reliability/oom_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/window/msgbox.h"
#include "tools/monkey/monkey_run.h"

void OutOfMemoryTest::SetUp() {
    FrameWindowTest::SetUp();
    settings_.clear();
}

void OutOfMemoryTest::Restart() {
    std::filesystem::create_directories(folder_);
    // The file is rewritten on every restart, so whatever the previous run saved is discarded and
    // each run starts from the same values.
    std::ofstream(folder_ + "/registry.reg")
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n" << settings_;
    RegistryReset();
    RegistrySetFolder(folder_.c_str());
    Start();
}

void OutOfMemoryTest::ExpectValidSettings() {
    std::ifstream in(folder_ + "/registry.reg");
    std::stringstream text;
    text << in.rdbuf();
    std::string detail;
    // An empty result means the text is valid; on failure the checker's detail and the whole file
    // are printed.
    EXPECT_EQ(CheckSettingsText(text.str(), &detail), "") << detail << "\n" << text.str();
}

long OutOfMemoryTest::EveryAllocationFails(const std::function<void()>& prepare, const std::function<void()>& operate,
                                           const std::function<void(const OomRun&)>& check) {
    // A first run fills what the layer keeps for good (fonts, glyphs); a second counts.
    for (int round = 0; round < 2; ++round) {
        Restart();
        prepare();
        Stop();
    }
    const long live = HeapLiveBlocks();
    Restart();
    prepare();
    // Counting starts after `prepare`, so only `operate`'s allocations are numbered; with a count
    // of 3, the loop below fails the 1st, then the 2nd, then the 3rd.
    const long first = HeapAllocationCount();
    operate();
    const long count = HeapAllocationCount() - first;
    Stop();
    EXPECT_EQ(HeapLiveBlocks(), live) << "a leak without any failure";
    for (long n = 1; n <= count; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
        Restart();
        prepare();
        MessageBoxClearLog();
        // Reset to -1 so that a posted quit is seen as 0.
        quitCode_ = -1;
        OomRun run;
        run.n = n;
        const long before = HeapAllocationCount();
        HeapFailAfter((int)n);
        operate();
        // Failing is switched off before `Pump`, so the messages the operation posted are handled
        // with every allocation granted.
        HeapFailAfter(0);
        Pump();
        run.reached = HeapAllocationCount() - before >= n;
        int boxes = 0;
        const MessageBoxRecord* log = MessageBoxLog(&boxes);
        for (int i = 0; i < boxes; ++i) run.boxes.push_back(log[i].text);
        for (const std::u16string& b : run.boxes) run.exited = run.exited || b == kOutOfMemory;
        // The out-of-memory exit always ends with the quit message, and nothing else does.
        EXPECT_EQ(quitCode_, run.exited ? 0 : -1);
        check(run);
        Stop();
        EXPECT_EQ(HeapLiveBlocks(), live);
        ExpectValidSettings();
        // Stops at the first fatal failure, so one failing `ASSERT` in `check` is not repeated for
        // every later n.
        if (HasFatalFailure()) break;
    }
    return count;
}
