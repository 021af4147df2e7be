// The settings store with many values, each figure set against a floor measured in
// the same run:
//   load  (a fresh process reading one value of a file of N values)
//         vs  reading the same file and finding its lines;
//   save  (the exit save: a batch of eight values committed into that file, and a
//          batch rewriting all N values)
//         vs  writing the same bytes to a new file, syncing and renaming it over.
// With N at 10,000 and 100,000, the cost a value shows whether the store stays linear.
// CPU time, medians of repeated rounds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

constexpr int kValuesPerKey = 4000;  // below the store's 4,096
const char16_t kSettings[] = u"Software\\Orlavex\\Almarest-Velmora";

std::string g_root;

std::string Folder(int values) { return g_root + "/n" + std::to_string(values); }
std::string FilePath(int values) { return Folder(values) + "/registry.reg"; }

std::u16string KeyName(int k) {
    std::u16string name = u"Software\\Many\\K";
    for (char c : std::to_string(k)) name.push_back(char16_t(c));
    return name;
}

std::u16string ValueName(int i) {
    std::u16string name = u"Value";
    for (char c : std::to_string(i)) name.push_back(char16_t(c));
    return name;
}

// A file of `values` values in keys of 4,000, mixed types, plus the reader's settings.
void MakeFile(int values) {
    std::filesystem::create_directories(Folder(values));
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n"
                       "\"Lesson\"=dword:00000005\n\"LastPosition\"=dword:00000010\n\n";
    char line[128];
    for (int i = 0; i < values; ++i) {
        if (i % kValuesPerKey == 0) {
            std::snprintf(line, sizeof line, "\n[HKEY_CURRENT_USER\\Software\\Many\\K%d]\n", i / kValuesPerKey);
            text += line;
        }
        switch (i % 3) {
            case 0: std::snprintf(line, sizeof line, "\"Value%d\"=dword:%08x\n", i, unsigned(i) * 2654435761u); break;
            case 1: std::snprintf(line, sizeof line, "\"Value%d\"=\"text of value %d\"\n", i, i); break;
            default: std::snprintf(line, sizeof line, "\"Value%d\"=hex:%02x,%02x,00,00\n", i, i & 255, (i >> 8) & 255);
        }
        text += line;
    }
    std::ofstream(FilePath(values), std::ios::binary) << text;
}

void Use(int values) {
    RegistrySetFolder(Folder(values).c_str());
    RegistryReset();
}

DWORD ReadLesson() {
    HKEY k = nullptr;
    DWORD lesson = 0, size = sizeof lesson;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (LPCWSTR)kSettings, 0, KEY_READ, &k) == ERROR_SUCCESS) {
        RegQueryValueExW(k, u"Lesson", nullptr, nullptr, (BYTE*)&lesson, &size);
        RegCloseKey(k);
    }
    return lesson;
}

