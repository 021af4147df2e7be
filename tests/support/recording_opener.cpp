/*
 * Sets up a recording URL opener: a shell script in a fresh temporary folder, named in
 * VELMORA_URL_OPENER for the program under test. Each run writes its arguments to a dot file named
 * by its pid, then renames it. OpenerCalls therefore reads only complete calls. WaitForOpenerCalls
 * polls OpenerCalls, and ClearOpenerCalls empties the folder between steps.
 */
#include "tests/support/recording_opener.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

RecordingOpener MakeRecordingOpener(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the Xs in tmpl in place, so the paths built next use the real folder name.
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    RecordingOpener o{tmpl, tmpl + "/calls", tmpl + "/opener"};
    mkdir(o.calls.c_str(), 0700);
    // printf '%s\0' ends each argument with a NUL, so arguments with spaces or newlines stay
    // apart. The mv inside one folder makes the finished file appear at once.
    std::ofstream(o.script) << "#!/bin/sh\n"
                               "calls=\"$(dirname \"$0\")/calls\"\n"
                               "printf '%s\\0' \"$@\" > \"$calls/.$$\" && mv \"$calls/.$$\" \"$calls/$$\"\n";
    chmod(o.script.c_str(), 0700);
    // Overwrites any earlier value, so the last opener made is the one in effect.
    setenv("VELMORA_URL_OPENER", o.script.c_str(), 1);
    return o;
}

std::vector<std::string> OpenerCalls(const RecordingOpener& o) {
    std::vector<std::string> out;
    DIR* d = opendir(o.calls.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        // Dot files are calls still being written.
        if (e->d_name[0] == '.') continue;
        std::ifstream f(o.calls + "/" + e->d_name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        out.push_back(s.str());
    }
    closedir(d);
    return out;
}

std::vector<std::string> WaitForOpenerCalls(const RecordingOpener& o, size_t n, int (*running)()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> calls;
    while (std::chrono::steady_clock::now() < end) {
        calls = OpenerCalls(o);
        // Stops early only when enough calls are recorded and, if a counter is given, no opener is
        // still running.
        if (calls.size() >= n && (!running || running() == 0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return calls;
}

void ClearOpenerCalls(const RecordingOpener& o) {
    // Makes up to 100 passes, because calls can land while others are being removed. It stops at
    // the first pass that finds nothing.
    for (int i = 0; i < 100; ++i) {
        DIR* d = opendir(o.calls.c_str());
        if (!d) return;
        bool any = false;
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name) == "." || std::string(e->d_name) == "..") continue;
            std::remove((o.calls + "/" + e->d_name).c_str());
            any = true;
        }
        closedir(d);
        if (!any) return;
    }
}
