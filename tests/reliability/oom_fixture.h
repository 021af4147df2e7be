// Running out of memory at every allocation of one operation of the reader: the
// operation runs once to count its allocations, then once for each of them with that
// one failing, each time on a reader started afresh from the same settings file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/app/frame_window_fixture.h"

inline constexpr char16_t kOutOfMemory[] = u"There is not enough memory, aborting";

struct OomRun {
    long n = 0;              // the allocation that failed
    bool reached = false;    // the operation made an n-th allocation at all
    bool exited = false;     // the out-of-memory message was shown and the quit posted
    std::vector<std::u16string> boxes;  // the texts of the message boxes shown
};

class OutOfMemoryTest : public FrameWindowTest {
protected:
    void SetUp() override;
    // The settings file each run starts from: REGEDIT4 lines under the settings key.
    std::string settings_;
    // `prepare` runs after the start with every allocation granted; `operate` is the
    // operation whose allocations fail in turn; `check` sees each run before the reader
    // is closed. After each run the reader is closed; then every block is freed again
    // and the settings file reads whole with its values in range. Returns the number of
    // allocations the operation makes.
    long EveryAllocationFails(const std::function<void()>& prepare, const std::function<void()>& operate,
                              const std::function<void(const OomRun&)>& check);
    // The settings file: absent, or every line readable and every value in range.
    void ExpectValidSettings();
    void Restart();
};
