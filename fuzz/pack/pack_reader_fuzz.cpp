// The reading side of velmora-pack: a pack file's entries and containers, and the dump
// of decoded lessons and of the index back to sources. Whatever the dump accepts must
// parse back to the very bytes it came from (that is what makes --dump then packing
// again give the same pack).
//
// The first byte picks what the rest is: 'L' a decoded lesson, 'I' a decoded index,
// anything else makes the whole input a pack image, which is also run through
// --stats as a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/library_dump.h"
#include "tools/library_source.h"
#include "tools/pack_commands.h"
#include "tools/pack_file.h"

namespace {

void CheckLesson(const std::vector<uint8_t>& lesson) {
    std::string text, why;
    if (!DumpLessonSource(lesson, &text, &why)) return;
    std::vector<uint8_t> back;
    PackDiagnostics diag;
    if (!ParseLessonSource(text, "fuzz.txt", &back, &diag)) __builtin_trap();
    if (back != lesson) __builtin_trap();
}

void CheckIndex(const std::vector<uint8_t>& index) {
    std::vector<bool> exists(kLessonCount + 1, true);
    exists[0] = false;
    std::string text, why;
    if (!DumpIndexSource(index, exists, &text, &why)) return;
    std::vector<uint8_t> back;
    PackDiagnostics diag;
    if (!ParseIndexSource(text, "index.txt", exists, &back, &diag)) __builtin_trap();
    if (back != index) __builtin_trap();
}

// --stats reads a file; a memory file keeps the disk out of it.
void Stats(const uint8_t* data, size_t size) {
    static int fd = memfd_create("pack", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) return;
    std::string out, err;
    RunVelmoraPack({"--stats", "/proc/self/fd/" + std::to_string(fd)}, &out, &err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && (data[0] == 'L' || data[0] == 'I')) {
        std::vector<uint8_t> bytes(data + 1, data + size);
        if (data[0] == 'L') CheckLesson(bytes);
        else CheckIndex(bytes);
        return 0;
    }
    std::vector<uint8_t> image(data, data + size);
    std::vector<PackEntry> entries;
    if (!ParsePackImage(image, &entries)) return 0;
    for (const PackEntry& e : entries) {
        std::vector<uint8_t> decoded;
        std::string why;
        if (!DecodeContentContainer(e.bytes.data(), e.bytes.size(), &decoded, &why)) continue;
        if (e.id == kIndexResourceId) CheckIndex(decoded);
        else CheckLesson(decoded);
    }
    Stats(data, size);
    return 0;
}
