// The text form alone: whatever tree the registry can hold is written so that it
// reads back to the same tree.
#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::string_literals;

// Builds names from units that need care in the text form: quotes, backslashes, brackets, '=',
// ';', tab and non-ASCII. Value names are 0 to 5 units long. Key names are 1 to 6 units long,
// since a key name is never empty.
std::u16string RandomName(std::mt19937& rng, bool key) {
    static const char16_t kUnits[] = u"aZ09 _-\"\\]=[@;.\t\u00e9\u4e2d";
    std::u16string name;
    int len = int(rng() % 6) + (key ? 1 : 0);
    for (int i = 0; i < len; ++i) {
        // Subtracting one keeps the array's terminating null out of the choices.
        char16_t c = kUnits[rng() % (sizeof kUnits / sizeof kUnits[0] - 1)];
        // A backslash in a key name would split it into two path levels in a section header, so
        // keys use '/' instead.
        if (key && c == u'\\') c = u'/';
        name.push_back(c);
    }
    // One name in eight gets a character outside the BMP, which takes a surrogate pair in UTF-16.
    if (rng() % 8 == 0) name += u"\U0001F600";
    return name;
}

// For REG_SZ, two times in three the data is a little-endian UTF-16 name followed by a two-byte
// null. Otherwise it is raw bytes of any type: 0 to 199 bytes one time in three, else 0 to 7, with
// about a quarter of them zero. So strings and DWORDs also appear with odd lengths.
std::vector<BYTE> RandomData(std::mt19937& rng, DWORD type) {
    std::vector<BYTE> data;
    if (type == REG_SZ && rng() % 3) {
        std::u16string s = RandomName(rng, false);
        for (char16_t c : s) {
            data.push_back(BYTE(c));
            data.push_back(BYTE(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
        return data;
    }
    size_t n = rng() % 3 == 0 ? rng() % 200 : rng() % 8;
    for (size_t i = 0; i < n; ++i) data.push_back(BYTE(rng() % 4 == 0 ? 0 : rng()));
    return data;
}

void Populate(std::mt19937& rng, RegNode* node, int depth) {
    static const DWORD kTypes[] = {REG_DWORD, REG_SZ, REG_BINARY, REG_NONE, 7, 0x11};
    int values = int(rng() % 4);
    for (int i = 0; i < values; ++i) {
        RegValueRec v;
        v.name = RandomName(rng, false);
        // Lookup ignores case (see 790), so a name matching an existing one in any case is skipped
        // rather than replacing it. A node therefore gets at most three values.
        if (RegFindValue(node, v.name)) continue;
        v.type = kTypes[rng() % 6];
        v.data = RandomData(rng, v.type);
        // Half of the DWORDs are given exactly four bytes; the rest keep the random length from
        // RandomData.
        if (v.type == REG_DWORD && rng() % 2) v.data = {BYTE(rng()), BYTE(rng()), BYTE(rng()), BYTE(rng())};
        RegAddValue(node, std::move(v));
    }
    // Only nodes above depth 3 get children, so the deepest keys sit three levels below the root.
    int children = depth < 3 ? int(rng() % 3) : 0;
    for (int i = 0; i < children; ++i) {
        std::u16string name = RandomName(rng, true);
        if (RegFindChild(node, name)) continue;
        Populate(rng, RegAddChild(node, name), depth + 1);
    }
}

// Empty keys at the root only persist through a section of their own, which every
// non-root key gets; the root's section appears only with values. Both read back.
TEST(RegistryFileTest, AnyTreeReadsBackEqual) {
    // A fixed seed makes every round reproducible when one fails.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        RegNode tree;
        Populate(rng, &tree, 0);
        std::string text;
        RegistryFormatText(tree, &text);
        RegNode back;
        ASSERT_EQ(RegistryParseText(text.data(), text.size(), &back, nullptr), REG_PARSE_OK) << text;
        ASSERT_TRUE(RegTreeEqual(tree, back)) << text;
        std::string again;
        RegistryFormatText(back, &again);
        // Formatting the tree that was read back must give the identical text, so the format is
        // stable across repeated saves.
        ASSERT_EQ(again, text);
    }
}

TEST(RegistryFileTest, KeyNamesMayHoldBracketsAndQuotes) {
    RegNode tree;
    RegAddChild(&tree, u"a]b [c] \"d\"]");
    std::string text;
    RegistryFormatText(tree, &text);
    // The header's name runs to the line's final ']', so the brackets and quotes inside it need no
    // escaping. Each section is followed by a blank line.
    EXPECT_EQ(text, "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]b [c] \"d\"]]\n\n");
    RegNode back;
    ASSERT_EQ(RegistryParseText(text.data(), text.size(), &back, nullptr), REG_PARSE_OK);
    EXPECT_TRUE(RegTreeEqual(tree, back));
}

// The good lines of a damaged text, written back and read again, without the bad.
std::string Reformatted(const std::string& text, RegParseReport* report, RegParseResult* result) {
    // The result and report come from the first parse. The formatted output must then parse
    // cleanly into an equal tree.
    RegNode tree;
    *result = RegistryParseText(text.data(), text.size(), &tree, report);
    std::string out;
    RegistryFormatText(tree, &out);
    RegNode back;
    EXPECT_EQ(RegistryParseText(out.data(), out.size(), &back, nullptr), REG_PARSE_OK) << out;
    EXPECT_TRUE(RegTreeEqual(tree, back));
    return out;
}

// Builds a section header line for the given path.
std::string Section(const std::string& path) { return "[HKEY_CURRENT_USER\\" + path + "]\n"; }

// Returns a path with the given number of levels. For example, DeepPath(3) gives "k0\k1\k2".
std::string DeepPath(int levels) {
    std::string path;
    for (int i = 0; i < levels; ++i) path += (i ? "\\k" : "k") + std::to_string(i);
    return path;
}

TEST(RegistryFileTest, ABadLineIsSkippedAndTheRestKept) {
    const std::string head = "REGEDIT4\n\n" + Section("A") + "\"before\"=dword:1\n";
    const std::string tail = Section("B") + "\"after\"=dword:2\n";
    // Written back, dword:1 becomes eight hex digits, and each section ends with a blank line.
    const std::string kept = "REGEDIT4\n\n" + Section("A") + "\"before\"=dword:00000001\n\n" + Section("B") +
                             "\"after\"=dword:00000002\n\n";
    struct Case {
        const char* label;
        std::string bad;  // between head and tail, which start on lines 1 and 5
        std::vector<int> lines;
        std::string expect;  // "" : just the kept values
    } cases[] = {
        {"bad dword", "\"x\"=dword:xyz\n", {5}, ""},
        {"dword too long", "\"x\"=dword:123456789\n", {5}, ""},
        {"unknown data", "\"x\"=qword:1\n", {5}, ""},
        {"no '='", "\"x\"\n", {5}, ""},
        {"bad escape", "\"x\"=\"a \\n b\"\n", {5}, ""},
        {"words after a string", "\"x\"=\"a\" b\n", {5}, ""},
        {"malformed UTF-8", "\"x\"=\"\xc3\x28\"\n", {5}, ""},
        {"stray words", "stray words\n", {5}, ""},
        // A continued list whose second line is bad goes whole, continuation and all.
        {"bad hex continuation", "\"x\"=hex:01,\\\n  zz,\\\n  03\n", {6}, ""},
        // The values under a header that cannot be used go with it, reported once.
        {"header of another hive", Section("..").replace(1, 17, "HKEY_LOCAL_MACHINE") + "\"x\"=dword:1\n", {5}, ""},
        {"empty key name", "[HKEY_CURRENT_USER\\\\C]\n\"x\"=hex:01,\\\n 02\n", {5}, ""},
        {"unclosed header", "[HKEY_CURRENT_USER\\C\n\"x\"=dword:1\n", {5}, ""},
        {"33 levels", Section(DeepPath(33)) + "\"x\"=dword:1\n", {5}, ""},
        // Two bad lines: both reported.
        {"two bad lines", "\"x\"=dword:\n\"y\"=hex:0\n", {5, 6}, ""},
        // 32 levels are fine.
        {"32 levels", Section(DeepPath(32)) + "\"x\"=dword:1\n", {},
         "REGEDIT4\n\n" + Section("A") + "\"before\"=dword:00000001\n\n" + Section("B") +
             "\"after\"=dword:00000002\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RegParseReport report;
        RegParseResult result;
        std::string out = Reformatted(head + c.bad + tail, &report, &result);
        // The result is REG_PARSE_DAMAGED exactly when the case expects bad lines.
        EXPECT_EQ(result, c.lines.empty() ? REG_PARSE_OK : REG_PARSE_DAMAGED);
        std::vector<int> lines;
        for (const RegBadLine& b : report.firstBad) lines.push_back(b.line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(report.badLines, long(c.lines.size()));
        if (c.expect.empty()) {
            EXPECT_EQ(out, kept);
        } else {
            // The 32-level output also holds the deep sections, so only the value under k31 is
            // searched for.
            EXPECT_NE(out.find("\\k31]\n\"x\"=dword:00000001\n"), std::string::npos) << out;
        }
    }
}

// A header rejected for a bad name deep inside it makes none of the keys before it.
TEST(RegistryFileTest, ARejectedHeaderMakesNoParentKeys) {
    const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\P\\Q\\bad\x01name]\n";
    RegNode tree;
    EXPECT_EQ(RegistryParseText(text.data(), text.size(), &tree, nullptr), REG_PARSE_DAMAGED);
    EXPECT_TRUE(tree.children.empty());
}

TEST(RegistryFileTest, AKeyTakes4096ValuesAndSkipsMore) {
    std::string text = "REGEDIT4\n\n" + Section("Full");
    // This writes values v0 to v4096, one more than a key takes.
    for (int i = 0; i < 4097; ++i) text += "\"v" + std::to_string(i) + "\"=dword:1\n";
    // A name the key holds is still replaced; only new names are refused.
    text += "\"V0\"=dword:2\n";
    RegParseReport report;
    RegParseResult result;
    Reformatted(text, &report, &result);
    EXPECT_EQ(result, REG_PARSE_DAMAGED);
    ASSERT_EQ(report.firstBad.size(), 1u);
    EXPECT_EQ(report.firstBad[0].line, 4 + 4096);  // v0 is on line 4
    RegNode tree;
    RegistryParseText(text.data(), text.size(), &tree, nullptr);
    RegNode* full = RegFindChild(&tree, u"full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->values.size(), 4096u);
    EXPECT_EQ(RegFindValue(full, u"v4096"), nullptr);
    EXPECT_EQ(RegFindValue(full, u"v0")->data, (std::vector<BYTE>{2, 0, 0, 0}));
}

TEST(RegistryFileTest, ManyBadLinesAreCountedButOnlyTheFirstDescribed) {
    std::string text = "REGEDIT4\n\n" + Section("A");
    for (int i = 0; i < 50; ++i) text += "junk\n";
    RegParseReport report;
    RegNode tree;
    EXPECT_EQ(RegistryParseText(text.data(), text.size(), &tree, &report), REG_PARSE_DAMAGED);
    // All 50 junk lines are counted, but only the first 10 get a description.
    EXPECT_EQ(report.badLines, 50);
    EXPECT_EQ(report.firstBad.size(), 10u);
}

TEST(RegistryFileTest, WhatIsNotARegistryTextIsRefusedWhole) {
    // Each of these texts is refused whole, without partial parsing: a wrong or missing header, a
    // header not on the first line, and a NUL inside a string.
    const std::string cases[] = {
        "",
        "garbage\n",
        std::string("\0\0\xff\xfe", 4),
        "REGEDIT5\n\n" + Section("A"),
        "Windows Registry Editor Version 5.00\n",
        "\nREGEDIT4\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\0b\"\n"s,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        RegParseReport report;
        RegNode tree;
        EXPECT_EQ(RegistryParseText(text.data(), text.size(), &tree, &report), REG_PARSE_NOT_TEXT);
        // A refused text adds nothing to the tree and always sets a notText message.
        EXPECT_TRUE(tree.children.empty() && tree.values.empty());
        EXPECT_STRNE(report.notText, "");
    }
}

TEST(RegistryFileTest, RemovingKeepsTheOthersFindable) {
    RegNode node;
    for (char16_t c : std::u16string(u"abcde")) RegAddValue(&node, RegValueRec{std::u16string(1, c), REG_DWORD, {}});
    for (char16_t c : std::u16string(u"vwxyz")) RegAddChild(&node, std::u16string(1, c));
    // "B" removes "b" because the names match regardless of case. Removing "b" a second time finds
    // nothing.
    EXPECT_TRUE(RegRemoveValue(&node, u"B"));
    EXPECT_FALSE(RegRemoveValue(&node, u"b"));
    EXPECT_TRUE(RegRemoveChild(&node, u"W"));
    // Every value and key not removed can still be found by name after the removals.
    for (char16_t c : std::u16string(u"acde")) EXPECT_EQ(RegFindValue(&node, std::u16string(1, c))->name[0], c);
    for (char16_t c : std::u16string(u"vxyz")) EXPECT_EQ(RegFindChild(&node, std::u16string(1, c))->name[0], c);
    EXPECT_EQ(RegFindValue(&node, u"b"), nullptr);
    EXPECT_EQ(RegFindChild(&node, u"w"), nullptr);
}

TEST(RegistryFileTest, Utf8ConversionRejectsMalformedInput) {
    // Each string breaks a different UTF-8 rule, so the conversion is checked against more than
    // one kind of malformation.
    const char* bad[] = {"\x80", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                         "\xf8\x88\x80\x80\x80", "\xe2\x82"};
    std::u16string out;
    for (const char* s : bad) EXPECT_FALSE(RegUtf8ToUtf16(s, &out)) << s;
    ASSERT_TRUE(RegUtf8ToUtf16("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", &out));
    EXPECT_EQ(out, u"a\u00e9\u4e2d\U0001F600");
    std::string utf8;
    // A lone low or high surrogate has no UTF-8 form, so the UTF-16 to UTF-8 conversion refuses
    // each one.
    EXPECT_FALSE(RegUtf16ToUtf8(std::u16string(1, char16_t(0xDC00)), &utf8));
    EXPECT_FALSE(RegUtf16ToUtf8(std::u16string(1, char16_t(0xD800)), &utf8));
}

}  // namespace
