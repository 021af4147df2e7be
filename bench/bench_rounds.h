// Timing for the benchmarks: a piece of work and its floor measured side by side in
// rounds on the process's CPU time, so other programs on a shared machine count for
// little; the figure is the median of the rounds' ratios.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A plain fill at memory speed, for floors: blocks of sixteen pixels, so the loop's
// own cost does not depend on where the compiler happened to place it.
inline void FillPixels(uint32_t* p, size_t count, uint32_t pixel) {
    for (size_t blocks = count / 16; blocks > 0; --blocks, p += 16)
        for (int k = 0; k < 16; ++k) p[k] = pixel;
    for (size_t k = 0; k < count % 16; ++k) p[k] = pixel;
}

// Keeps the compiler from dropping stores to memory nobody reads.
inline void Keep(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// CPU seconds of one call of f, from `count` calls.
template <class F>
double TimeEach(F& f, int count) {
    double start = CpuSeconds();
    for (int i = 0; i < count; ++i) f();
    return (CpuSeconds() - start) / count;
}

// How many calls of f fill about `seconds`.
template <class F>
int CallsFor(F& f, double seconds) {
    int count = 1;
    for (;;) {
        double t = TimeEach(f, count) * count;
        if (t >= seconds / 4 || count >= (1 << 24)) {
            double each = t / count;
            int n = each > 0 ? (int)(seconds / each) : count;
            return std::max(1, n);
        }
        count *= 4;
    }
}

struct Comparison {
    double work;   // median CPU seconds of one call of the work
    double floor;  // of its floor
    double ratio;  // median of the rounds' ratios
};

// Runs work and floor alternately, `rounds` times, each for about `seconds` a round.
template <class W, class F>
Comparison Compare(W work, F floor, int rounds = 21, double seconds = 0.05) {
    int nw = CallsFor(work, seconds), nf = CallsFor(floor, seconds);
    std::vector<double> w, f, r;
    for (int i = 0; i < rounds; ++i) {
        double a = TimeEach(work, nw), b = TimeEach(floor, nf);
        w.push_back(a);
        f.push_back(b);
        r.push_back(b > 0 ? a / b : 0);
    }
    return Comparison{Median(w), Median(f), Median(r)};
}

// One line a figure: what was compared, the ratio, the goal and whether it is met
// (goal 0: none, the figure is only reported).
inline void PrintRatio(const char* figure, const Comparison& c, double goal) {
    if (goal > 0)
        std::printf("%s: %.2fx (%.1f us vs %.1f us; goal: at most %.1fx) %s\n", figure, c.ratio, c.work * 1e6,
                    c.floor * 1e6, goal, c.ratio <= goal ? "met" : "NOT MET");
    else
        std::printf("%s: %.2fx (%.1f us vs %.1f us; no goal, reported as measured)\n", figure, c.ratio,
                    c.work * 1e6, c.floor * 1e6);
    std::fflush(stdout);
}

}  // namespace bench
