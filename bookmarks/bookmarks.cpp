/*
 * Keeps the bookmarked lesson numbers in g_app as a 0-terminated array of 16-bit values plus a
 * count, loads and saves that array as one settings blob, and edits it for the current lesson.
 * LoadBookmarks replaces the list from the stored value, AddBookmark reallocates with one more
 * slot and RemoveBookmark compacts in place; each keeps the trailing 0 that every walk of the list
 * stops at. BuildBookmarksSection turns the list into outline records titled from an index, and
 * AddBookmarksSection joins that section in front of the index buffer, taking ownership of both.
 */
#include "bookmarks/bookmarks.h"

#include <cstring>

#include "app/frame_services.h"
#include "content/index_records.h"
#include "platform/heap.h"
#include "platform/window/msgbox.h"

namespace {

constexpr WCHAR kValueName[] = u"Bookmarks";
constexpr char kSectionTitle[] = "Bookmarks";
constexpr WORD kSectionKey = 0x8877;     // a section with id 2167
constexpr BYTE kSectionStyle = 0xC1;     // visible, open
constexpr BYTE kEntryStyle = 0x81;       // visible
constexpr size_t kHeaderSize = 4 + sizeof kSectionTitle;  // 14 bytes
// The count is 16-bit: a longer list would be stored back cut short and without its 0.
constexpr size_t kMaxBookmarks = 0xFFFF;

// Writes one outline record: the key low byte first, then style, level and the title with its 0.
// It returns the byte after the record, so calls chain; "Bookmarks" takes 4 + 10 = 14 bytes, which
// is kHeaderSize.
BYTE* PutRecord(BYTE* at, WORD key, BYTE style, BYTE level, const char* title) {
    at[0] = (BYTE)key;
    at[1] = (BYTE)(key >> 8);
    at[2] = style;
    at[3] = level;
    size_t n = std::strlen(title) + 1;
    std::memcpy(at + 4, title, n);
    return at + 4 + n;
}

}  // namespace

// The pointer is cleared first because LoadBookmarks calls FreeBookmarks, which frees whatever
// g_app.bookmarks holds.
void InitBookmarks() {
    g_app.bookmarks = nullptr;
    g_app.bookmarkCount = 0;
    LoadBookmarks();
}

void LoadBookmarks() {
    DWORD size = 0;
    BYTE* stored = ReadSettingBlob(kValueName, nullptr, &size);
    // Freed only after the read, and any early return below leaves an empty, null list.
    FreeBookmarks();
    if (!stored) return;
    // The list must end with a 0 entry; a damaged value is cut before its first 0 (or
    // to its whole entries) and terminated, so no walk runs past the buffer.
    size_t entries = size / 2;
    // Counts entries up to the first 0, the end of the value or the cap. A 7-byte value gives 3
    // whole entries; with no 0 among them the count is 3 and a 4-slot buffer is made.
    size_t count = 0;
    while (count < entries && count < kMaxBookmarks && (stored[2 * count] | stored[2 * count + 1]) != 0) ++count;
    uint16_t* list;
    // A 0 found before the end means the stored buffer already has a slot for the terminator and
    // is kept; otherwise a copy with one extra slot is made.
    if (count < entries) {
        list = (uint16_t*)stored;
    } else {
        list = (uint16_t*)GuardedAlloc((count + 1) * 2);
        if (!list) {
            LocalFree(stored);
            return;
        }
        std::memcpy(list, stored, count * 2);
        LocalFree(stored);
    }
    // Entries are little-endian on disk; this host's order is the same.
    list[count] = 0;
    g_app.bookmarks = list;
    g_app.bookmarkCount = (uint16_t)count;
}

int SaveBookmarks() {
    // The written size includes the terminating 0.
    if (g_app.bookmarks) return WriteSettingBlob(kValueName, g_app.bookmarks, (DWORD)(g_app.bookmarkCount + 1) * 2);
    const uint16_t empty = 0;
    return WriteSettingBlob(kValueName, &empty, 2);
}

void FreeBookmarks() {
    LocalFree(g_app.bookmarks);
    g_app.bookmarks = nullptr;
    g_app.bookmarkCount = 0;
}

int IsBookmarked() {
    if (!g_app.bookmarks) return 0;
    for (const uint16_t* p = g_app.bookmarks; *p; ++p)
        if (*p == g_app.lesson) return 1;
    return 0;
}

