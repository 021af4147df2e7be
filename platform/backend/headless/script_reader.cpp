// Parsing of script lines.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/headless/script.h"
#include "platform/utf.h"
#include "platform/window/message.h"

namespace {

// Formats at most one string argument, truncated to `size`. It writes nothing when there is no
// buffer, and it always returns false so that callers can `return Fail(...)`.
bool Fail(char* error, size_t size, const char* fmt, const char* arg = "") {
    if (error && size) snprintf(error, size, fmt, arg);
    return false;
}

// Only spaces and tabs separate words. Any other byte, a stray carriage return included, belongs
// to a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits off the next word; false when there is none.
bool NextWord(std::string* rest, std::string* word) {
    // Skips leading blanks, then takes everything up to the next blank. `rest` keeps the blank
    // that ended the word: "  tap 3" gives "tap" and leaves " 3".
    size_t i = 0;
    while (i < rest->size() && IsBlank((*rest)[i])) ++i;
    size_t j = i;
    while (j < rest->size() && !IsBlank((*rest)[j])) ++j;
    // An empty or all-blank rest yields no word and is left as it was.
    if (i == j) return false;
    *word = rest->substr(i, j - i);
    *rest = rest->substr(j);
    return true;
}

bool ParseInt(const std::string& s, long lo, long hi, int* out) {
    // An optional '-' and then digits only, with no '+' and no spaces. A longer text that strtol
    // would clamp is rejected first, and any clamped value would fall outside every range used
    // here anyway.
    if (s.empty() || s.size() > 12) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // Leading zeros are accepted: "007" is 7.
    long v = strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

// Strips spaces and tabs at both ends only, so a file name keeps any blanks inside it.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool KeyFromName(const std::string& name, ScriptCommand* cmd) {
    // The names match in any letter case: "left" and "Left" are both VK_LEFT.
    static const struct { const char* name; int vk; } named[] = {
        {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT},     {"END", VK_END},   {"HOME", VK_HOME},
        {"LEFT", VK_LEFT},   {"UP", VK_UP},         {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
        {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB}, {"SPACE", VK_SPACE},
        {"BACK", VK_BACK},   {"DELETE", VK_DELETE},
    };
    for (const auto& k : named) {
        if (strcasecmp(k.name, name.c_str()) == 0) {
            cmd->vk = k.vk;
            return true;
        }
    }
    // A lone "F" is not taken here, so it falls through to KeyFromChar and becomes the letter key.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n;
        // ParseInt would read "F01" as 1, so a leading zero is turned down: "F01" is no key, and
        // "f5" is VK_F1 + 4.
        if (ParseInt(name.substr(1), 1, 12, &n) && name[1] != '-' && name[1] != '0') {
            cmd->vk = VK_F1 + n - 1;
            return true;
        }
    }
    return false;
}

// Takes "shift+", "ctrl+" ("control+") and "alt+" off the front of a key word, in any
// letter case. A '+' that does not end a modifier's name belongs to the key
// (`key +`, `key shift++`). False when a modifier comes twice.
bool TakeModifiers(std::string* key, bool* shift, bool* ctrl, bool* alt) {
    static const struct { const char* name; int which; } mods[] = {
        {"shift", 0}, {"ctrl", 1}, {"control", 1}, {"alt", 2},
    };
    // Takes one "name+" off the front on each turn. "shift++" loses "shift+", leaving "+", and
    // that '+' at position 0 stops the loop with "+" as the key.
    for (;;) {
        size_t plus = key->find('+');
        if (plus == std::string::npos || plus == 0) return true;
        std::string name = key->substr(0, plus);
        bool* flag = nullptr;
        for (const auto& m : mods)
            if (strcasecmp(m.name, name.c_str()) == 0) flag = m.which == 0 ? shift : m.which == 1 ? ctrl : alt;
        // A prefix that is no modifier leaves the whole rest as the key: "a+b" stays "a+b".
        if (!flag) return true;
        // "ctrl+control+a" names the same modifier twice.
        if (*flag) return false;
        *flag = true;
        key->erase(0, plus + 1);
    }
}

bool KeyFromChar(const std::string& s, ScriptCommand* cmd) {
    std::u16string u = Utf16FromUtf8(s.data(), s.size());
    // The character must be a single UTF-16 unit, so characters outside the Basic Multilingual
    // Plane and U+FFFD are refused.
    if (u.size() != 1 || u[0] == 0xFFFD) return false;
    WCHAR c = u[0];
    cmd->ch = c;
    if (c >= 'a' && c <= 'z') {
        // Lower-case ASCII letters take the upper-case virtual key: 'a' (0x61) gives 0x41.
        cmd->vk = c - 32;
    } else if (c >= 'A' && c <= 'Z') {
        cmd->vk = c;
        cmd->shift = true;
    } else if (c >= '0' && c <= '9') {
        cmd->vk = c;
    } else if (c < 0x80) {
        static const char shiftedDigits[] = ")!@#$%^&*(";
        const char* d = strchr(shiftedDigits, (char)c);
        static const struct { char plain, shifted; int vk; } oem[] = {
            {';', ':', VK_OEM_1}, {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
            {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2}, {'`', '~', VK_OEM_3}, {'[', '{', VK_OEM_4},
            {'\\', '|', VK_OEM_5}, {']', '}', VK_OEM_6}, {'\'', '"', VK_OEM_7},
        };
        // strchr also finds the string's terminating NUL, hence the `c` test. The index in the
        // table gives the digit: '!' at index 1 is shift with '1'.
        if (d && c) {
            cmd->vk = '0' + (int)(d - shiftedDigits);
            cmd->shift = true;
        }
        // The plain member gives the bare key, and the shifted member gives the same key with
        // shift: '?' is VK_OEM_2 with shift.
        for (const auto& k : oem) {
            if (c == (WCHAR)k.plain) cmd->vk = k.vk;
            if (c == (WCHAR)k.shifted) cmd->vk = k.vk, cmd->shift = true;
        }
        // ASCII with no key of its own (control characters and DEL) is refused, while non-ASCII
        // characters keep vk 0 and go on as characters.
        if (!cmd->vk) return false;  // control characters
    }
    // Anything else has no key of its own: it arrives as a character.
    return true;
}

}  // namespace

bool ScriptParseLine(const char* line, size_t length, ScriptCommand* cmd, char* error, size_t errorSize) {
    *cmd = ScriptCommand{};
    // A null line reads as a blank one.
    std::string rest(line ? line : "", line ? length : 0);
    // Only one trailing carriage return is dropped.
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    // A NUL would cut the line short once it is passed on as a C string.
    if (rest.find('\0') != std::string::npos) return Fail(error, errorSize, "a NUL byte in the line");
    std::string word;
    // Only the first word decides whether the line is a comment, so "key #" and "type C#" stay
    // commands.
    if (!NextWord(&rest, &word) || word[0] == '#') return true;

    // The order must follow ScriptOp, because the line after the lookup finds the name at ops[op -
    // 1]: SCRIPT_TAP (1) is ops[0]. The two-word names match only after the words are joined
    // below.
    static const struct { const char* name; ScriptOp op; } ops[] = {
        {"tap", SCRIPT_TAP},       {"down", SCRIPT_DOWN},     {"move", SCRIPT_MOVE},
        {"up", SCRIPT_UP},         {"key", SCRIPT_KEY},       {"type", SCRIPT_TYPE},
        {"resize", SCRIPT_RESIZE}, {"focus", SCRIPT_FOCUS},   {"screenshot", SCRIPT_SCREENSHOT},
        {"dump", SCRIPT_DUMP},     {"close", SCRIPT_CLOSE},   {"sleep", SCRIPT_SLEEP},
        {"wheel", SCRIPT_WHEEL},   {"clip set", SCRIPT_CLIP_SET}, {"clip dump", SCRIPT_CLIP_DUMP},
    };
    // `clip` takes its action as a second word.
    if (word == "clip") {
        std::string action;
        // The action is matched in its exact letter case.
        if (!NextWord(&rest, &action) || (action != "set" && action != "dump"))
            return Fail(error, errorSize, "clip needs set TEXT or dump FILE");
        word += " " + action;
    }
    for (const auto& o : ops)
        if (word == o.name) cmd->op = o.op;
    if (cmd->op == SCRIPT_NONE) return Fail(error, errorSize, "unknown command \"%s\"", word.substr(0, 40).c_str());
    const char* name = ops[cmd->op - 1].name;

    std::string a, b, extra;
    switch (cmd->op) {
        case SCRIPT_TAP:
        case SCRIPT_DOWN:
        case SCRIPT_MOVE:
        case SCRIPT_UP:
        case SCRIPT_RESIZE: {
            bool resize = cmd->op == SCRIPT_RESIZE;
            // Pointer positions may lie off screen within ±100000. A resize is 1..16384 on each
            // side.
            long lo = resize ? 1 : -100000, hi = resize ? 16384 : 100000;
            if (!NextWord(&rest, &a) || !NextWord(&rest, &b))
                return Fail(error, errorSize, resize ? "%s needs a width and a height" : "%s needs X and Y", name);
            if (!ParseInt(a, lo, hi, &cmd->x) || !ParseInt(b, lo, hi, &cmd->y))
                return Fail(error, errorSize, resize ? "%s: the size must be whole numbers from 1 to 16384"
                                                     : "%s: X and Y must be whole numbers", name);
            break;
        }
        case SCRIPT_KEY: {
            if (!NextWord(&rest, &a)) return Fail(error, errorSize, "key needs a key name or a character");
            std::string key = a;
            bool shift = false;
            if (!TakeModifiers(&key, &shift, &cmd->ctrl, &cmd->alt))
                return Fail(error, errorSize, "a modifier is given twice in \"%s\"", a.substr(0, 40).c_str());
            if (key.empty()) return Fail(error, errorSize, "key needs a key after the modifiers");
            if (!KeyFromName(key, cmd) && !KeyFromChar(key, cmd))
                return Fail(error, errorSize, "unknown key \"%s\"", key.substr(0, 40).c_str());
            // Shift comes from a modifier or from the character itself, as with 'A' or '?'.
            cmd->shift = cmd->shift || shift;
            // Only a modifier that was written needs a virtual key: "key A" is fine, but "ctrl+é"
            // is refused.
            if ((shift || cmd->ctrl || cmd->alt) && !cmd->vk)
                return Fail(error, errorSize, "\"%s\" has no key to hold a modifier with", key.substr(0, 40).c_str());
            break;
        }
        case SCRIPT_TYPE: {
            // The text is the rest of the line after the one separator.
            std::string text = rest.empty() ? rest : rest.substr(1);
            if (text.empty()) return Fail(error, errorSize, "type needs a text");
            // At most 1023 bytes, leaving room for the terminator.
            if (text.size() >= sizeof cmd->text) return Fail(error, errorSize, "the text is too long");
            memcpy(cmd->text, text.data(), text.size());
            // The text takes the rest of the line, so there is no check for extra words.
            return true;
        }
        case SCRIPT_WHEEL:
            if (!NextWord(&rest, &a) || !NextWord(&rest, &b) || !NextWord(&rest, &extra))
                return Fail(error, errorSize, "wheel needs X, Y and the notches");
            if (!ParseInt(a, -100000, 100000, &cmd->x) || !ParseInt(b, -100000, 100000, &cmd->y))
                return Fail(error, errorSize, "wheel: X and Y must be whole numbers");
            if (!ParseInt(extra, -100, 100, &cmd->notches))
                return Fail(error, errorSize, "wheel: the notches must be a whole number from -100 to 100");
            break;
        case SCRIPT_CLIP_SET: {
            std::string text = rest.empty() ? rest : rest.substr(1);
            if (text.empty()) return Fail(error, errorSize, "clip set needs a text");
            if (text.size() >= sizeof cmd->text) return Fail(error, errorSize, "the text is too long");
            memcpy(cmd->text, text.data(), text.size());
            return true;
        }
        case SCRIPT_FOCUS:
            if (!NextWord(&rest, &a) || (a != "on" && a != "off"))
                return Fail(error, errorSize, "focus needs on or off");
            // x is 1 for on and 0 for off.
            cmd->x = a == "on";
            break;
        case SCRIPT_SCREENSHOT:
        case SCRIPT_DUMP:
        case SCRIPT_CLIP_DUMP: {
            // Unlike a typed text, a file name loses the blanks at both its ends.
            std::string path = Trim(rest);
            if (path.empty()) return Fail(error, errorSize, "%s needs a file name", name);
            if (path.size() >= sizeof cmd->text) return Fail(error, errorSize, "the file name is too long");
            memcpy(cmd->text, path.data(), path.size());
            return true;
        }
        case SCRIPT_SLEEP:
            if (!NextWord(&rest, &a) || !ParseInt(a, 0, 3600000, &cmd->x))
                return Fail(error, errorSize, "sleep needs milliseconds from 0 to 3600000");
            break;
        // `close` takes no words, so anything after it fails the check that follows.
        case SCRIPT_CLOSE:
        case SCRIPT_NONE:
            break;
    }
    // Extra words after a complete command are refused, with the first of them quoted in the
    // reason.
    if (NextWord(&rest, &extra)) return Fail(error, errorSize, "unexpected \"%s\" at the end", extra.substr(0, 40).c_str());
    return true;
}
