/*
 * Exercises the helpers that read and write one settings value. Numbers come from a DWORD or from
 * decimal text, with a default for anything unusable. The writers store numbers as REG_DWORD, wide
 * strings as REG_SZ, and byte strings and blobs as REG_BINARY. The loaders copy into caller
 * buffers or hand back a fallback. Each test places values with the fixture's Store helpers or
 * reads them back with Stored, so one direction is checked at a time; the last test fails an
 * allocation to show the out-of-memory path.
 */
#include "app/settings_registry.h"

#include <cstring>

#include "tests/app/app_fixture.h"
#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/window/msgbox.h"

using SettingsRegistry = FrameTest;

// Text is taken one character at a time as value*10 + (c - '0'), and nothing rejects a character
// above '9'. So "x" gives 120 - 48 = 72 and "12a" gives 12*10 + 49 = 169. A character below '0',
// such as the space in " 5", turns the whole read into the default.
TEST_F(SettingsRegistry, NumbersReadFromDwordsAndDecimalStrings) {
    const DWORD dword = 0xD1140040;
    Store(u"Flags", REG_DWORD, &dword, 4);
    StoreString(u"Twelve", u"12");
    StoreString(u"Letter", u"x");
    StoreString(u"Mixed", u"12a");
    StoreString(u"Empty", u"");
    // Text that leaves the 32 bits on the way reads as the default, not as what the
    // wrapped arithmetic would give (99999999999 wraps to 1215752191).
    StoreString(u"Largest", u"4294967295");
    // 4294967295 still fits in 32 bits and reads back as -1; 3507748928 is the DWORD above written
    // in decimal, so both forms give the same flags, while one past the top falls back to -7.
    StoreString(u"FlagsText", u"3507748928");
    StoreString(u"OneTooMany", u"4294967296");
    StoreString(u"Huge", u"99999999999");
    StoreString(u"BelowZero", u" 5");
    struct Case {
        const WCHAR* name;
        int32_t expected;
    } cases[] = {
        {u"Flags", (int32_t)0xD1140040}, {u"Twelve", 12}, {u"Letter", 72}, {u"Mixed", 169},
        {u"Empty", 0},                   {u"Missing", -7}, {u"Largest", -1}, {u"FlagsText", (int32_t)0xD1140040},
        {u"OneTooMany", -7},             {u"Huge", -7},    {u"BelowZero", -7},
    };
    // Streaming &c - cases names the failing case by its index.
    for (const Case& c : cases) EXPECT_EQ(ReadSettingNumber(c.name, -7), c.expected) << &c - cases;
    // A key that does not exist gives the default, just as a missing value does.
    EXPECT_EQ(ReadRegistryNumber(u"Software\\Nowhere", u"Flags", 5), 5);
}

TEST_F(SettingsRegistry, AnOddSizedStringStopsAtItsLastWholeUnit) {
    const BYTE data[] = {'4', 0, '2', 0, '9'};
    Store(u"Odd", REG_BINARY, data, sizeof data);
    // The five bytes hold two whole UTF-16 units, '4' and '2'; the lone last byte is dropped, so
    // the result is 42.
    EXPECT_EQ(ReadSettingNumber(u"Odd", 0), 42);
}

TEST_F(SettingsRegistry, WritersUseTheirTypesAndSizes) {
    // Each writer returns 1 when the value is stored.
    EXPECT_EQ(WriteSettingNumber(u"N", 97), 1);
    EXPECT_EQ(WriteSettingString(u"S", u"Tahoma"), 1);
    EXPECT_EQ(WriteSettingByteString(u"B", "iron"), 1);
    const BYTE blob[] = {7, 0, 3, 0, 0, 0};
    EXPECT_EQ(WriteSettingBlob(u"Bookmarks", blob, 6), 1);
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Stored(u"n", &type, &bytes));  // names ignore case
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    // 97 as a little-endian DWORD is the bytes 61 00 00 00.
    EXPECT_EQ(bytes, std::string("\x61\0\0\0", 4));
    ASSERT_TRUE(Stored(u"S", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_SZ);
    // Six UTF-16 units plus the terminator make 7 * 2 = 14 bytes.
    EXPECT_EQ(bytes.size(), 14u);
    ASSERT_TRUE(Stored(u"B", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    // A byte string keeps its terminating NUL in the stored value.
    EXPECT_EQ(bytes, std::string("iron\0", 5));
    ASSERT_TRUE(Stored(u"Bookmarks", &type, &bytes));
    EXPECT_EQ(bytes, std::string((const char*)blob, 6));
}

TEST_F(SettingsRegistry, ByteStringsAreCutToTheBuffer) {
    std::string fifty(50, 'q');
    WriteSettingByteString(u"SearchString", fifty.c_str());
    // 34 bytes take 33 characters and a NUL; the 'z' fill proves the loader writes that terminator
    // itself.
    char buffer[34];
    std::memset(buffer, 'z', sizeof buffer);
    LoadByteStringSetting(u"SearchString", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), std::string(33, 'q'));

    WriteSettingByteString(u"Blank", "");
    std::strcpy(buffer, "kept");
    // An empty stored string and a missing value both leave the buffer as it was.
    LoadByteStringSetting(u"Blank", buffer, sizeof buffer);
    LoadByteStringSetting(u"Missing", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "kept");

    const BYTE unterminated[] = {'n', 'e', 'o', 'n'};
    Store(u"Raw", REG_BINARY, unterminated, 4);
    // A value stored without a NUL still loads as a terminated string.
    LoadByteStringSetting(u"Raw", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "neon");
}

TEST_F(SettingsRegistry, BlobReaderReturnsTheFallbackOnFailure) {
    BYTE fallback = 0;
    DWORD length = 99;
    // The fallback's own address comes back and the length keeps its 99, so a caller detects
    // failure by comparing pointers.
    EXPECT_EQ(ReadSettingBlob(u"Missing", &fallback, &length), &fallback);
    EXPECT_EQ(length, 99u);
    WCHAR* missing = ReadSettingString(u"Missing");
    EXPECT_EQ(missing, nullptr);
}

namespace {
// The exit hook is a lambda that captures nothing, so its calls are counted in this global, reset
// before use.
int g_exits = 0;
}  // namespace

TEST_F(SettingsRegistry, OutOfMemoryWhileReadingRunsTheInstalledExitAndGivesTheDefault) {
    StoreString(u"Twelve", u"12");
    long live = HeapLiveBlocks();
    g_exits = 0;
    SetOutOfMemoryExit([] { ++g_exits; });
    // Only the first allocation the read makes fails.
    HeapFailAfter(1);
    EXPECT_EQ(ReadSettingNumber(u"Twelve", 3), 3);
    int count = 0;
    const MessageBoxRecord* log = MessageBoxLog(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::u16string(log[0].text), u"There is not enough memory, aborting");
    EXPECT_EQ(std::u16string(log[0].caption), u"Error");
    // The failure shows one box, runs the installed exit once and returns the default, with no
    // block left allocated.
    EXPECT_EQ(log[0].type, (UINT)MB_ICONHAND);
    EXPECT_EQ(g_exits, 1);
    EXPECT_EQ(HeapLiveBlocks(), live);
}
