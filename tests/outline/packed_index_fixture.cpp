// Indexes made by the packer's own index reader and compressor. Kept apart from the
// reader's headers, whose lesson count the packer's headers name too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/library_source.h"
#include "tools/pack_file.h"

std::vector<uint8_t> DecodedIndex(const std::string& source) {
    std::vector<bool> exists(kLessonCount + 1, true);
    exists[0] = false;
    std::vector<uint8_t> index;
    PackDiagnostics diag;
    bool ok = ParseIndexSource(source, "index.txt", exists, &index, &diag);
    EXPECT_TRUE(ok) << (diag.errors.empty() ? "" : diag.errors[0]);
    return index;
}

std::vector<uint8_t> IndexContainer(const std::string& source) {
    std::vector<uint8_t> container;
    std::string why;
    EXPECT_TRUE(BuildContentContainer(1, 255, DecodedIndex(source), &container, &why)) << why;
    return container;
}
