// Lessons packed into content containers by the real packer, kept apart from the
// frame's headers (the packer has names of its own for the same things).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The container of lesson n holding `decoded`; false with why when it cannot be made.
bool PackTestLesson(int n, const std::vector<uint8_t>& decoded, std::vector<uint8_t>* container, std::string* why);
