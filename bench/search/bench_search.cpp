// The search over the shipped library, in the reader's main window on the headless
// layer, against a floor measured side by side in the same run:
//   full miss          SearchNext for a string found nowhere, from lesson 1 (it decodes
//                      the 130 other lessons and scans all 131);
//   hit in the last    SearchNext for a string found only in lesson 131, the last one
//   lesson visited     it visits from lesson 1 (the same work, then the lesson's layout,
//                      two paints and the banner);
//   floor              decoding those 130 lessons and a memmem scan of all 131;
// and, to show what a hit adds, lesson 131 laid out and painted once.
// CPU time; the medians of repetitions run in random interleaving.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/frame_services.h"
#include "app/startup.h"
#include "content/content_resource.h"
#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/resource.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "search/search.h"
#include "view/text_view.h"

namespace {

constexpr int kStart = 1;     // the lesson every search starts from
constexpr int kTarget = 131;  // the last lesson a search from there visits

std::string g_miss, g_hit;
std::vector<size_t> g_sizes;  // decoded bytes of each lesson (index = lesson)

void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Lesson n's decoded length, as its container states it.
size_t DecodedSize(int n) {
    HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(1000 + n), MAKEINTRESOURCEW(kContentResourceType));
    const BYTE* b = (const BYTE*)LockResource(LoadResource(nullptr, r));
    return b && SizeofResource(nullptr, r) >= kContentHeaderSize ? (size_t)(b[8] << 8 | b[9]) : 0;
}

bool FoundIn(int lesson, const char* pattern) {
    std::strcpy(g_app.searchString, pattern);
    BYTE* text = LoadContentResource(lesson, nullptr);
    bool found = text && FindInLesson(text, 0) != 0;
    LocalFree(text);
    return found;
}

bool FoundElsewhere(const char* pattern, int except) {
    for (int n = 1; n <= kLessonCount; ++n)
        if (n != except && FoundIn(n, pattern)) return true;
    return false;
}

// A piece of the target lesson's text found in no other lesson.
std::string UniqueInTarget() {
    BYTE* text = LoadContentResource(kTarget, nullptr);
    std::string found;
    for (const BYTE* r = text; r && *r && found.empty(); r += 2 + std::strlen((const char*)r + 2) + 1) {
        std::string s = (const char*)r + 2;
        for (size_t at = 0; at + 20 <= s.size() && found.empty(); at += 20) {
            std::string piece = s.substr(at, 20);
            if (!FoundElsewhere(piece.c_str(), kTarget)) found = piece;
        }
    }
    LocalFree(text);
    return found;
}

bool Setup() {
    std::string folder = std::filesystem::temp_directory_path() / ("velmora-bench-search-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder + "/run");
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
    // Settings and the single-instance socket in a folder of our own.
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    RegistrySetFolder(folder.c_str());
    std::memset(&g_app, 0, sizeof g_app);
    g_allowSipInHebrewSearch = 1;
    if (!CreateMainWindow(SW_SHOW)) return false;
    Pump();
    g_sizes.assign(kLessonCount + 1, 0);
    for (int n = 1; n <= kLessonCount; ++n) g_sizes[n] = DecodedSize(n);
    g_miss = "qzx velmora jqv";
    g_hit = UniqueInTarget();
    bool ok = g_app.view && g_app.lesson == kStart && !FoundElsewhere(g_miss.c_str(), 0) && !g_hit.empty();
    std::filesystem::remove_all(folder);
    return ok;
}

void BM_FullMiss(benchmark::State& state) {
    ShowLesson(g_app.mainWindow, kStart, 0);
    std::strcpy(g_app.searchString, g_miss.c_str());
    for (auto _ : state) {
        if (SearchNext(g_app.mainWindow) != 0) state.SkipWithError("found");
        MessageBoxClearLog();
    }
}

void BM_HitInLastLesson(benchmark::State& state) {
    std::strcpy(g_app.searchString, g_hit.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        ShowLesson(g_app.mainWindow, kStart, 0);
        state.ResumeTiming();
        if (SearchNext(g_app.mainWindow) != 1 || g_app.lesson != kTarget) state.SkipWithError("not found");
    }
}

// What a hit adds to the search itself, for comparison: the lesson laid out and painted.
void BM_ShowTargetLesson(benchmark::State& state) {
    for (auto _ : state) ShowLesson(g_app.mainWindow, kTarget, 0);
}

void BM_DecodeAndMemmem(benchmark::State& state) {
    ShowLesson(g_app.mainWindow, kStart, 0);
    const BYTE* shown = g_app.view->text;
    const char* pattern = g_miss.c_str();
    const size_t length = g_miss.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(memmem(shown, g_sizes[kStart], pattern, length));
        for (int n = 1; n <= kLessonCount; ++n) {
            if (n == kStart) continue;
            BYTE* text = LoadContentResource(n, nullptr);
            benchmark::DoNotOptimize(memmem(text, g_sizes[n], pattern, length));
            LocalFree(text);
        }
    }
}

// Keeps the median CPU time of each benchmark, for the ratios at the end.
struct MedianReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!Setup()) {
        std::fprintf(stderr, "bench_search: cannot open the reader on the shipped library\n");
        return 1;
    }
    size_t total = 0;
    for (int n = 1; n <= kLessonCount; ++n) total += g_sizes[n];
    std::printf("bench_search: %d lessons, %zu bytes decoded; hit string \"%s\" (lesson %d only)\n", kLessonCount,
                total, g_hit.c_str(), kTarget);
    const int repetitions = 15;
    struct Entry {
        const char* name;
        void (*fn)(benchmark::State&);
    };
    for (const Entry& e : {Entry{"full_miss", BM_FullMiss}, Entry{"hit_in_last_lesson", BM_HitInLastLesson},
                           Entry{"floor_decode_and_memmem", BM_DecodeAndMemmem},
                           Entry{"show_lesson_131", BM_ShowTargetLesson}})
        benchmark::RegisterBenchmark(e.name, e.fn)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.05)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    // Side by side: the repetitions of all three take turns.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = (int)args.size();
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double floor = reporter.median["floor_decode_and_memmem"];
    std::printf("\nsummary (median CPU time of %d repetitions, ratio to the floor)\n", repetitions);
    for (const char* name : {"full_miss", "hit_in_last_lesson"}) {
        double t = reporter.median[name];
        if (t <= 0 || floor <= 0) continue;
        double ratio = t / floor;
        std::printf("%-20s %.3f ms / floor %.3f ms = %.2fx  (goal <= 1.20x): %s\n", name, t, floor, ratio,
                    ratio <= 1.2 ? "met" : "not met");
    }
    double show = reporter.median["show_lesson_131"];
    if (show > 0 && floor > 0)
        std::printf("(laying lesson %d out and painting it once: %.3f ms = %.2fx the floor)\n", kTarget, show,
                    show / floor);
    return 0;
}
