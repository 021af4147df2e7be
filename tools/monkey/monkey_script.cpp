#include "tools/monkey/monkey_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// SplitMix64: tiny, and the same sequence everywhere (the standard library's
// distributions are not).
struct Rng {
    uint64_t state;
};

uint64_t Next(Rng* r) {
    uint64_t z = (r->state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 0..n-1
int Below(Rng* r, int n) { return n <= 1 ? 0 : (int)(Next(r) % (uint64_t)n); }
int Between(Rng* r, int lo, int hi) { return lo + Below(r, hi - lo + 1); }
bool Chance(Rng* r, int percent) { return Below(r, 1000) < percent * 10; }
bool PerMille(Rng* r, int perMille) { return Below(r, 1000) < perMille; }

template <size_t N>
const char* Pick(Rng* r, const char* const (&items)[N]) {
    return items[Below(r, (int)N)];
}

std::string Num(long v) { return std::to_string(v); }

// Texts: mostly ASCII, with the 8-bit range the reader draws, Hebrew, CJK and
// characters outside the 16-bit plane, which become surrogate pairs.
const char* const kPieces[] = {
    "a", "e", "iron", "the", " ", "  ", "Q", "Z", "0", "9", "42", "-", ".", ",", "\"", "\\", "#", "%s", "%n",
    "'", "/", "?", "*", "(", ")", "[", "]", "{", "}", "<", ">", "&", "=", "+", "~", "`", "|", ";", ":", "!", "@",
    "\t", "é", "ß", "Ü", "ÿ", "€", "•", "–", "\xC2\x80", "\xC2\x9F", "שלום", "א", "ת", "日本", "😀", "𝄞",
    "\xEF\xBB\xBF", "\xCC\x81", "\xE2\x80\x8F", "\xEF\xBF\xBD", "Element", "Hydrogen", "helium",
};

std::string RandomText(Rng* r, int maxPieces) {
    std::string s;
    int n = Between(r, 1, maxPieces);
    for (int i = 0; i < n; ++i) s += Pick(r, kPieces);
    return s;
}

// Texts for `type` and `clip set`: the reader keeps the whole rest of the line, so a
// leading blank matters but the text must not be empty.
std::string LineText(Rng* r) {
    std::string s;
    if (PerMille(r, 30)) {
        // Long: past an edit box's limit and the 33 bytes of the search string.
        while (s.size() < 900) s += RandomText(r, 8);
        while (s.size() > 1000) s.pop_back();
        // Do not cut a UTF-8 sequence in half more often than the generator means to.
        while (!s.empty() && ((unsigned char)s.back() & 0xC0) == 0x80) s.pop_back();
        if (!s.empty() && (unsigned char)s.back() >= 0xC0) s.pop_back();
    } else {
        s = RandomText(r, 6);
    }
    if (s.empty() || s == " " || s == "\t") s.assign(1, 'x');
    return s;
}

const char* const kNamedKeys[] = {"PRIOR", "NEXT", "END",    "HOME", "LEFT", "UP",     "RIGHT", "DOWN",
                                   "RETURN", "ESCAPE", "TAB", "SPACE", "BACK", "DELETE"};
// Characters `key` accepts: one UTF-16 unit each.
const char* const kKeyChars[] = {"a", "c", "v", "x", "z", "d", "f", "q", "e", "A", "Z", "0", "7", "#", ";", "+",
                                 "-", "=", "/", "\\", "[", "'", ",", ".", "!", "?", "é", "ß", "א", "€", "•"};
const char* const kModifiers[] = {"shift+", "ctrl+", "alt+", "ctrl+shift+", "control+", "SHIFT+", "Ctrl+Alt+"};

std::string KeyLine(Rng* r) {
    std::string key;
    bool canHoldModifier = true;
    int kind = Below(r, 100);
    if (kind < 55) {
        key = Pick(r, kNamedKeys);
    } else if (kind < 65) {
        key = "F" + Num(Between(r, 1, 12));
    } else {
        key = Pick(r, kKeyChars);
        // Only keys with a key code of their own take a modifier.
        canHoldModifier = (unsigned char)key[0] < 0x80;
    }
    std::string line = "key ";
    if (canHoldModifier && Chance(r, 25)) {
        // Ctrl with the edit keys is what the edit boxes answer to.
        if (Chance(r, 50) && kind >= 65) {
            static const char* const editKeys[] = {"c", "v", "x", "a", "z"};
            return line + "ctrl+" + Pick(r, editKeys);
        }
        line += Pick(r, kModifiers);
    }
    return line + key;
}

struct Screen {
    int w, h;
    bool barOnTop;  // the command bar of an older shell
};

// A point, mostly where something answers: the bars, the scroll bar, where menus,
// dialogs' captions and buttons, and the input panel come up.
void Point(Rng* r, const Screen& s, int* x, int* y) {
    const int bar = 26;
    int w = s.w, h = s.h;
    int kind = Below(r, 100);
    if (kind < 30) {
        *x = Below(r, w);
        *y = Below(r, h);
    } else if (kind < 40) {  // the task bar
        *x = Below(r, w);
        *y = Below(r, bar);
    } else if (kind < 60) {  // the menu bar (or, on the older shell, the command bar)
        *x = Below(r, w < 240 ? w : 240);
        if (Chance(r, 25)) *x = Below(r, w);
        *y = s.barOnTop ? bar + Below(r, bar) : h - 1 - Below(r, bar);
    } else if (kind < 75) {  // an open menu's items, or the input panel's keys
        *x = Below(r, w < 240 ? w : 240);
        if (Chance(r, 30)) *x = Below(r, w);
        int span = h / 3 > 1 ? h / 3 : 1;
        *y = s.barOnTop ? bar * 2 + Below(r, span) : h - bar - 1 - Below(r, span);
    } else if (kind < 83) {  // the scroll bar
        *x = w - 1 - Below(r, 13);
        *y = Below(r, h);
    } else if (kind < 90) {  // a dialog's caption and its OK and close buttons
        *x = w - 1 - Below(r, 60);
        *y = bar + Below(r, bar);
    } else if (kind < 97) {  // a message box's answers, in the middle
        *x = w / 4 + Below(r, w / 2 + 1);
        *y = h / 3 + Below(r, h / 3 + 1);
    } else {  // off the screen
        *x = Between(r, -50, w + 50);
        *y = Chance(r, 50) ? -Between(r, 1, 50) : h + Between(r, 0, 50);
    }
}

void ScreenSize(Rng* r, int* w, int* h) {
    int kind = Below(r, 100);
    if (kind < 35) {
        static const int sizes[][2] = {{480, 640}, {640, 480}, {240, 320}, {320, 240}, {800, 600}, {480, 800}};
        int i = Below(r, 6);
        *w = sizes[i][0];
        *h = sizes[i][1];
    } else if (kind < 65) {  // tiny: smaller than a bar, a line or a scroll bar
        *w = Between(r, 1, 60);
        *h = Between(r, 1, 60);
    } else if (kind < 75) {  // one side tiny
        *w = Chance(r, 50) ? Between(r, 1, 20) : Between(r, 100, 2000);
        *h = Chance(r, 50) ? Between(r, 1, 20) : Between(r, 100, 2000);
    } else {
        *w = Between(r, 1, 2000);
        *h = Between(r, 1, 2000);
    }
}

std::string Hex(const std::string& bytes) {
    std::string s = "hex:";
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", (unsigned char)bytes[i]);
        if (i) s += ',';
        s += b;
    }
    return s;
}

std::string Dword(uint32_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "dword:%08x", v);
    return b;
}

