// Shrinking a failing script: delta debugging over its lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Returns a subsequence of `lines` for which `fails` still holds, such that removing
// any one more line makes it pass (unless `maxRuns` tries ran out first). `fails` must
// hold for `lines` itself. *runs (optional) gets the number of tries.
std::vector<std::string> ShrinkLines(const std::vector<std::string>& lines,
                                     const std::function<bool(const std::vector<std::string>&)>& fails,
                                     int maxRuns, int* runs = nullptr);
