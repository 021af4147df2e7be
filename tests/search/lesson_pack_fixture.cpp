/*
 * Packs lesson n's decoded bytes with `BuildContentContainer`, giving it n for both numbers.
 */
#include "lesson_pack_fixture.h"

#include "tools/pack_file.h"

bool PackTestLesson(int n, const std::vector<uint8_t>& decoded, std::vector<uint8_t>* container, std::string* why) {
    return BuildContentContainer(n, n, decoded, container, why);
}
