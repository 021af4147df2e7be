// The monkey's cases: from a seed, a command line, a settings file to start from and a
// script of random input, the same for the same seed on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MonkeyCase {
    uint64_t seed = 0;
    std::vector<std::string> args;  // after the program's name, without --script
    std::string registry;           // registry.reg to start from; empty: a first start
    std::vector<std::string> lines; // the script, one command a line
    int screenW = 480, screenH = 640;
};

// A case of `events` script lines (and perhaps a closing `close`). The files the
// script writes (dumps) are named relative to the folder the program runs in.
MonkeyCase GenerateMonkeyCase(uint64_t seed, int events);

// The script as a file's text, one line each with a newline.
std::string MonkeyScriptText(const std::vector<std::string>& lines);
// Milliseconds the script asks the program to sleep in all.
long MonkeySleepTotal(const std::vector<std::string>& lines);
