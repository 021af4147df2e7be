// Feeds arbitrary bytes to the script reader, line by line, as the headless backend
// does; checks that every answer is well formed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/backend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = (const char*)data;
    size_t start = 0;
    while (start <= size) {
        size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        ScriptCommand cmd;
        char error[160];
        error[0] = 0;
        if (ScriptParseLine(text + start, end - start, &cmd, error, sizeof error)) {
            if (cmd.op < SCRIPT_NONE || cmd.op > SCRIPT_LAST) abort();
            if (memchr(cmd.text, 0, sizeof cmd.text) == nullptr) abort();
            bool needsText = cmd.op == SCRIPT_TYPE || cmd.op == SCRIPT_SCREENSHOT || cmd.op == SCRIPT_DUMP ||
                             cmd.op == SCRIPT_CLIP_SET || cmd.op == SCRIPT_CLIP_DUMP;
            if (needsText && !cmd.text[0]) abort();
            if (cmd.op == SCRIPT_RESIZE && (cmd.x < 1 || cmd.y < 1)) abort();
            if (cmd.op == SCRIPT_WHEEL && (cmd.notches < -100 || cmd.notches > 100)) abort();
            // A modifier is only ever held with a key that has a virtual key.
            if ((cmd.ctrl || cmd.alt) && (cmd.op != SCRIPT_KEY || !cmd.vk)) abort();
            // Every number is within what the backend is told to expect.
            if (cmd.op == SCRIPT_KEY && !cmd.vk && !cmd.ch) abort();
            if (cmd.op == SCRIPT_SLEEP && (cmd.x < 0 || cmd.x > 3600000)) abort();
            if (cmd.op == SCRIPT_FOCUS && cmd.x != 0 && cmd.x != 1) abort();
            if (cmd.op == SCRIPT_RESIZE && (cmd.x > 16384 || cmd.y > 16384)) abort();
            bool point = cmd.op == SCRIPT_TAP || cmd.op == SCRIPT_DOWN || cmd.op == SCRIPT_MOVE ||
                         cmd.op == SCRIPT_UP || cmd.op == SCRIPT_WHEEL;
            if (point && (cmd.x < -100000 || cmd.x > 100000 || cmd.y < -100000 || cmd.y > 100000)) abort();
        } else if (!error[0] || !memchr(error, 0, sizeof error)) {
            abort();
        }
        start = end + 1;
    }
    return 0;
}
