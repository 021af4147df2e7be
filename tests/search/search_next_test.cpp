// The search across lessons: where it starts, the way round the library and back,
// what a hit shows and what a miss leaves alone.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "search/search.h"
#include "search_fixture.h"
#include "view/text_view.h"

namespace {

using SearchNextTest = SearchTest;

struct Highlight {
    int lesson, start, end;
    bool operator==(const Highlight&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Highlight& h) {
    return os << "{lesson " << h.lesson << ", " << h.start << ".." << h.end << "}";
}
Highlight Shown() { return {g_app.lesson, g_app.view->highlightStart, g_app.view->highlightEnd}; }

const std::vector<Rec> kZebra = {{0xC1, 0, "Striped animals"}, {0x81, 0, "A zebra has stripes."}};
const int kZebraAt = TextOffsetOf(kZebra, 1) + 2;

}  // namespace

TEST(FindNoCase, OnlyTheAsciiLettersFold) {
    struct Case {
        const char* text;
        const char* pattern;
        int at;  // -1: none
    } cases[] = {
        {"IRON ore", "iron", 0},
        {"an iron", "IrOn", 3},
        {"Zz", "zZ", 0},
        // The neighbours of the letter ranges do not fold onto each other.
        {"x[y", "{", -1},
        {"x{y", "[", -1},
        {"a@b", "`", -1},
        {"a`b", "@", -1},
        // Bytes above 127 match only themselves, whatever letters they stand for.
        {"caf\xE9", "CAF\xC9", -1},
        {"CAF\xC9", "caf\xC9", 0},
        {"\x96 \x86", "\x86", 2},
        // Leftmost, and a partial match does not hide one that starts inside it.
        {"abcabd", "ABD", 3},
        {"aab", "ab", 1},
        {"ab", "abc", -1},
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        const char* hit = FindNoCase(c.text, c.pattern);
        EXPECT_EQ(hit ? (int)(hit - c.text) : -1, c.at);
    }
}

// The fold as first stated: equal bytes, or, taken as signed, the smaller in 'A'..'Z'
// and the larger 32 above it; checked position by position.
const char* ByTheByteRule(const char* text, const char* pattern) {
    auto same = [](signed char p, signed char t) {
        signed char lo = p < t ? p : t, hi = p < t ? t : p;
        return p == t || (lo >= 65 && lo <= 90 && hi == lo + 32);
    };
    if (!*text) return nullptr;
    for (const char* t = text; *t; ++t) {
        size_t k = 0;
        while (pattern[k] && same(pattern[k], t[k])) ++k;
        if (!pattern[k]) return t;
    }
    return nullptr;
}

TEST(FindNoCase, AgreesWithTheByteRuleOnTextsOfEveryLength) {
    // Few distinct bytes, so that matches and near misses are common at every offset
    // of the block-at-a-time scans, their tails included; with Match Case the search
    // must agree with strstr.
    const char alphabet[] = "aAbBzZ@[`{ \xE1\xC1\x96";
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 50, ' '), pattern(1 + rng() % 5, ' ');
        for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
        for (char& c : pattern) c = alphabet[rng() % (sizeof alphabet - 1)];
        const char* want = ByTheByteRule(text.c_str(), pattern.c_str());
        const char* got = FindNoCase(text.c_str(), pattern.c_str());
        ASSERT_EQ(got ? got - text.c_str() : -1, want ? want - text.c_str() : -1) << text << " / " << pattern;

        BYTE* lesson = BuildLesson({{0x81, 0, text.c_str()}});
        std::strcpy(g_app.searchString, pattern.c_str());
        g_app.flags = kFlagMatchCase;
        const char* exact = std::strstr(text.c_str(), pattern.c_str());
        ASSERT_EQ(FindInLesson(lesson, 0), exact && !text.empty() ? (int)(exact - text.c_str()) + 2 : 0)
            << text << " / " << pattern << " exact";
        LocalFree(lesson);
    }
    g_app.flags = 0;
}

