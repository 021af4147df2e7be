// The search over the shipped library, in the reader's main window on the headless
// layer, against a floor measured side by side in the same run: decoding every lesson
// but the one shown and a memmem scan of all 131.
//   a full miss: a string found nowhere, from lesson 1 (nothing highlighted);
//   a hit in the last lesson visited: from lesson n, a string found only in lesson
//       n - 1 (after 131 comes 1), so every other lesson is decoded and scanned first;
//       the calls go round the library backwards, a lesson each.
// Also reported: a lesson laid out and painted once, the share of a hit the floor
// does not have.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_services.h"
#include "app/startup.h"
#include "bench/bench_reader.h"
#include "bench/bench_rounds.h"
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

const char kMiss[] = "the velmora";

std::vector<BYTE*> g_texts;        // decoded lessons, index = lesson
std::vector<size_t> g_sizes;       // their decoded bytes
std::vector<std::string> g_unique; // a piece of each lesson found in no other

// Lesson n's decoded length, as its container states it.
size_t DecodedSize(int n) {
    HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(1000 + n), MAKEINTRESOURCEW(kContentResourceType));
    const BYTE* b = (const BYTE*)LockResource(LoadResource(nullptr, r));
    return b && SizeofResource(nullptr, r) >= kContentHeaderSize ? (size_t)(b[8] << 8 | b[9]) : 0;
}

// Whether the search string, as the search sees it, is in a lesson other than `except`.
bool FoundElsewhere(int except) {
    for (int n = 1; n <= kLessonCount; ++n)
        if (n != except && FindInLesson(g_texts[n], 0)) return true;
    return false;
}

std::string UniquePiece(int lesson) {
    for (const BYTE* r = g_texts[lesson]; *r; r += 2 + std::strlen((const char*)r + 2) + 1) {
        std::string s = (const char*)r + 2;
        for (size_t at = 0; at + 20 <= s.size(); at += 20) {
            std::strcpy(g_app.searchString, s.substr(at, 20).c_str());
            if (!FoundElsewhere(lesson)) return s.substr(at, 20);
        }
    }
    return "";
}

bool LoadLibrary() {
    g_texts.assign(kLessonCount + 1, nullptr);
    g_sizes.assign(kLessonCount + 1, 0);
    g_unique.assign(kLessonCount + 1, "");
    for (int n = 1; n <= kLessonCount; ++n) {
        g_texts[n] = LoadContentResource(n, nullptr);
        g_sizes[n] = DecodedSize(n);
        if (!g_texts[n]) return false;
    }
    g_app.flags &= ~(uint32_t)kFlagMatchCase;
    std::strcpy(g_app.searchString, kMiss);
    if (FoundElsewhere(0)) return false;
    for (int n = 1; n <= kLessonCount; ++n)
        if ((g_unique[n] = UniquePiece(n)).empty()) return false;
    return true;
}

}  // namespace

int main() {
    std::string folder = bench::UseRunFolder("velmora-bench-search");
    std::memset(&g_app, 0, sizeof g_app);
    HWND main = CreateMainWindow(SW_SHOW);
    bench::Pump();
    if (!main || !g_app.view || !LoadLibrary()) {
        std::fprintf(stderr, "bench_search: the reader did not open on the shipped library\n");
        return 1;
    }
    size_t total = 0;
    for (int n = 1; n <= kLessonCount; ++n) total += g_sizes[n];
    std::printf("bench_search: %d lessons, %zu bytes decoded, in the reader's window at 480x640\n", kLessonCount,
                total);

    // The floor: decoding every lesson but the one shown, and memmem over all of them.
    auto floor = [&] {
        const int shown = 1;
        bench::Keep(memmem(g_texts[shown], g_sizes[shown], kMiss, sizeof kMiss - 1));
        for (int n = 1; n <= kLessonCount; ++n) {
            if (n == shown) continue;
            BYTE* text = LoadContentResource(n, nullptr);
            bench::Keep(memmem(text, g_sizes[n], kMiss, sizeof kMiss - 1));
            LocalFree(text);
        }
    };

    bool ok = true;
    ShowLesson(main, 1, 0);
    std::strcpy(g_app.searchString, kMiss);
    auto miss = [&] {
        ok = SearchNext(main) == 0 && ok;
        MessageBoxClearLog();
    };
    bench::PrintRatio("full miss over the library vs decoding and memmem", bench::Compare(miss, floor), 1.2);

    auto hit = [&] {
        int target = g_app.lesson > 1 ? g_app.lesson - 1 : kLessonCount;
        std::strcpy(g_app.searchString, g_unique[target].c_str());
        ok = SearchNext(main) == 1 && g_app.lesson == target && ok;
    };
    bench::PrintRatio("hit in the last lesson visited vs decoding and memmem", bench::Compare(hit, floor), 1.2);

    int next = 1;
    auto show = [&] {
        next = next % kLessonCount + 1;
        ShowLesson(main, next, 0);
    };
    bench::PrintRatio("(a lesson laid out and painted once vs decoding and memmem)", bench::Compare(show, floor), 0);

    for (BYTE* text : g_texts) LocalFree(text);
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::printf("FAILED: a search did not end where it should\n");
        return 1;
    }
    return 0;
}