void AddBookmark() {
    // Two extra slots: one for the new lesson, one for the terminator.
    if (IsBookmarked() || g_app.bookmarkCount >= kMaxBookmarks) return;
    uint16_t* list = (uint16_t*)LocalAlloc(LMEM_FIXED, ((size_t)g_app.bookmarkCount + 2) * 2);
    if (!list) return;
    if (g_app.bookmarks) {
        std::memcpy(list, g_app.bookmarks, (size_t)g_app.bookmarkCount * 2);
        LocalFree(g_app.bookmarks);
    }
    list[g_app.bookmarkCount++] = g_app.lesson;
    list[g_app.bookmarkCount] = 0;
    g_app.bookmarks = list;
}

// Compacts in place, dropping every entry equal to the current lesson and lowering the count once
// per match; the buffer keeps its size.
void RemoveBookmark() {
    if (!g_app.bookmarks) return;
    uint16_t* out = g_app.bookmarks;
    for (const uint16_t* p = g_app.bookmarks; *p; ++p) {
        if (*p == g_app.lesson)
            --g_app.bookmarkCount;
        else
            *out++ = *p;
    }
    *out = 0;
}

void ToggleBookmark(int isBookmarked) {
    if (!isBookmarked) {
        AddBookmark();
        return;
    }
    // Bit 1 of bookmarkFlags means "don't ask again"; it is set only by answering Cancel below,
    // and No leaves the list as it is.
    if (g_app.bookmarkFlags & 1) {
        RemoveBookmark();
        return;
    }
    int answer = MessageBoxW(g_app.mainWindow, u"Remove Bookmark?\n\nCancel - Don't ask again", u"Bookmark",
                             MB_YESNOCANCEL);
    if (answer == IDYES) {
        RemoveBookmark();
    } else if (answer == IDCANCEL) {
        g_app.bookmarkFlags |= 1;
        RemoveBookmark();
    }
}

// Two passes over the list: the first sums record sizes (title length + 5, so "Salts" needs 10
// bytes), the second writes them. Both skip lessons without a title, so the writes never pass the
// allocation. With no usable index only the header is written.
BYTE* BuildBookmarksSection(const BYTE* index) {
    bool haveIndex = index && FirstIndexRecord(index, nullptr);
    size_t size = kHeaderSize;
    if (g_app.bookmarks && haveIndex)
        for (const uint16_t* p = g_app.bookmarks; *p; ++p)
            if (const char* title = IndexLessonTitle(index, nullptr, *p)) size += std::strlen(title) + 5;
    // Sizes stay full-width: a 16-bit sum could wrap on a damaged list and under-allocate.
    BYTE* section = (BYTE*)LocalAlloc(LMEM_FIXED, size + kIndexRecordOverhead);
    if (!section) return nullptr;
    BYTE* at = PutRecord(section, kSectionKey, kSectionStyle, 1, kSectionTitle);
    if (g_app.bookmarks && haveIndex)
        for (const uint16_t* p = g_app.bookmarks; *p; ++p)
            if (const char* title = IndexLessonTitle(index, nullptr, *p))
                at = PutRecord(at, (WORD)(*p | kIndexKeyLesson), kEntryStyle, 2, title);
    // The zero bytes after the last record end the record walk.
    std::memset(at, 0, kIndexRecordOverhead);
    return section;
}

// The records of each buffer are copied back to back, sized by IndexRecordsSize, and one fresh
// zero end of kIndexRecordOverhead bytes is written after them.
BYTE* JoinIndex(BYTE* first, BYTE* second) {
    if (!second) return first;
    if (!first) return second;
    size_t a = IndexRecordsSize(first, nullptr);
    size_t b = IndexRecordsSize(second, nullptr);
    BYTE* joined = (BYTE*)LocalAlloc(LMEM_FIXED, a + b + kIndexRecordOverhead);
    if (!joined) {
        LocalFree(first);
        return second;
    }
    std::memcpy(joined, first, a);
    std::memcpy(joined + a, second, b);
    std::memset(joined + a + b, 0, kIndexRecordOverhead);
    LocalFree(first);
    LocalFree(second);
    return joined;
}

// With an empty list, or when the section can't be built, the index comes back unchanged;
// otherwise the bookmarks go in front of it.
BYTE* AddBookmarksSection(BYTE* index) {
    if (!g_app.bookmarks || g_app.bookmarkCount == 0) return index;
    BYTE* section = BuildBookmarksSection(index);
    if (!section) return index;
    return JoinIndex(section, index);
}