TEST(FindInLesson, RecordByRecordFromTheStartOffset) {
    const std::vector<Rec> lesson = {{0xC1, 0, "Iron and gold"}, {0x81, 0, "iron Iron gold"}, {0x81, 0, "fish"}};
    BYTE* text = BuildLesson(lesson);
    const int title = TextOffsetOf(lesson, 0), body = TextOffsetOf(lesson, 1);
    struct Case {
        const char* pattern;
        bool matchCase;
        int start;
        int at;
    } cases[] = {
        {"iron", false, 0, title},
        {"iron", true, 0, body},
        {"Iron", true, 0, title},
        {"Iron", true, title + 1, body + 5},
        {"IRON", false, title + 1, body},
        {"IRON", true, 0, 0},
        // A start inside a record searches the rest of it; past it, the next record.
        {"gold", false, title + 9, title + 9},
        {"gold", false, title + 10, body + 10},
        // Never across the end of a record.
        {"goldfish", false, 0, 0},
        {"gold fish", false, 0, 0},
        {"fish", false, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.matchCase ? " exact" : "") + " from " + std::to_string(c.start));
        std::strcpy(g_app.searchString, c.pattern);
        g_app.flags = c.matchCase ? (uint32_t)kFlagMatchCase : 0u;
        EXPECT_EQ(FindInLesson(text, c.start), c.at);
    }
    g_app.flags = 0;
    const BYTE empty[] = {0, 0, 0};
    EXPECT_EQ(FindInLesson(empty, 0), 0);
    LocalFree(text);
}

