// Feeds arbitrary bytes to the registry file reader. Whatever it keeps of them, damaged
// lines skipped, must be written back in a form it reads whole to the same tree, and
// that form must be stable.
#include "platform/registry/registry_tree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegNode tree;
    RegParseReport report;
    RegParseResult result = RegistryParseText(reinterpret_cast<const char*>(data), size, &tree, &report);
    if (result == REG_PARSE_NOT_TEXT) {
        if (!tree.children.empty() || !tree.values.empty()) __builtin_trap();
        return 0;
    }
    if ((result == REG_PARSE_DAMAGED) != (report.badLines > 0)) __builtin_trap();
    std::string text;
    RegistryFormatText(tree, &text);
    RegNode back;
    if (RegistryParseText(text.data(), text.size(), &back, nullptr) != REG_PARSE_OK) __builtin_trap();
    if (!RegTreeEqual(tree, back)) __builtin_trap();
    std::string again;
    RegistryFormatText(back, &again);
    if (again != text) __builtin_trap();
    return 0;
}
