// The registry calls over the file: types, names, sizes, errors, bad files and two
// processes.
#include "registry_fixture.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// line is searched for as a substring of the whole file text, not matched against one exact line.
struct TypeCase {
    const char* label;
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
    const char* line;  // how the value must look in the file; null: not checked
};

std::vector<BYTE> Bytes(std::initializer_list<int> b) {
    std::vector<BYTE> v;
    // Each int is cut to its low byte.
    for (int x : b) v.push_back(BYTE(x));
    return v;
}

std::vector<BYTE> Ramp(size_t n) {
    std::vector<BYTE> v(n);
    // i*7 is cut to a byte, e.g. i=37 gives 259, stored as 3, so long runs hold varied bytes.
    for (size_t i = 0; i < n; ++i) v[i] = BYTE(i * 7);
    return v;
}

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
    // Only well-formed strings, ending in a two-byte NUL on an even size, are written quoted.
    // NoNul (no terminator), Odd (3 bytes) and Nothing (0 bytes) fall back to hex(1). A DWORD that
    // is not 4 bytes becomes hex(4), an unknown type number becomes hex(n), and the empty name is
    // written as @.
    const TypeCase cases[] = {
        {"dword", u"Flags", REG_DWORD, DwordBytes(0xD1140040), "\"Flags\"=dword:d1140040\n"},
        {"dword zero", u"Zero", REG_DWORD, DwordBytes(0), "\"Zero\"=dword:00000000\n"},
        {"plain string", u"FontName", REG_SZ, Utf16Bytes(u"Tahoma"), "\"FontName\"=\"Tahoma\"\n"},
        {"escapes", u"Esc", REG_SZ, Utf16Bytes(u"a \"b\" \\c\\"), "\"Esc\"=\"a \\\"b\\\" \\\\c\\\\\"\n"},
        {"non-ASCII as UTF-8", u"Uni", REG_SZ, Utf16Bytes(u"caf\u00e9 \U0001F600"),
         "\"Uni\"=\"caf\xc3\xa9 \xf0\x9f\x98\x80\"\n"},
        {"empty string", u"Empty", REG_SZ, Utf16Bytes(u""), "\"Empty\"=\"\"\n"},
        {"tab kept in string", u"Tab", REG_SZ, Utf16Bytes(u"a\tb"), nullptr},
        {"string without terminator", u"NoNul", REG_SZ, Bytes({0x41, 0, 0x42, 0}),
         "\"NoNul\"=hex(1):41,00,42,00\n"},
        {"odd-sized string", u"Odd", REG_SZ, Bytes({0x41, 0, 0}), "\"Odd\"=hex(1):41,00,00\n"},
        {"string with inner NUL", u"Inner", REG_SZ, Bytes({0x41, 0, 0, 0, 0x42, 0, 0, 0}), nullptr},
        {"string with newline", u"Nl", REG_SZ, Utf16Bytes(u"a\nb"), nullptr},
        {"lone surrogate", u"Sur", REG_SZ, Bytes({0x00, 0xD8, 0x41, 0, 0, 0}), nullptr},
        {"zero-length string", u"Nothing", REG_SZ, {}, "\"Nothing\"=hex(1):\n"},
        {"binary", u"Bookmarks", REG_BINARY, Bytes({7, 0, 3, 0, 0, 0}),
         "\"Bookmarks\"=hex:07,00,03,00,00,00\n"},
        {"empty binary", u"NoBytes", REG_BINARY, {}, "\"NoBytes\"=hex:\n"},
        {"long binary wraps", u"Long", REG_BINARY, Ramp(300), nullptr},
        {"short dword", u"Short", REG_DWORD, Bytes({1, 2, 3}), "\"Short\"=hex(4):01,02,03\n"},
        {"other type", u"Multi", 7, Bytes({0x41, 0, 0, 0, 0, 0}), "\"Multi\"=hex(7):41,00,00,00,00,00\n"},
        {"default value", u"", REG_SZ, Utf16Bytes(u"dflt"), "@=\"dflt\"\n"},
        {"name with quote and backslash", u"n\"a\\me", REG_DWORD, DwordBytes(5),
         "\"n\\\"a\\\\me\"=dword:00000005\n"},
    };
    for (const TypeCase& c : cases) {
        ASSERT_EQ(Set(c.name, c.type, c.data), ERROR_SUCCESS) << c.label;
    }
    // The text is read before NewProcess, and every Get after it must come from the file, not from
    // memory.
    std::string text = ReadText();
    NewProcess();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.label);
        RegRead r = Get(c.name);
        ASSERT_EQ(r.rc, ERROR_SUCCESS);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.data, c.data);
        // A case without a line checks only the round trip.
        if (c.line) { EXPECT_NE(text.find(c.line), std::string::npos) << text; }
    }
    // Nothing was set aside and no line is longer than an editor likes.
    EXPECT_FALSE(Exists("registry.reg.bad"));
    std::istringstream lines(text);
    // Ramp(300) at three characters a byte would be about 900 characters on one line, so this
    // check needs long hex data to wrap.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(RegistryTest, FileHasTheDocumentedShape) {
    // The first Set creates Software with that spelling. The later lower-case "software" reuses
    // it, so the file keeps the first spelling.
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(0xD1140040)), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"SearchString", REG_SZ, Utf16Bytes(u"say \"hi\" \\ bye")), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"Bookmarks", REG_BINARY, Bytes({7, 0, 3, 0, 0, 0})), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"software\\Orlavex", u"FullScreen", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    // Parents get their own sections even when empty, and parents come before children. Values
    // follow the order they were set in, Flags before Bookmarks, not sorted by name, and each
    // section ends with a blank line.
    EXPECT_EQ(ReadText(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Orlavex]\n"
              "\"FullScreen\"=dword:00000001\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n"
              "\"Flags\"=dword:d1140040\n"
              "\"SearchString\"=\"say \\\"hi\\\" \\\\ bye\"\n"
              "\"Bookmarks\"=hex:07,00,03,00,00,00\n"
              "\n");
    struct stat st;
    ASSERT_EQ(stat(folder_.c_str(), &st), 0);
    // Checked after the first save, which is what creates the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(Path("registry.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "settings must not be readable by others";
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(12)), ERROR_SUCCESS);
    // The boot-options key is spelt with a lower-case s; it is the same key.
    ASSERT_EQ(Set(u"software\\ORLAVEX", u"IgnoreActivate", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"SOFTWARE\\orlavex\\ALMAREST-velmora", u"LASTPOSITION", REG_DWORD, DwordBytes(34)),
              ERROR_SUCCESS);
    NewProcess();
    RegRead r = Get(u"software\\orlavex\\almarest-VELMORA", u"lastposition");
    ASSERT_EQ(r.rc, ERROR_SUCCESS);
    EXPECT_EQ(r.data, DwordBytes(34));
    EXPECT_EQ(Get(u"Software\\Orlavex", u"ignoreactivate").rc, ERROR_SUCCESS);
    std::string text = ReadText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]"), std::string::npos);
    EXPECT_NE(text.find("\"LastPosition\"=dword:00000022"), std::string::npos);
    EXPECT_EQ(text.find("LASTPOSITION"), std::string::npos);
    EXPECT_EQ(text.find("ORLAVEX"), std::string::npos);
    // Folding is ASCII only: these are different names.
    ASSERT_EQ(Set(u"\u00c9t\u00e9", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_EQ(Get(u"\u00e9t\u00e9").rc, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryGivesTypeAndSizeThenDataAndAsksForMoreWhenShort) {
    std::vector<BYTE> six = Bytes({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(Set(u"Bookmarks", REG_BINARY, six), ERROR_SUCCESS);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type = 99, size = 0;
    EXPECT_EQ(RegQueryValueExW(k, u"Bookmarks", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 6u);
    // Type and size slots are both optional.
    EXPECT_EQ(RegQueryValueExW(k, u"Bookmarks", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

    // Every capacity below the six bytes fails with ERROR_MORE_DATA and still reports the six
    // bytes needed.
    for (DWORD capacity : {0u, 1u, 5u}) {
        BYTE buf[8] = {};
        size = capacity;
        EXPECT_EQ(RegQueryValueExW(k, u"Bookmarks", nullptr, &type, buf, &size), ERROR_MORE_DATA)
            << capacity;
        EXPECT_EQ(size, 6u);
    }
    BYTE buf[8] = {};
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExW(k, u"Bookmarks", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 6), six);
    // buf was zeroed, so a nonzero byte here would show a write beyond the six data bytes.
    EXPECT_EQ(buf[6], 0) << "wrote past the data";
    // Data without a size slot cannot be bounded.
    EXPECT_EQ(RegQueryValueExW(k, u"Bookmarks", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

// A string of digits stays REG_SZ in both directions and is never turned into a DWORD.
TEST_F(RegistryTest, DigitsStringComesBackAsTheUtf16BytesAReaderParses) {
    ASSERT_EQ(Set(u"Lesson", REG_SZ, Utf16Bytes(u"12")), ERROR_SUCCESS);
    EXPECT_NE(ReadText().find("\"Lesson\"=\"12\"\n"), std::string::npos);
    NewProcess();
    RegRead r = Get(u"Lesson");
    ASSERT_EQ(r.rc, ERROR_SUCCESS);
    EXPECT_EQ(r.type, DWORD(REG_SZ));
    EXPECT_EQ(r.data, Bytes({'1', 0, '2', 0, 0, 0}));
    // A hand-written file says it the same way.
    WriteText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n\"Lesson\"=\"12\"\n");
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").data, Bytes({'1', 0, '2', 0, 0, 0}));
}

TEST_F(RegistryTest, MissingThingsAndBadArgumentsGiveWin32Errors) {
    // Reading with no file and no folder creates neither.
    HKEY k = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    // Read after the open, so a read that made the folder would fail here.
    EXPECT_FALSE(std::filesystem::exists(folder_));

    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_EQ(Get(u"Software\\Orlavex\\Nothing", u"Flags").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Get(u"NoSuchValue").rc, ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &k), ERROR_SUCCESS);
    BYTE b[4] = {1, 2, 3, 4};
    // A KEY_READ handle refuses every change, including creating a subkey through it.
    EXPECT_EQ(RegSetValueExW(k, u"Flags", 0, REG_DWORD, b, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(k, u"Flags"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(k, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_WRITE, &k), ERROR_SUCCESS);
    DWORD size = 4;
    // The other way round, a KEY_WRITE handle refuses queries.
    EXPECT_EQ(RegQueryValueExW(k, u"Flags", nullptr, nullptr, b, &size), ERROR_ACCESS_DENIED);
    // A null data pointer is refused only when it claims bytes; with a size of 0 it stores an
    // empty value.
    EXPECT_EQ(RegSetValueExW(k, u"X", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(k, u"Bad\nName", 0, REG_BINARY, b, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(k, u"X", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(k, u"Nope"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);

    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // The address of a local was never handed out as a key, so both close and query reject it.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&size)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(&size), u"Flags", nullptr, nullptr, nullptr,
                               nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    // A key name 256 units long is refused.
    std::u16string longName(256, u'k');
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &sub, nullptr),
              ERROR_INVALID_PARAMETER);
    // One byte over 1 MiB is refused; the limits test stores values of exactly 1 MiB.
    std::vector<BYTE> huge((1u << 20) + 1);
    EXPECT_EQ(Set(u"Huge", REG_BINARY, huge), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, CreateMakesParentsReportsDispositionAndKeepsEmptyKeys) {
    HKEY k = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(k, u"A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(sub);
    RegCloseKey(k);
    NewProcess();
    // After NewProcess the empty keys A and B must come back from the file, which the
    // opened-existing disposition confirms; the path is given in different case.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\orlavex\\almarest-velmora\\a\\b", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    // A null or empty subkey is the key itself.
    ASSERT_EQ(RegOpenKeyExW(k, nullptr, 0, KEY_READ, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    ASSERT_EQ(RegOpenKeyExW(k, u"", 0, KEY_READ, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(k);
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubtreeAndStrandsOpenHandles) {
    ASSERT_EQ(Set(u"Software\\Orlavex\\Almarest-Velmora\\Sub", u"V", REG_DWORD, DwordBytes(1)),
              ERROR_SUCCESS);
    ASSERT_EQ(Set(u"Software\\Orlavex", u"Keep", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Orlavex\\Almarest-Velmora\\Sub", 0,
                            KEY_ALL_ACCESS, &open),
              ERROR_SUCCESS);
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Orlavex", 0, KEY_ALL_ACCESS, &parent),
              ERROR_SUCCESS);
    // Unlike open, delete refuses the empty name instead of treating it as the key itself.
    EXPECT_EQ(RegDeleteKeyW(parent, u""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Nothing"), ERROR_FILE_NOT_FOUND);
    // Matched without case, and it takes the child Sub along with it.
    EXPECT_EQ(RegDeleteKeyW(parent, u"ALMAREST-VELMORA"), ERROR_SUCCESS);
    RegCloseKey(parent);
    DWORD size = 0;
    // The handle to Sub stays valid as a handle but reports ERROR_KEY_DELETED for reads and
    // writes.
    EXPECT_EQ(RegQueryValueExW(open, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    BYTE b[4] = {};
    EXPECT_EQ(RegSetValueExW(open, u"V", 0, REG_DWORD, b, 4), ERROR_KEY_DELETED);
    // Still closed, or TearDown's handle count would not match.
    RegCloseKey(open);
    NewProcess();
    EXPECT_EQ(Get(u"Software\\Orlavex\\Almarest-Velmora\\Sub", u"V").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Get(u"Software\\Orlavex", u"Keep").data, DwordBytes(2));
    EXPECT_EQ(ReadText().find("Almarest"), std::string::npos);
}

// Used to build 4,095 distinct names from 'v' and a unit above 0x4E00, so no two of them differ
// only by ASCII case.
std::u16string TwoUnits(char16_t a, char16_t b) { return std::u16string{a, b}; }

// The store refuses what would make a file it could not read back whole: keys deeper
// than 32 levels, a 4,097th value in a key, a file past 64 MiB.
TEST_F(RegistryTest, ChangesPastTheLimitsAreRefused) {
    std::u16string deep;
    // Builds ka\kb\...; after 26 levels the letters repeat, e.g. level 27 is ka again, but the
    // path is exactly 32 levels deep.
    for (int i = 0; i < 32; ++i) deep += (i ? u"\\k" : u"k") + std::u16string(1, char16_t(u'a' + i % 26));
    ASSERT_EQ(Set(deep.c_str(), u"x", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, deep.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    HKEY sub = reinterpret_cast<HKEY>(1);
    // A 33rd level is refused, and the output handle is set to null.
    EXPECT_EQ(RegCreateKeyExW(k, u"one-too-many", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(sub, nullptr);
    EXPECT_EQ(RegOpenKeyExW(k, u"one-too-many", 0, KEY_READ, &sub), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);

    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    for (int i = 1; i < 4096; ++i)
        ASSERT_EQ(Set(TwoUnits(u'v', char16_t(0x4E00 + i)).c_str(), REG_DWORD, DwordBytes(i)), ERROR_SUCCESS);
    // 4,095 names from the loop plus this one fill the key to 4,096.
    ASSERT_EQ(Set(u"last", REG_DWORD, DwordBytes(0)), ERROR_SUCCESS);  // the 4,096th
    EXPECT_EQ(Set(u"more", REG_DWORD, DwordBytes(0)), ERROR_FILE_TOO_LARGE);
    // Replacing a value adds no name, so it passes in a full key, and LAST matches last without
    // case.
    EXPECT_EQ(Set(u"LAST", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS) << "a name the key holds is replaced";
    ASSERT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    NewProcess();
    CaptureStderr err;
    EXPECT_EQ(Get(u"last").data, DwordBytes(1));
    EXPECT_EQ(Get(u"more").rc, ERROR_FILE_NOT_FOUND);
    // A key holding exactly 4,096 values reads back with nothing written to stderr.
    EXPECT_EQ(err.Text(), "") << "the full key reads back whole";

    // 64 MiB: 1 MiB values take three bytes of text a byte.
    std::string before = ReadText();
    std::vector<BYTE> mebibyte(1u << 20, 0xAB);
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    for (int i = 0; i < 22; ++i)
        ASSERT_EQ(Set(u"Software\\Big", TwoUnits(u'b', char16_t(u'a' + i)).c_str(), REG_BINARY, mebibyte), ERROR_SUCCESS);
    EXPECT_EQ(RegCommitBatch(), ERROR_FILE_TOO_LARGE);
    // The failed commit leaves the file exactly as it was.
    EXPECT_EQ(ReadText(), before);
}

// A file past the limits, as written by hand: its good part is kept, and what is
// saved then reads back whole.
TEST_F(RegistryTest, AFilePastTheLimitsKeepsWhatFitsAndIsSavedWithinThem) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n";
    // 5,000 values exceed the 4,096 limit, and the 40-level key below exceeds the 32-level one.
    for (int i = 0; i < 5000; ++i) text += "\"v" + std::to_string(i) + "\"=dword:1\n";
    std::string deep = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 40; ++i) deep += "\\d" + std::to_string(i);
    text += deep + "]\n\"x\"=dword:1\n";
    WriteText(text);
    NewProcess();
    {
        CaptureStderr err;
        EXPECT_EQ(Get(u"v4095").data, DwordBytes(1));
        EXPECT_EQ(Get(u"v4096").rc, ERROR_FILE_NOT_FOUND);
        std::string said = err.Text();
        EXPECT_EQ(LinesWith(said, ":4100: more than 4096 values in the key"), 1) << said;
        // Later damaged lines are reported together on one summary line, not one line each.
        EXPECT_EQ(LinesWith(said, "more damaged lines skipped"), 1) << said;
    }
    // The key read back holds 4,096 values, so a new name is refused while replacing v0 succeeds.
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(4)), ERROR_FILE_TOO_LARGE) << "the key is full";
    ASSERT_EQ(Set(u"v0", REG_DWORD, DwordBytes(4)), ERROR_SUCCESS);
    // Once a save succeeds, the original hand-written file is kept byte for byte beside it.
    EXPECT_EQ(ReadText("registry.reg.bad"), text);
    NewProcess();
    CaptureStderr err;
    EXPECT_EQ(Get(u"v0").data, DwordBytes(4));
    // The key deeper than 32 levels did not survive into the saved file.
    EXPECT_EQ(Get(u"d0", u"x").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(err.Text(), "");
}

TEST_F(RegistryTest, SomethingThatIsNotAFileIsKeptAsideWithoutHanging) {
    std::filesystem::create_directories(folder_);
    // A FIFO in place of the file, which would block a plain read with no writer.
    ASSERT_EQ(mkfifo(Path("registry.reg").c_str(), 0600), 0);
    // Treated as no data; the FIFO is moved aside as .bad, and a later write can then save
    // normally.
    EXPECT_EQ(Get(u"Flags").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Exists("registry.reg.bad"));
    EXPECT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(7)), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ToleratedSpellingsAreRead) {
    // Tolerated: a UTF-8 BOM, CRLF, comment lines, blanks around a section, a lower-case hive
    // name, a DWORD with fewer than eight digits, hex continued over lines by a backslash,
    // mixed-case hex digits, "" for the default value, and a section that appears twice.
    WriteText(
        "\xEF\xBB\xBFREGEDIT4\r\n"
        "\r\n"
        "; written by hand\r\n"
        "  [hkey_current_user\\Software\\Orlavex\\Almarest-Velmora]  \r\n"
        "\"Flags\"=dword:D114004\r\n"
        "   ; a comment between values\r\n"
        "\"Bookmarks\"=hex:07,00,\\\r\n"
        "  03,00,\\\r\n"
        "\t00,00\r\n"
        "\"Raw\"=hex(3):AB,cd\r\n"
        "\"\"=\"default\"\r\n"
        "\"FontName\"=\"old\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\r\n"
        "\"fontname\"=\"new\"\r\n");
    // D114004 has seven digits and is read as 0x0D114004.
    EXPECT_EQ(Get(u"Flags").data, DwordBytes(0x0D114004));
    EXPECT_EQ(Get(u"Bookmarks").data, Bytes({7, 0, 3, 0, 0, 0}));
    RegRead raw = Get(u"Raw");
    // hex(3) gives type 3, which is REG_BINARY.
    EXPECT_EQ(raw.type, DWORD(REG_BINARY));
    EXPECT_EQ(raw.data, Bytes({0xAB, 0xCD}));
    // A null name reads the default value, which the file spelled "".
    EXPECT_EQ(Get(nullptr).data, Utf16Bytes(u"default"));
    // The repeated section merges into the first one, and the later fontname replaces FontName.
    EXPECT_EQ(Get(u"FontName").data, Utf16Bytes(u"new")) << "a repeated value: the last wins";
    EXPECT_FALSE(Exists("registry.reg.bad"));
}

TEST_F(RegistryTest, AnotherProcessSeesWritesWithoutRestarting) {
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(1));  // cached here now
    for (DWORD lesson : {2u, 3u}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child starts with the parent's cached copy, so it resets first and then writes
        // through the file.
        if (pid == 0) {
            RegistryReset();
            _exit(Set(u"Lesson", REG_DWORD, DwordBytes(lesson)) == ERROR_SUCCESS ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The parent had Lesson cached but sees the child's write without calling NewProcess.
        EXPECT_EQ(Get(u"Lesson").data, DwordBytes(lesson));
    }
    // And a write here starts from what the other process wrote.
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(9)), ERROR_SUCCESS);
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(3));
}

TEST_F(RegistryTest, FolderComesFromXdgConfigHome) {
    // Drops the fixture's folder so the environment decides where the file goes.
    RegistrySetFolder(nullptr);
    const char* old = getenv("XDG_CONFIG_HOME");
    std::string keep = old ? old : "";
    std::string xdg = root_ + "/xdg";
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    RegistryReset();
    EXPECT_EQ(std::string(RegistryFilePath()), xdg + "/velmora/registry.reg");
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    // xdg is under root_, so TearDown removes this file too.
    EXPECT_TRUE(std::filesystem::exists(xdg + "/velmora/registry.reg"));
    // A relative value is ignored in favour of ~/.config.
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    RegistryReset();
    // Checked only when HOME is set.
    if (!home.empty()) { EXPECT_EQ(std::string(RegistryFilePath()), home + "/.config/velmora/registry.reg"); }
    // Restores the variable and the fixture's folder so TearDown and later tests in this process
    // run as before.
    if (old) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    RegistrySetFolder(folder_.c_str());
}

}  // namespace
