// Whole files as text, for tests that pass results between processes through files.
#pragma once

#include <string>

// Writes `text` as the whole file, bytes unchanged.
void WriteFileText(const std::string& path, const std::string& text);
// The whole file, or "" when it cannot be read.
std::string ReadFileText(const std::string& path);