TEST_F(SearchNextTest, TheOnlyOccurrenceIsFoundAgainAfterAFullRound) {
    TestLibrary lib;
    lib.lessons[40] = kZebra;
    Open(lib, 10);
    SetSearch("zebra");
    const Highlight hit = {40, kZebraAt, kZebraAt + 5};
    SearchAgain();
    EXPECT_EQ(Shown(), hit);
    EXPECT_EQ(FirstRecordText(), "Striped animals");
    // Search Again, then Enter: round every other lesson and back to the same place.
    SearchAgain();
    EXPECT_EQ(Shown(), hit);
    EXPECT_EQ(Send(WM_KEYDOWN, VK_RETURN, 0), 0);
    EXPECT_EQ(Shown(), hit);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(SearchNextTest, AMissShowsNotFoundAndChangesNothing) {
    TestLibrary lib;
    lib.lessons[5] = RowsLesson(80, {{50, "a zebra here"}});
    Open(lib, 5);
    struct Case {
        const char* what;
        const char* before;  // a search done first, or null
        int top;             // where the view is put first, without a search
    } cases[] = {
        {"nothing highlighted", nullptr, 7},
        {"after a hit in the same lesson", "zebra", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxClearLog();
        ShowLesson(g_app.mainWindow, 5, c.top);
        if (c.before) {
            SetSearch(c.before);
            SearchAgain();
        }
        const Highlight was = Shown();
        const int top = Top();
        SetSearch("okapi");
        SearchAgain();
        EXPECT_EQ(Shown(), was);
        EXPECT_EQ(Top(), top);
        int count = 0;
        const MessageBoxRecord* box = MessageBoxLog(&count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(std::u16string(box->text), u"Not Found!");
        EXPECT_EQ(std::u16string(box->caption), u"Velmora");
        EXPECT_EQ(box->type, (UINT)MB_OK);
        EXPECT_EQ(box->owner, g_app.mainWindow);
    }
}

TEST_F(SearchNextTest, OverlappingOccurrencesAreFoundOneByteApart) {
    TestLibrary lib;
    lib.lessons[20] = {{0xC1, 0, "Runs"}, {0x81, 0, "xaaaax"}, {0x81, 0, "then aa later"}};
    Open(lib, 20);
    SetSearch("aa");
    const int s = TextOffsetOf(lib.lessons[20], 1) + 1, later = TextOffsetOf(lib.lessons[20], 2) + 5;
    // The run, the later pair, then round the library back to the run.
    for (int at : {s, s + 1, s + 2, later, s}) {
        SearchAgain();
        EXPECT_EQ(Shown(), (Highlight{20, at, at + 2}));
    }
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(SearchNextTest, AfterLesson131TheSearchGoesOnWithLessonOne) {
    TestLibrary lib;
    lib.lessons[2] = {{0xC1, 0, "A quagga"}};
    lib.lessons[130] = {{0xC1, 0, "Another quagga"}};
    Open(lib, 131);
    SetSearch("quagga");
    for (int lesson : {2, 130, 2}) {
        SearchAgain();
        EXPECT_EQ(g_app.lesson, lesson);
        EXPECT_NE(g_app.view->highlightStart, 0);
    }
}

TEST_F(SearchNextTest, AHitInAnotherLessonStartsItAfreshAndFollowsTheBookmark) {
    TestLibrary lib;
    lib.lessons[10] = RowsLesson(80, {});
    lib.lessons[40] = kZebra;
    lib.lessons[50] = {{0xC1, 0, "Okapi"}};
    const BYTE bookmarks[] = {40, 0, 0, 0};
    Store(u"Bookmarks", REG_BINARY, bookmarks, sizeof bookmarks);
    StoreNumber(u"LastPosition", 3);
    Open(lib, 10);
    ASSERT_EQ(g_app.lastPosition, 3);
    ASSERT_EQ(BookmarkCheck(), 0u);
    SetSearch("zebra");
    SearchAgain();
    EXPECT_EQ(g_app.lesson, 40);
    EXPECT_EQ(g_app.lastPosition, 0);
    EXPECT_EQ(BookmarkCheck(), (UINT)MF_CHECKED);
    SetSearch("okapi");
    SearchAgain();
    EXPECT_EQ(g_app.lesson, 50);
    EXPECT_EQ(BookmarkCheck(), 0u);
    Stop();
    EXPECT_EQ(StoredNumber(u"Lesson"), 50);
}

TEST_F(SearchNextTest, TheLineOfTheMatchBecomesTheTopLine) {
    TestLibrary lib;
    lib.lessons[30] = RowsLesson(80, {{12, "one zebra"}, {79, "last zebra"}});
    Open(lib, 30);
    SetSearch("zebra");
    SearchAgain();
    EXPECT_EQ(Top(), 12);
    // The last line can only come as high as the last page allows.
    SearchAgain();
    EXPECT_EQ(Top(), g_app.view->maxTopLine);
    EXPECT_LT(g_app.view->maxTopLine, 79);
    int max, pos;
    ScrollBar(&max, &pos);
    EXPECT_EQ(pos, Top());
}

TEST_F(SearchNextTest, MissingAndDamagedLessonsArePassedOver) {
    TestLibrary lib;
    lib.lessons[41] = kZebra;
    lib.lessons[42] = kZebra;
    lib.lessons[43] = kZebra;
    lib.missing = {41};
    lib.damaged = {42};
    Open(lib, 40);
    SetSearch("zebra");
    SearchAgain();
    EXPECT_EQ(g_app.lesson, 43);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(0), u"UnCompress() buffer error!");
}

TEST_F(SearchNextTest, AStoredLessonOutsideTheLibraryIsSearchedFromLessonOne) {
    // Such a lesson never comes round again: the search must still end.
    TestLibrary lib;
    lib.lessons[1] = kZebra;
    lib.lessons[131] = {{0xC1, 0, "Okapi"}};
    for (const char* pattern : {"zebra", "okapi", "quagga"}) {
        SCOPED_TRACE(pattern);
        Open(lib, 200);
        ASSERT_EQ(g_app.lesson, 200);
        MessageBoxClearLog();
        SetSearch(pattern);
        SearchAgain();
        if (std::strcmp(pattern, "quagga") == 0) {
            EXPECT_EQ(g_app.lesson, 200);
            EXPECT_EQ(Boxes(), 1);
        } else {
            EXPECT_EQ(g_app.lesson, std::strcmp(pattern, "zebra") == 0 ? 1 : 131);
            EXPECT_EQ(Boxes(), 0);
        }
        Stop();
    }
}

TEST_F(SearchNextTest, AnEmptySearchStringDoesNothing) {
    Open(TestLibrary{}, 7);
    ShowLesson(g_app.mainWindow, 7, 0);
    SetSearch("");
    EXPECT_EQ(SearchNext(g_app.mainWindow), 0);
    SearchAgain();
    EXPECT_EQ(Send(WM_KEYDOWN, VK_RETURN, 0), 0);
    EXPECT_EQ(g_app.lesson, 7);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(SearchNextTest, WithoutAViewAHitStillChangesTheLesson) {
    TestLibrary lib;
    lib.lessons[40] = kZebra;
    const BYTE bookmarks[] = {40, 0, 0, 0};
    Store(u"Bookmarks", REG_BINARY, bookmarks, sizeof bookmarks);
    Open(lib, 10);
    TextView* view = g_app.view;
    g_app.view = nullptr;
    SetSearch("zebra");
    EXPECT_EQ(SearchNext(g_app.mainWindow), 1);
    EXPECT_EQ(g_app.lesson, 40);
    EXPECT_EQ(BookmarkCheck(), (UINT)MF_CHECKED);
    SetSearch("okapi");
    EXPECT_EQ(SearchNext(g_app.mainWindow), 0);
    EXPECT_EQ(Boxes(), 1);
    g_app.view = view;
}
