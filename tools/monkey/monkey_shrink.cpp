#include "tools/monkey/monkey_shrink.h"

#include <algorithm>

namespace {

// The lines of every chunk but the one at `skip`, in order.
std::vector<std::string> Join(const std::vector<std::vector<std::string>>& chunks, size_t skip) {
    std::vector<std::string> out;
    for (size_t i = 0; i < chunks.size(); ++i)
        if (i != skip) out.insert(out.end(), chunks[i].begin(), chunks[i].end());
    return out;
}

std::vector<std::vector<std::string>> Split(const std::vector<std::string>& lines, size_t n) {
    std::vector<std::vector<std::string>> chunks;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t end = start + (lines.size() - start) / (n - i);
        chunks.emplace_back(lines.begin() + (long)start, lines.begin() + (long)end);
        start = end;
    }
    return chunks;
}

}  // namespace

std::vector<std::string> ShrinkLines(const std::vector<std::string>& lines,
                                     const std::function<bool(const std::vector<std::string>&)>& fails,
                                     int maxRuns, int* runs) {
    std::vector<std::string> current = lines;
    int tries = 0;
    auto test = [&](const std::vector<std::string>& candidate) {
        ++tries;
        return fails(candidate);
    };
    // A fault of the start alone needs no script at all.
    if (!current.empty() && test({})) current.clear();
    size_t n = 2;
    while (current.size() >= 2 && tries < maxRuns) {
        n = std::min(n, current.size());
        std::vector<std::vector<std::string>> chunks = Split(current, n);
        bool reduced = false;
        // A chunk alone first (a big cut when the fault needs few lines), then
        // everything but one chunk; at one line a chunk, that makes the result
        // one-minimal.
        for (size_t i = 0; i < chunks.size() && !reduced && tries < maxRuns; ++i) {
            if (chunks[i].size() < current.size() && test(chunks[i])) {
                current = chunks[i];
                n = 2;
                reduced = true;
            }
        }
        for (size_t i = 0; i < chunks.size() && !reduced && tries < maxRuns && n > 2; ++i) {
            std::vector<std::string> rest = Join(chunks, i);
            if (test(rest)) {
                current = rest;
                n = std::max<size_t>(n - 1, 2);
                reduced = true;
            }
        }
        if (!reduced) {
            if (n >= current.size()) break;
            n = std::min(n * 2, current.size());
        }
    }
    if (runs) *runs = tries;
    return current;
}
