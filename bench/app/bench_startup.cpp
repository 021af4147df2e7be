// Whole processes, on the CPU time they used (user and system, from wait4):
//   the reader started headless on its lesson, painting it and closing the orderly
//   way, against a minimal program that only brings up fontconfig and FreeType and
//   draws one line (baseline_text), run side by side in rounds;
//   the reader's peak resident memory over a script of 50 resizes up to 1024 x 768.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"

extern char** environ;

namespace {

struct Run {
    double cpuSeconds;
    long maxRssKb;
};

bool Spawn(const std::vector<std::string>& args, Run* run) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    run->cpuSeconds = (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double)usage.ru_stime.tv_sec +
                      usage.ru_stime.tv_usec * 1e-6;
    run->maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string build = argc > 1 ? argv[1] : VELMORA_BINARY_DIR;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    std::string reader = build + "/velmora";
    std::string baseline = build + "/bench/app/baseline_text";

    // A private settings and runtime folder, so no other reader is found and the
    // user's settings stay untouched. One warm-up run writes the settings; every timed
    // run then starts as a reader does on most days: on the lesson it left.
    std::string folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder + "/config");
    std::filesystem::create_directories(folder + "/run");
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    std::string empty = folder + "/empty.script", sweep = folder + "/sweep.script";
    std::string sizes;
    for (int i = 1; i <= 50; ++i)
        sizes += "resize " + std::to_string(240 + (1024 - 240) * i / 50) + " " +
                 std::to_string(320 + (768 - 320) * i / 50) + "\n";
    if (!WriteText(empty, "# start, paint, close\n") || !WriteText(sweep, sizes)) return 1;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "bench_startup: %s\n", what);
        std::filesystem::remove_all(folder);
        return 1;
    };

    Run warm;
    if (!Spawn({reader, "--headless", "--script", empty}, &warm)) return fail("the reader did not run");
    std::vector<double> readerTimes, baselineTimes, ratios;
    for (int i = 0; i < rounds; ++i) {
        Run r, b;
        if (!Spawn({reader, "--headless", "--script", empty}, &r) || !Spawn({baseline}, &b)) return fail("a run failed");
        readerTimes.push_back(r.cpuSeconds);
        baselineTimes.push_back(b.cpuSeconds);
        if (b.cpuSeconds > 0) ratios.push_back(r.cpuSeconds / b.cpuSeconds);
    }
    bench::Comparison start{bench::Median(readerTimes), bench::Median(baselineTimes), bench::Median(ratios)};
    bench::PrintRatio("start-up to first paint and close vs fontconfig, FreeType and one line", start, 0);

    long peakKb = 0;
    for (int i = 0; i < 3; ++i) {
        Run r;
        if (!Spawn({reader, "--headless", "--script", sweep}, &r)) return fail("the resize sweep failed");
        peakKb = std::max(peakKb, r.maxRssKb);
    }
    std::printf("peak memory over 50 resizes up to 1024x768: %.1f MB (goal: at most 15 MB) %s\n", peakKb / 1024.0,
                peakKb <= 15 * 1024 ? "met" : "NOT MET");
    std::filesystem::remove_all(folder);
    return 0;
}
