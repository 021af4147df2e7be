// A URL opener for tests: a script that records each call's arguments, each followed
// by a NUL, in a file of its own (calls/<its pid>), written whole before it appears.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct RecordingOpener {
    std::string dir, calls, script;
};

// Writes the script in a new folder /tmp/<prefix>-XXXXXX and names it in
// VELMORA_URL_OPENER of this process. The test fails when the folder cannot be made.
RecordingOpener MakeRecordingOpener(const std::string& prefix);

// The recorded calls so far, in no particular order.
std::vector<std::string> OpenerCalls(const RecordingOpener& opener);

// The calls once `n` are recorded and `running` (when given) counts no opener still
// running; what is there after 20 s otherwise.
std::vector<std::string> WaitForOpenerCalls(const RecordingOpener& opener, size_t n, int (*running)() = nullptr);

// Removes the recorded calls, including ones still landing.
void ClearOpenerCalls(const RecordingOpener& opener);