void SetNumber(const char16_t* key, const char16_t* name, DWORD value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (LPCWSTR)key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(k, (LPCWSTR)name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(k);
}

void BM_Load(benchmark::State& state) {
    int values = int(state.range(0));
    for (auto _ : state) {
        Use(values);
        benchmark::DoNotOptimize(ReadLesson());
    }
    if (ReadLesson() != 5) state.SkipWithError("the file did not load");
}

void BM_LoadFloor(benchmark::State& state) {
    int values = int(state.range(0));
    std::vector<char> buf(1 << 16);
    for (auto _ : state) {
        int fd = open(FilePath(values).c_str(), O_RDONLY | O_CLOEXEC);
        std::string text;
        for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) text.append(buf.data(), size_t(n));
        close(fd);
        size_t lines = 0;
        for (const char* p = text.data(); (p = (const char*)std::memchr(p, '\n', text.data() + text.size() - p)); ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

// The exit save: a handful of values, in one batch, into the big file.
void BM_SaveExit(benchmark::State& state) {
    int values = int(state.range(0));
    Use(values);
    DWORD round = 0;
    for (auto _ : state) {
        ++round;
        RegBeginBatch();
        for (const char16_t* name : {u"SearchString", u"FontName", u"FontSize", u"FontAsciiBase", u"LastPosition",
                                     u"Flags", u"Lesson", u"Bookmarks"})
            SetNumber(kSettings, name, round);
        if (RegCommitBatch() != ERROR_SUCCESS) state.SkipWithError(RegistryLastError());
    }
}

// Every value rewritten in one batch.
void BM_SaveAll(benchmark::State& state) {
    int values = int(state.range(0));
    Use(values);
    std::vector<std::u16string> keys, names;
    for (int i = 0; i < values; ++i) names.push_back(ValueName(i));
    for (int k = 0; k * kValuesPerKey < values; ++k) keys.push_back(KeyName(k));
    DWORD round = 0;
    for (auto _ : state) {
        ++round;
        RegBeginBatch();
        for (int i = 0; i < values; ++i) SetNumber(keys[size_t(i / kValuesPerKey)].c_str(), names[size_t(i)].c_str(), round);
        if (RegCommitBatch() != ERROR_SUCCESS) state.SkipWithError(RegistryLastError());
    }
}

void BM_SaveFloor(benchmark::State& state) {
    int values = int(state.range(0));
    std::ifstream in(FilePath(values), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::string tmp = Folder(values) + "/floor.tmp", target = Folder(values) + "/floor.reg";
    for (auto _ : state) {
        int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
        close(fd);
        ok = ok && rename(tmp.c_str(), target.c_str()) == 0;
        int dir = open(Folder(values).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && fsync(dir) == 0;
        close(dir);
        if (!ok) state.SkipWithError("the floor could not write");
    }
}

// Fixed rounds: a save mostly waits for the disk, which CPU time does not count, so
// timed rounds would run for minutes.
#define ROUNDS(n) \
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(n)->Repetitions(5)->ReportAggregatesOnly(true)
BENCHMARK(BM_Load) ROUNDS(5);
BENCHMARK(BM_LoadFloor) ROUNDS(20);
BENCHMARK(BM_SaveExit) ROUNDS(10);
BENCHMARK(BM_SaveAll) ROUNDS(5);
BENCHMARK(BM_SaveFloor) ROUNDS(20);

// Keeps the median CPU time of each benchmark, in seconds.
struct MedianReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                seconds[r.run_name.str()] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/velmora-bench-registry-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    g_root = tmpl;
    for (int values : {10000, 100000}) MakeFile(values);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    RegistrySetFolder(nullptr);
    std::filesystem::remove_all(g_root);

    auto get = [&](const char* name, int values) {
        std::string prefix = std::string(name) + "/" + std::to_string(values) + "/";
        auto it = reporter.seconds.lower_bound(prefix);
        if (it != reporter.seconds.end() && it->first.compare(0, prefix.size(), prefix) != 0) it = reporter.seconds.end();
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    std::printf("\nsummary (CPU time, medians of 5 rounds)\n");
    for (int values : {10000, 100000}) {
        double load = get("BM_Load", values), loadFloor = get("BM_LoadFloor", values);
        double exitSave = get("BM_SaveExit", values), all = get("BM_SaveAll", values),
               saveFloor = get("BM_SaveFloor", values);
        if (loadFloor > 0 && saveFloor > 0)
            std::printf("%6d values: load %.1f ms = %.1fx reading its lines; exit save %.1f ms = %.1fx, "
                        "rewriting all %.1f ms = %.1fx writing its bytes\n",
                        values, load * 1e3, load / loadFloor, exitSave * 1e3, exitSave / saveFloor, all * 1e3,
                        all / saveFloor);
    }
    double small = get("BM_Load", 10000), large = get("BM_Load", 100000);
    double smallAll = get("BM_SaveAll", 10000), largeAll = get("BM_SaveAll", 100000);
    if (small > 0 && smallAll > 0)
        std::printf("cost a value, 100,000 against 10,000: load %.2fx, rewriting all %.2fx (1 is linear)\n",
                    large / small / 10, largeAll / smallAll / 10);
    return 0;
}
