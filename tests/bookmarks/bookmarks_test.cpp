/*
 * Checks the bookmark list kept in g_app: a 0-terminated array of 16-bit lesson numbers whose
 * length is also held in bookmarkCount. Toggling adds the current lesson or removes it after a
 * question. The list loads from and saves to the REG_BINARY value "Bookmarks". AddBookmarksSection
 * puts a "Bookmarks" section ahead of an index buffer. The fixture frees the list after each test.
 * Toggle sets the current lesson and passes IsBookmarked(), so a marked lesson is removed and any
 * other added.
 */
#include "bookmarks/bookmarks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/app_fixture.h"
#include "content/index_records.h"
#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/window/msgbox.h"

namespace {

class Bookmarks : public FrameTest {
protected:
    void TearDown() override {
        // Freed before the base teardown, so no list carries over into the next test.
        FreeBookmarks();
        FrameTest::TearDown();
    }
    void Toggle(uint16_t lesson) {
        g_app.lesson = lesson;
        ToggleBookmark(IsBookmarked());
    }
    std::vector<uint16_t> List() {
        std::vector<uint16_t> out;
        // Stops at a null array or the first 0; the check keeps the terminator and the count in
        // step.
        for (const uint16_t* p = g_app.bookmarks; p && *p; ++p) out.push_back(*p);
        EXPECT_EQ(out.size(), g_app.bookmarkCount);
        return out;
    }
    std::string StoredBookmarks() {
        DWORD type;
        std::string bytes;
        EXPECT_TRUE(Stored(u"Bookmarks", &type, &bytes));
        EXPECT_EQ(type, (DWORD)REG_BINARY);
        return bytes;
    }
};

struct Record {
    WORD key;
    BYTE style;
    BYTE level;
    const char* title;
};

// An index buffer in a LocalAlloc block, as the loader hands it out.
BYTE* MakeIndex(std::initializer_list<Record> records) {
    std::string bytes;
    for (const Record& r : records) {
        bytes += (char)(r.key & 0xFF);
        bytes += (char)(r.key >> 8);
        bytes += (char)r.style;
        bytes += (char)r.level;
        bytes += r.title;
        bytes += '\0';
    }
    bytes.append(5, '\0');
    BYTE* block = (BYTE*)LocalAlloc(LMEM_FIXED, bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

std::vector<std::string> Rows(const BYTE* index) {
    std::vector<std::string> rows;
    for (const BYTE* r = FirstIndexRecord(index, nullptr); r; r = NextIndexRecord(r, nullptr)) {
        char head[32];
        // Key and style print in hex and level in decimal, as in "4027 81 2 Iron".
        std::snprintf(head, sizeof head, "%04x %02x %d ", IndexRecordKey(r), IndexRecordStyle(r), IndexRecordLevel(r));
        rows.push_back(head + std::string(IndexRecordTitle(r)));
    }
    return rows;
}

}  // namespace

TEST_F(Bookmarks, AddedInOrderOnceAndStoredWithTheirTerminator) {
    InitBookmarks();
    Toggle(7);
    Toggle(3);
    AddBookmark();  // lesson 3 again: no second entry
    EXPECT_EQ(List(), (std::vector<uint16_t>{7, 3}));
    EXPECT_EQ(SaveBookmarks(), 1);
    // Each entry is two little-endian bytes, and the trailing 0 is stored too: 7, 3 and the end
    // make 6 bytes.
    EXPECT_EQ(StoredBookmarks(), std::string("\x07\0\x03\0\0\0", 6));

    Toggle(7);  // asks; the stand-in box answers Yes
    Toggle(3);
    EXPECT_EQ(List(), (std::vector<uint16_t>{}));
    EXPECT_EQ(SaveBookmarks(), 1);
    EXPECT_EQ(StoredBookmarks(), std::string("\0\0", 2));
    FreeBookmarks();
    // Even with no list allocated, saving writes the terminator alone.
    EXPECT_EQ(SaveBookmarks(), 1);
    EXPECT_EQ(StoredBookmarks(), std::string("\0\0", 2));
}

TEST_F(Bookmarks, TheQuestionsAnswers) {
    struct Case {
        int answer;
        bool kept;
        bool asksAgain;
    } cases[] = {{IDYES, false, true}, {IDNO, true, true}, {IDCANCEL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        g_app.bookmarkFlags = 0;
        FreeBookmarks();
        MessageBoxClearLog();
        Toggle(12);
        MessageBoxQueueAnswer(c.answer);
        Toggle(12);
        int count = 0;
        const MessageBoxRecord* log = MessageBoxLog(&count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(std::u16string(log[0].text), u"Remove Bookmark?\n\nCancel - Don't ask again");
        EXPECT_EQ(std::u16string(log[0].caption), u"Bookmark");
        EXPECT_EQ(log[0].type, (UINT)MB_YESNOCANCEL);
        EXPECT_EQ(IsBookmarked(), c.kept ? 1 : 0);
        // A removed lesson is added back so the next Toggle is again a removal.
        if (!c.kept) Toggle(12);
        Toggle(12);  // remove again: asks only when it still should
        MessageBoxLog(&count);
        // Cancel's case shows no second box; Yes and No each show one.
        EXPECT_EQ(count, c.asksAgain ? 2 : 1);
    }
}

TEST_F(Bookmarks, DamagedStoredValuesLoadSafely) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> expected;
    } cases[] = {
        {std::string("\x07\0\x03\0\0\0", 6), {7, 3}},
        {std::string("\0\0", 2), {}},
        {std::string("\x07\0\x03\0", 4), {7, 3}},        // no final 0
        {std::string("\x07\0\x03\0\x05", 5), {7, 3}},    // odd size
        {std::string("\x07\0\0\0\x03\0\0\0", 8), {7}},   // a 0 inside ends the list
        {std::string("\x09", 1), {}},
    };
    for (const Case& c : cases) {
        Store(u"Bookmarks", REG_BINARY, c.bytes.data(), (DWORD)c.bytes.size());
        InitBookmarks();
        EXPECT_EQ(List(), c.expected);
        // Even an empty load leaves an allocated array with its 0 at bookmarkCount, and
        // AddBookmark appends after the loaded entries.
        ASSERT_NE(g_app.bookmarks, nullptr);
        EXPECT_EQ(g_app.bookmarks[g_app.bookmarkCount], 0);
        g_app.lesson = 40;
        AddBookmark();
        std::vector<uint16_t> grown = c.expected;
        grown.push_back(40);
        EXPECT_EQ(List(), grown);
        FreeBookmarks();
    }
}

// The count is 16-bit: a longer stored list is cut to 65,535 entries, so it is
// written back whole with its final 0, and a full list takes no more.
TEST_F(Bookmarks, AListLongerThanItsCountCanHoldIsCut) {
    for (size_t stored : {65535u, 65536u, 70000u}) {
        SCOPED_TRACE(stored);
        std::string bytes;
        // Entries run 1 to 200 and are never 0, so only the final pair ends the list.
        for (size_t i = 0; i < stored; ++i) bytes += std::string{(char)(1 + i % 200), '\0'};
        bytes.append(2, '\0');
        Store(u"Bookmarks", REG_BINARY, bytes.data(), (DWORD)bytes.size());
        InitBookmarks();
        ASSERT_EQ(g_app.bookmarkCount, 65535);
        EXPECT_EQ(g_app.bookmarks[65535], 0);
        g_app.lesson = 250;
        AddBookmark();
        // Lesson 250 is not in the list, yet a list already at 65,535 entries does not take it.
        EXPECT_EQ(g_app.bookmarkCount, 65535);
        EXPECT_EQ(SaveBookmarks(), 1);
        std::string saved = StoredBookmarks();
        // 65,535 entries of 2 bytes plus the 2-byte end make 65,536 * 2 bytes.
        ASSERT_EQ(saved.size(), 65536u * 2);
        EXPECT_EQ(saved.substr(0, 65535 * 2), bytes.substr(0, 65535 * 2));
        EXPECT_EQ(saved.substr(65535 * 2), std::string(2, '\0'));
        FreeBookmarks();
    }
}

TEST_F(Bookmarks, AFailedAllocationKeepsTheOldList) {
    Toggle(5);
    long live = HeapLiveBlocks();
    // The first allocation inside Toggle(6) fails; the list stays {5} and no block is left behind.
    HeapFailAfter(1);
    Toggle(6);
    EXPECT_EQ(List(), (std::vector<uint16_t>{5}));
    EXPECT_EQ(HeapLiveBlocks(), live);
}

TEST_F(Bookmarks, SectionListsFoundLessonsInListOrderWithFirstTitles) {
    BYTE* index = MakeIndex({{0x8000 | 16240, 0x8C, 1, "Metals"},
                             {0x4000 | 39, 0x01, 2, "Iron"},
                             {0x4000 | 7, 0x01, 2, "Isotopes"},
                             {0x4000 | 39, 0x01, 3, "Iron again"}});
    // Lesson 99 is not in the index and is skipped.
    for (uint16_t lesson : {39, 99, 7}) Toggle(lesson);
    BYTE* joined = AddBookmarksSection(index);
    // After the header, each bookmark found in the index appears in list order with the first
    // record of its key, its style 0x01 raised to 0x81 and its level kept; the whole index follows
    // unchanged, so "Iron again" appears only there.
    EXPECT_EQ(Rows(joined), (std::vector<std::string>{
                                "8877 c1 1 Bookmarks", "4027 81 2 Iron", "4007 81 2 Isotopes",
                                "bf70 8c 1 Metals", "4027 01 2 Iron", "4007 01 2 Isotopes", "4027 01 3 Iron again"}));
    LocalFree(joined);
}

TEST_F(Bookmarks, SectionEdgeCases) {
    // No list, or an emptied one: the index itself.
    BYTE* index = MakeIndex({{0x4000 | 1, 0x01, 1, "Welcome"}});
    // With no list, the same pointer comes back and no new block is made.
    EXPECT_EQ(AddBookmarksSection(index), index);
    Toggle(1);
    g_app.lesson = 1;
    RemoveBookmark();
    // Emptying the list by removal has the same result as never having one.
    EXPECT_EQ(AddBookmarksSection(index), index);

    // Bookmarks none of which is in the index: the header alone, then the index.
    Toggle(50);
    BYTE* joined = AddBookmarksSection(index);
    EXPECT_EQ(Rows(joined), (std::vector<std::string>{"8877 c1 1 Bookmarks", "4001 01 1 Welcome"}));
    LocalFree(joined);

    // A missing index: the header alone.
    BYTE* alone = AddBookmarksSection(nullptr);
    EXPECT_EQ(Rows(alone), (std::vector<std::string>{"8877 c1 1 Bookmarks"}));
    LocalFree(alone);

    // Out of memory for the joined buffer: the index alone, nothing leaked.
    index = MakeIndex({{0x4000 | 50, 0x01, 1, "Tin"}});
    long live = HeapLiveBlocks();
    // One allocation succeeds and the next fails; the index comes back as given and nothing stays
    // allocated.
    HeapFailAfter(2);
    BYTE* result = AddBookmarksSection(index);
    EXPECT_EQ(result, index);
    EXPECT_EQ(HeapLiveBlocks(), live);
    LocalFree(result);
}