std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// A number as the file may hold it: a dword, or now and then decimal text.
std::string Number(Rng* r, uint32_t v) { return Chance(r, 15) ? Quote(Num(v)) : Dword(v); }

// Settings a user could have left: mostly ordinary, some at the edges of what the
// reader accepts.
std::string PresetRegistry(Rng* r) {
    std::string boot, settings;
    auto add = [](std::string* to, const char* name, const std::string& value) {
        *to += Quote(name) + "=" + value + "\n";
    };
    if (Chance(r, 50)) {
        if (Chance(r, 30)) add(&boot, "FullScreen", Number(r, 1));
        if (Chance(r, 20)) add(&boot, "IgnoreActivate", Number(r, 1));
        if (Chance(r, 30)) add(&boot, "MenuBarOnBottom", Number(r, (uint32_t)Below(r, 2)));
        if (Chance(r, 20)) add(&boot, "AllowSipInHebrewSearch", Number(r, (uint32_t)Below(r, 2)));
        if (Chance(r, 40)) {
            static const uint32_t gutters[] = {0, 1, 5, 20, 60, 239, 1000, 0x40000000, 0x7FFFFFFF, 0xFFFFFFFF};
            add(&boot, "SurroundingGutter", Number(r, gutters[Below(r, 10)]));
        }
    }
    if (Chance(r, 70)) {
        add(&settings, "Lesson", Number(r, (uint32_t)Between(r, 1, 131)));
        if (Chance(r, 70)) add(&settings, "LastPosition", Number(r, (uint32_t)(Chance(r, 90) ? Below(r, 400) : 65535)));
        if (Chance(r, 50)) {
            static const uint32_t flags[] = {0xD1140040, 0x91100040, 0xD1140000, 0xD12400C0, 0x81440060,
                                             0x00000000, 0xFFFFFFFF, 0x51140040, 0xD7740040};
            add(&settings, "Flags", Chance(r, 80) ? Dword(flags[Below(r, 9)]) : Dword((uint32_t)Next(r)));
        }
        if (Chance(r, 40)) {
            static const int sizes[] = {8, 12, 16, 18, 24, 40, -12, -20, 200, 640, 5000, 0x40000000};
            add(&settings, "FontSize", Number(r, (uint32_t)sizes[Below(r, 12)]));
        }
        if (Chance(r, 40)) {
            static const char* const faces[] = {"Tahoma", "DejaVu Sans", "Velmora Test", "System",
                                                "No Such Face Anywhere", "Courier New",
                                                "A face name that is much longer than thirty-one units"};
            add(&settings, "FontName", Quote(Pick(r, faces)));
        }
        if (Chance(r, 30)) add(&settings, "FontAsciiBase", Number(r, Chance(r, 70) ? 97u : 0x5D0u));
        if (Chance(r, 40)) {
            std::string text = Chance(r, 70) ? std::string(Pick(r, kPieces)) + "e" : RandomText(r, 12);
            add(&settings, "SearchString", Hex(text + std::string(1, '\0')));
        }
        if (Chance(r, 50)) {
            // Unique lessons, as the reader keeps them.
            std::string list;
            bool taken[132] = {};
            int n = Chance(r, 90) ? Below(r, 8) : Between(r, 60, 131);
            for (int i = 0; i < n; ++i) {
                int lesson = Between(r, 1, 131);
                if (taken[lesson]) continue;
                taken[lesson] = true;
                list += (char)(lesson & 0xFF);
                list += (char)(lesson >> 8);
            }
            add(&settings, "Bookmarks", Hex(list + std::string(2, '\0')));
        }
    }
    if (boot.empty() && settings.empty()) return "";
    std::string text = "REGEDIT4\n\n";
    if (!boot.empty()) text += "[HKEY_CURRENT_USER\\software\\Orlavex]\n" + boot + "\n";
    if (!settings.empty()) text += "[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n" + settings + "\n";
    return text;
}

}  // namespace

