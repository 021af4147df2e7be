// Script lines: what each parses to, and the lines that are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/headless/script.h"
#include "platform/window/message.h"

namespace {

// One expected parse of a line. Fields that the line's command does not use are expected at zero,
// false or an empty text, so a value left over in any compared field fails the row.
struct Good {
    const char* line;
    ScriptOp op;
    int x, y, vk;
    bool shift;
    // The character a key line carries. Printable keys set it; named keys such as NEXT, PRIOR or
    // F1 expect 0 here.
    WCHAR ch;
    const char* text;
};

// Blank lines, lines of only spaces and tabs, and lines whose first non-blank is '#' all parse to
// SCRIPT_NONE. A '#' after a verb is ordinary text, as in "type # not a comment" and "key #". Tabs
// and a trailing '\r' act as separators. Letters map to the upper-case virtual key, with shift set
// only for an upper-case or shifted character, so "key #" expects vk '3' with shift. A type text
// keeps its trailing spaces, while file names are trimmed, and "focus on" sets x to 1.
const Good kGood[] = {
    {"", SCRIPT_NONE, 0, 0, 0, false, 0, ""},
    {"   \t ", SCRIPT_NONE, 0, 0, 0, false, 0, ""},
    {"# tap 1 2", SCRIPT_NONE, 0, 0, 0, false, 0, ""},
    {"  #comment", SCRIPT_NONE, 0, 0, 0, false, 0, ""},
    {"tap 10 20", SCRIPT_TAP, 10, 20, 0, false, 0, ""},
    {"tap\t-5   7\r", SCRIPT_TAP, -5, 7, 0, false, 0, ""},
    {"down 0 0", SCRIPT_DOWN, 0, 0, 0, false, 0, ""},
    {"move 479 639", SCRIPT_MOVE, 479, 639, 0, false, 0, ""},
    {"up 1 1", SCRIPT_UP, 1, 1, 0, false, 0, ""},
    {"key NEXT", SCRIPT_KEY, 0, 0, VK_NEXT, false, 0, ""},
    {"key PRIOR", SCRIPT_KEY, 0, 0, VK_PRIOR, false, 0, ""},
    {"key return", SCRIPT_KEY, 0, 0, VK_RETURN, false, 0, ""},
    {"key F1", SCRIPT_KEY, 0, 0, VK_F1, false, 0, ""},
    {"key F12", SCRIPT_KEY, 0, 0, VK_F12, false, 0, ""},
    {"key a", SCRIPT_KEY, 0, 0, 'A', false, u'a', ""},
    {"key Q", SCRIPT_KEY, 0, 0, 'Q', true, u'Q', ""},
    {"key 5", SCRIPT_KEY, 0, 0, '5', false, u'5', ""},
    {"key #", SCRIPT_KEY, 0, 0, '3', true, u'#', ""},
    {"key .", SCRIPT_KEY, 0, 0, VK_OEM_PERIOD, false, u'.', ""},
    {"key \xC3\xA9", SCRIPT_KEY, 0, 0, 0, false, u'\u00e9', ""},  // no key of its own: a character
    {"type Hello, world  ", SCRIPT_TYPE, 0, 0, 0, false, 0, "Hello, world  "},
    {"type # not a comment", SCRIPT_TYPE, 0, 0, 0, false, 0, "# not a comment"},
    {"resize 640 480", SCRIPT_RESIZE, 640, 480, 0, false, 0, ""},
    {"focus on", SCRIPT_FOCUS, 1, 0, 0, false, 0, ""},
    {"focus off", SCRIPT_FOCUS, 0, 0, 0, false, 0, ""},
    {"screenshot out/first shot.png ", SCRIPT_SCREENSHOT, 0, 0, 0, false, 0, "out/first shot.png"},
    {"dump tree.txt", SCRIPT_DUMP, 0, 0, 0, false, 0, "tree.txt"},
    {"close", SCRIPT_CLOSE, 0, 0, 0, false, 0, ""},
    {"sleep 250", SCRIPT_SLEEP, 250, 0, 0, false, 0, ""},
};

// Every row must parse, and the error buffer is printed if one does not. SCOPED_TRACE names the
// line in any later mismatch.
TEST(ScriptReader, LinesParseToCommands) {
    for (const Good& g : kGood) {
        SCOPED_TRACE(g.line);
        ScriptCommand cmd;
        // The buffer starts empty so that the streamed message is a valid string even when the
        // parser writes nothing.
        char error[128] = "";
        // The length is passed apart from the pointer. Here it equals strlen, but the refusal test
        // passes a length that runs past an embedded NUL.
        ASSERT_TRUE(ScriptParseLine(g.line, strlen(g.line), &cmd, error, sizeof error)) << error;
        EXPECT_EQ(cmd.op, g.op);
        EXPECT_EQ(cmd.x, g.x);
        EXPECT_EQ(cmd.y, g.y);
        EXPECT_EQ(cmd.vk, g.vk);
        EXPECT_EQ(cmd.shift, g.shift);
        EXPECT_EQ(cmd.ch, g.ch);
        EXPECT_STREQ(cmd.text, g.text);
    }
}

// Expected key and the three modifier flags for a modified key line. The ctrl and alt flags are
// checked only by this table.
struct Modified {
    const char* line;
    int vk;
    bool shift, ctrl, alt;
};

// Modifier names ignore case, "control" is accepted for "ctrl", and modifiers join the key with
// '+'. A lone '+', or a '+' right after a modifier's '+', is the plus key, which expects shift. An
// upper-case letter sets shift even without "shift+", so "ctrl+V" expects both shift and ctrl.
TEST(ScriptReader, KeysTakeModifiers) {
    const Modified cases[] = {
        {"key shift+LEFT", VK_LEFT, true, false, false},
        {"key ctrl+v", 'V', false, true, false},
        {"key ctrl+V", 'V', true, true, false},  // an upper-case letter is shifted anyway
        {"key CTRL+Shift+end", VK_END, true, true, false},
        {"key control+alt+F4", VK_F1 + 3, false, true, true},
        {"key alt+TAB", VK_TAB, false, false, true},
        {"key +", VK_OEM_PLUS, true, false, false},  // a '+' of its own is the key
        {"key ctrl++", VK_OEM_PLUS, true, true, false},
        {"key ctrl+-", VK_OEM_MINUS, false, true, false},
    };
    for (const Modified& m : cases) {
        SCOPED_TRACE(m.line);
        ScriptCommand cmd;
        char error[128] = "";
        ASSERT_TRUE(ScriptParseLine(m.line, strlen(m.line), &cmd, error, sizeof error)) << error;
        EXPECT_EQ(cmd.op, SCRIPT_KEY);
        EXPECT_EQ(cmd.vk, m.vk);
        EXPECT_EQ(cmd.shift, m.shift);
        EXPECT_EQ(cmd.ctrl, m.ctrl);
        EXPECT_EQ(cmd.alt, m.alt);
    }
}

// The lengths passed are exact: "wheel 10 -20 -3" has 15 characters and "clip dump out/clip.txt "
// has 23, trailing space included.
TEST(ScriptReader, WheelAndClipboardLines) {
    ScriptCommand cmd;
    char error[128] = "";
    ASSERT_TRUE(ScriptParseLine("wheel 10 -20 -3", 15, &cmd, error, sizeof error)) << error;
    EXPECT_EQ(cmd.op, SCRIPT_WHEEL);
    EXPECT_EQ(cmd.x, 10);
    EXPECT_EQ(cmd.y, -20);
    EXPECT_EQ(cmd.notches, -3);
    // Everything after "clip set" and its single separator is kept byte for byte: the second
    // space, the non-ASCII bytes, the '#' and the trailing space. This differs from "clip dump",
    // whose file name is trimmed.
    const char* setLine = "clip set  Gr\xC3\xBC\xC3\x9F" "e # kept ";
    ASSERT_TRUE(ScriptParseLine(setLine, strlen(setLine), &cmd, error, sizeof error)) << error;
    EXPECT_EQ(cmd.op, SCRIPT_CLIP_SET);
    EXPECT_STREQ(cmd.text, " Gr\xC3\xBC\xC3\x9F" "e # kept ");  // all after the one separator
    ASSERT_TRUE(ScriptParseLine("clip dump out/clip.txt ", 23, &cmd, error, sizeof error)) << error;
    EXPECT_EQ(cmd.op, SCRIPT_CLIP_DUMP);
    EXPECT_STREQ(cmd.text, "out/clip.txt");
}

// A refused line paired with a substring that must appear in the error. Matching with strstr lets
// the full message carry more words, such as the offending token.
struct Bad {
    const char* line;
    const char* reason;  // a part of the message
};

// Verbs are case-sensitive, so "TAP" is unknown. Numbers must be whole and fit, so "99999999999"
// is refused, and resize refuses 0 and 20000. Sleep refuses -1 and 3600001, and wheel refuses 101
// notches. Key names refuse near misses such as F0, F13 and PAGEDOWN. A modifier needs a key after
// it, may not repeat, and cannot hold a character that has no key of its own.
const Bad kBad[] = {
    {"tapp 1 2", "unknown command \"tapp\""},
    {"TAP 1 2", "unknown command"},
    {"tap 1", "needs X and Y"},
    {"tap 1 2 3", "unexpected \"3\""},
    {"tap x 2", "whole numbers"},
    {"tap 1.5 2", "whole numbers"},
    {"tap 99999999999 2", "whole numbers"},
    {"key", "needs a key"},
    {"key PAGEDOWN", "unknown key \"PAGEDOWN\""},
    {"key F13", "unknown key"},
    {"key F0", "unknown key"},
    {"key ab", "unknown key"},
    {"key A B", "unexpected"},
    {"type", "needs a text"},
    {"type ", "needs a text"},
    {"resize 0 480", "1 to 16384"},
    {"resize 640", "width and a height"},
    {"resize 20000 480", "1 to 16384"},
    {"focus", "on or off"},
    {"focus yes", "on or off"},
    {"screenshot", "needs a file name"},
    {"dump   ", "needs a file name"},
    {"close now", "unexpected"},
    {"sleep", "milliseconds"},
    {"sleep -1", "milliseconds"},
    {"sleep 3600001", "milliseconds"},
    {"key a+b", "unknown key \"a+b\""},
    {"key shift+", "a key after the modifiers"},
    {"key shift+shift+A", "given twice"},
    {"key ctrl+\xC3\xA9", "no key to hold a modifier"},
    {"key ctrl+PAGEUP", "unknown key \"PAGEUP\""},
    {"wheel 1 2", "X, Y and the notches"},
    {"wheel 1 2 101", "from -100 to 100"},
    {"wheel a 2 1", "whole numbers"},
    {"wheel 1 2 3 4", "unexpected"},
    {"clip", "clip needs set TEXT or dump FILE"},
    {"clip get x", "clip needs set TEXT or dump FILE"},
    {"clip set", "clip set needs a text"},
    {"clip set ", "clip set needs a text"},
    {"clip dump", "needs a file name"},
};

// Each bad line must return false and leave its reason in the error buffer. The contents of cmd
// after a refusal are not checked.
TEST(ScriptReader, MalformedLinesAreRefusedWithAReason) {
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.line);
        ScriptCommand cmd;
        char error[128] = "";
        EXPECT_FALSE(ScriptParseLine(b.line, strlen(b.line), &cmd, error, sizeof error));
        EXPECT_NE(strstr(error, b.reason), nullptr) << error;
    }
    // A NUL inside the line, and an overlong text.
    ScriptCommand cmd;
    char error[128];
    // The length 8 counts "tap 1", the NUL and " 2", so the NUL lies inside the span the parser
    // reads.
    EXPECT_FALSE(ScriptParseLine("tap 1\0 2", 8, &cmd, error, sizeof error));
    // Two thousand 'x' characters after "type " make a 2005-byte line, which must be refused with
    // a message containing "too long".
    std::string longText = "type " + std::string(2000, 'x');
    EXPECT_FALSE(ScriptParseLine(longText.data(), longText.size(), &cmd, error, sizeof error));
    EXPECT_NE(strstr(error, "too long"), nullptr);
}

}  // namespace