MonkeyCase GenerateMonkeyCase(uint64_t seed, int events) {
    MonkeyCase c;
    c.seed = seed;
    Rng r{seed * 0x2545F4914F6CDD1Dull + 1};
    Screen s{480, 640, false};
    c.args.push_back("--headless");
    if (Chance(&r, 20)) {
        // The command line takes 16 pixels a side at least; a resize goes lower.
        ScreenSize(&r, &s.w, &s.h);
        s.w = s.w < 16 ? 16 : s.w;
        s.h = s.h < 16 ? 16 : s.h;
        c.args.push_back("--screen");
        c.args.push_back(Num(s.w) + "x" + Num(s.h));
    }
    if (Chance(&r, 20)) {
        static const char* const versions[] = {"4.20", "4.21", "3.0", "5.0"};
        const char* v = Pick(&r, versions);
        c.args.push_back("--shell-version");
        c.args.push_back(v);
        s.barOnTop = std::strcmp(v, "4.20") == 0 || std::strcmp(v, "3.0") == 0;
    }
    c.screenW = s.w;
    c.screenH = s.h;
    c.registry = PresetRegistry(&r);

    int dumps = 0;
    while ((int)c.lines.size() < events) {
        int kind = Below(&r, 1000);
        int x, y;
        if (kind < 300) {
            Point(&r, s, &x, &y);
            c.lines.push_back("tap " + Num(x) + " " + Num(y));
        } else if (kind < 340) {
            // A press, a drag and a release, not always in one place: the scroll bar's
            // thumb, a list, a menu dragged across.
            Point(&r, s, &x, &y);
            c.lines.push_back("down " + Num(x) + " " + Num(y));
            int moves = Below(&r, 4);
            for (int i = 0; i < moves; ++i) {
                x += Between(&r, -80, 80);
                y += Between(&r, -200, 200);
                c.lines.push_back("move " + Num(x) + " " + Num(y));
            }
            if (Chance(&r, 90)) {
                if (Chance(&r, 30)) Point(&r, s, &x, &y);
                c.lines.push_back("up " + Num(x) + " " + Num(y));
            }
        } else if (kind < 600) {
            c.lines.push_back(KeyLine(&r));
        } else if (kind < 650) {
            c.lines.push_back("type " + LineText(&r));
        } else if (kind < 710) {
            Point(&r, s, &x, &y);
            int n = Chance(&r, 85) ? Between(&r, -5, 5) : Between(&r, -100, 100);
            c.lines.push_back("wheel " + Num(x) + " " + Num(y) + " " + Num(n));
        } else if (kind < 750) {
            ScreenSize(&r, &s.w, &s.h);
            c.lines.push_back("resize " + Num(s.w) + " " + Num(s.h));
        } else if (kind < 800) {
            c.lines.push_back(Chance(&r, 50) ? "focus off" : "focus on");
        } else if (kind < 830) {
            c.lines.push_back("clip set " + LineText(&r));
        } else if (kind < 880) {
            // Mostly short; now and then long enough for the idle save to come due.
            int ms = PerMille(&r, 20) ? Between(&r, 2100, 2600) : Chance(&r, 80) ? Below(&r, 20) : Between(&r, 20, 300);
            c.lines.push_back("sleep " + Num(ms));
        } else if (kind < 990) {
            // Keys that move through the lessons and open things, more often than chance
            // alone would give them.
            static const char* const busy[] = {"key NEXT", "key PRIOR", "key RIGHT", "key LEFT", "key RETURN",
                                               "key ESCAPE", "key END", "key HOME", "key TAB", "key DOWN"};
            c.lines.push_back(Pick(&r, busy));
        } else if (kind < 997) {
            c.lines.push_back("dump dump" + Num(dumps++ % 3) + ".txt");
        } else if (kind < 999) {
            c.lines.push_back("clip dump clip.txt");
        } else if (s.w * s.h <= 1000 * 1000) {
            c.lines.push_back("screenshot screen.png");
        }
    }
    c.lines.resize(events);
    if (Chance(&r, 50)) c.lines.push_back("close");
    return c;
}

std::string MonkeyScriptText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

long MonkeySleepTotal(const std::vector<std::string>& lines) {
    long ms = 0;
    for (const std::string& l : lines)
        if (l.compare(0, 6, "sleep ") == 0) ms += std::atol(l.c_str() + 6);
    return ms;
}
