// The LISTBOX control: sorting, prefix search, the selection by messages, keys, taps
// and drags, its own scroll bar, the wheel, notifications, dump and painting.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/heap.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"

namespace {

// 150 x 80 pixels at 10,10 of the host: five rows of the 16-pixel test face.
const DWORD kList = (DWORD)WS_VSCROLL | (DWORD)WS_TABSTOP | (DWORD)LBS_NOTIFY;

HWND MakeList(DWORD style, std::vector<const char16_t*> items, int height = 80) {
    HWND list = MakeControl(u"LISTBOX", u"", style, 10, 10, 150, height, 1001);
    for (const char16_t* item : items) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)item);
    Host().notices.clear();
    return list;
}

std::u16string Item(HWND list, int i) {
    int n = (int)SendMessageW(list, LB_GETTEXTLEN, i, 0);
    if (n < 0) return u"<error>";
    std::u16string s(n + 1, 0);
    SendMessageW(list, LB_GETTEXT, i, (LPARAM)s.data());
    s.resize(n);
    return s;
}

std::vector<std::u16string> Items(HWND list) {
    std::vector<std::u16string> out;
    int n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) out.push_back(Item(list, i));
    return out;
}

int Sel(HWND list) { return (int)SendMessageW(list, LB_GETCURSEL, 0, 0); }
int Top(HWND list) { return (int)SendMessageW(list, LB_GETTOPINDEX, 0, 0); }

std::vector<const char16_t*> Numbered(int n) {
    static std::vector<std::u16string> names;
    names.clear();
    for (int i = 0; i < n; ++i) names.push_back(u"item " + std::u16string(1, u'0' + i / 10) + char16_t(u'0' + i % 10));
    std::vector<const char16_t*> out;
    for (const auto& s : names) out.push_back(s.c_str());
    return out;
}

TEST(ListBox, SortedListsIgnoreCaseAndKeepEqualsInArrivalOrder) {
    StartHost();
    HWND sorted = MakeList(kList | LBS_SORT, {});
    std::vector<std::pair<const char16_t*, int>> adds = {
        {u"banana", 0}, {u"Apple", 0}, {u"cherry", 2}, {u"apple", 1}, {u"Banana", 3}, {u"\u00c9clair", 5}};
    for (auto [text, at] : adds) EXPECT_EQ(SendMessageW(sorted, LB_ADDSTRING, 0, (LPARAM)text), at);
    std::vector<std::u16string> want = {u"Apple", u"apple", u"banana", u"Banana", u"cherry", u"\u00c9clair"};
    EXPECT_EQ(Items(sorted), want);

    HWND plain = MakeList(kList, {u"b", u"a", u"c"});
    EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, 1, (LPARAM)u"x"), 1);
    EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, (WPARAM)-1, (LPARAM)u"end"), 4);
    EXPECT_EQ(SendMessageW(plain, LB_SETCURSEL, 2, 0), 2);  // "a"
    EXPECT_EQ(SendMessageW(plain, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(Items(plain), (std::vector<std::u16string>{u"x", u"a", u"c", u"end"}));
    EXPECT_EQ(Sel(plain), 1);  // the selection stays on "a"
    EXPECT_EQ(SendMessageW(plain, LB_DELETESTRING, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(plain, LB_GETTEXTLEN, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(plain, LB_GETTEXT, (WPARAM)-1, (LPARAM)nullptr), LB_ERR);
    SendMessageW(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(plain, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Sel(plain), LB_ERR);
    StopHost();
}

struct PrefixCase {
    const char16_t* prefix;
    int start;
    int found;  // LB_ERR: none, and the selection stays on row 1
};

const PrefixCase kPrefixes[] = {
    {u"dejavu", -1, 2},      {u"DEJAVU SANS M", -1, 3}, {u"dejavu sans", 2, 3}, {u"dejavu", 4, 2},
    {u"t", -1, 5},           {u"a", 5, 0},              {u"", -1, 0},           {u"x", -1, LB_ERR},
    {u"dejavu", 99, 2},      {u"Arial Black", -1, LB_ERR}, {u"courier new", 1, 1},
};

TEST(ListBox, SelectStringFindsACaseInsensitivePrefixAfterTheStart) {
    StartHost();
    HWND list = MakeList(kList | LBS_SORT, {u"Times New Roman", u"DejaVu Serif", u"Arial", u"DejaVu Sans Mono",
                                            u"Courier New", u"DejaVu Sans"});
    for (const PrefixCase& c : kPrefixes) {
        SCOPED_TRACE(DumpQuote(c.prefix, std::u16string(c.prefix).size()) + " from " + std::to_string(c.start));
        SendMessageW(list, LB_SETCURSEL, 1, 0);
        EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, (WPARAM)c.start, (LPARAM)c.prefix), c.found);
        EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)c.start, (LPARAM)c.prefix), c.found);
        EXPECT_EQ(Sel(list), c.found == LB_ERR ? 1 : c.found);
    }
    // Selections made by messages are not the user's: no LBN_SELCHANGE.
    EXPECT_TRUE(Host().notices.empty());
    StopHost();
}

TEST(ListBox, SetCurSelAnswersAsTheOriginalDoes) {
    StartHost();
    HWND list = MakeList(kList, Numbered(20));
    EXPECT_EQ(Sel(list), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 12, 0), 12);
    EXPECT_EQ(Top(list), 8);  // brought into view at the bottom
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 20, 0), LB_ERR);
    EXPECT_EQ(Sel(list), 12);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);  // cleared, and still LB_ERR
    EXPECT_EQ(Sel(list), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 30, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 18, 0), 0);
    EXPECT_EQ(Top(list), 15);  // no further than the last page
    EXPECT_TRUE(Host().notices.empty());
    StopHost();
}

struct Step {
    std::string key;
    int sel, top;
};

TEST(ListBox, KeysMoveTheSelectionAndTellTheParent) {
    StartHost();
    HWND list = MakeList(kList, Numbered(20));
    SetFocus(list);
    EXPECT_EQ(Host().notices, (std::vector<Notice>{{1001, LBN_SETFOCUS}}));
    Host().notices.clear();
    const Step steps[] = {
        {"DOWN", 0, 0}, {"DOWN", 1, 0},  {"NEXT", 5, 1},  {"END", 19, 15}, {"PRIOR", 15, 15},
        {"UP", 14, 14}, {"HOME", 0, 0},  {"UP", 0, 0},    {"NEXT", 4, 0},  {"NEXT", 8, 4},
    };
    int changes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key + " to " + std::to_string(s.sel));
        int before = Sel(list);
        Press(s.key);
        EXPECT_EQ(Sel(list), s.sel);
        EXPECT_EQ(Top(list), s.top);
        changes += before != s.sel;
    }
    EXPECT_EQ(Host().notices, std::vector<Notice>(changes, Notice{1001, LBN_SELCHANGE}));
    // A typed character goes to the next row that starts with it.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const char16_t* s : {u"Arial", u"Dingbats", u"DejaVu Sans", u"Times"}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)s);
    Press("'d'");
    EXPECT_EQ(Sel(list), 1);
    Press("'D'");
    EXPECT_EQ(Sel(list), 2);
    Press("'d'");
    EXPECT_EQ(Sel(list), 1);
    Host().notices.clear();
    SetFocus(Host().parent);
    EXPECT_EQ(Host().notices, (std::vector<Notice>{{1001, LBN_KILLFOCUS}}));
    EXPECT_EQ(SendMessageW(list, WM_GETDLGCODE, 0, 0), (LRESULT)(DLGC_WANTARROWS | DLGC_WANTCHARS));
    StopHost();
}

TEST(ListBox, TapsAndDragsSelectRows) {
    StartHost();
    HWND list = MakeList(kList, Numbered(20));
    Tap(list, 40, 2 * 16 + 3);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Sel(list), 2);
    Drag(list, {{40, 3}, {40, 40}, {40, 70}});
    EXPECT_EQ(Sel(list), 4);
    std::vector<Notice> want = {{1001, LBN_SETFOCUS}, {1001, LBN_SELCHANGE}, {1001, LBN_SELCHANGE},
                                {1001, LBN_SELCHANGE}, {1001, LBN_SELCHANGE}};
    EXPECT_EQ(Host().notices, want);
    // Without LBS_NOTIFY the parent hears of the focus only; a tap below the last row
    // takes the last.
    DestroyWindow(list);
    HWND quiet = MakeList(WS_TABSTOP, {u"one", u"two"});
    Tap(quiet, 40, 60);
    EXPECT_EQ(Sel(quiet), 1);
    EXPECT_EQ(Host().notices, (std::vector<Notice>{{1001, LBN_SETFOCUS}}));
    StopHost();
}

// Its bar: 13 wide at the right, arrows of 13, a track of 54 with a thumb of 13.
TEST(ListBox, OwnScrollBarScrollsByArrowsTrackAndThumb) {
    StartHost();
    HWND list = MakeList(kList, Numbered(20));
    std::string tree = DumpWindowTree();
    EXPECT_NE(tree.find("    scrollbar \"\" 147,36,13,80 min=0 max=15 pos=0\n"), std::string::npos) << tree;
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0u);  // drawn inside: no window bar
    struct Press {
        std::vector<POINT> points;
        int top;
    } presses[] = {
        {{{143, 74}}, 1},                        // down arrow
        {{{143, 4}}, 0},                         // up arrow
        {{{143, 4}}, 0},                         // up arrow at the top
        {{{143, 50}}, 5},                        // the track below the thumb: a page
        {{{143, 20}}, 0},                        // the track above it
        {{{143, 17}, {143, 60}, {143, 200}}, 15},  // the thumb, dragged to the bottom
        {{{143, 60}, {143, 40}}, 8},            // ... and half way back
    };
    for (const auto& p : presses) {
        Drag(list, p.points);
        EXPECT_EQ(Top(list), p.top) << p.points[0].y;
    }
    EXPECT_EQ(Sel(list), LB_ERR);  // the bar never selects
    // Rows that fit show no bar, and the rows take the whole width.
    DestroyWindow(list);
    HWND few = MakeList(kList, {u"one", u"two"});
    tree = DumpWindowTree();
    EXPECT_EQ(tree.find("scrollbar \"\" 147,36"), std::string::npos) << tree;
    Tap(few, 145, 20);
    EXPECT_EQ(Sel(few), 1);
    StopHost();
}

TEST(ListBox, WheelScrollsRowsWhereThePointerIs) {
    StartHost();
    HWND list = MakeList(kList, Numbered(20));
    POINT p = ScreenPoint(list, 40, 40);
    std::pair<int, int> turns[] = {{-1, 3}, {-10, 15}, {1, 12}};
    for (auto [notches, top] : turns) {
        InputWheel(p.x, p.y, notches);
        Pump();
        EXPECT_EQ(Top(list), top);
    }
    // Half notches (a touchpad) add up.
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(Top(list), 12);
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(Top(list), 9);
    // Outside the list the wheel goes to the window there.
    POINT outside = ScreenPoint(Host().parent, 300, 300);
    InputWheel(outside.x, outside.y, 1);
    Pump();
    EXPECT_EQ(Top(list), 9);
    StopHost();
}

TEST(ListBox, DumpListsItemsAndPaintShowsTheSelection) {
    StartHost();
    HWND list = MakeList(kList | LBS_SORT, {u"pear", u"Apple \"green\""});
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    std::string tree = DumpWindowTree();
    EXPECT_NE(tree.find("  LISTBOX \"\" 10,36,150,80 id=1001\n"
                        "    item \"Apple \\\"green\\\"\"\n"
                        "    item \"pear\" selected\n"),
              std::string::npos)
        << tree;
    Pump();
    HDC dc = GetDC(list);
    // Row 1 from y 16: 'p' is a box of 7 pixels from x 2, its gap at 9.
    EXPECT_EQ(GetPixel(dc, 9, 20), RGB(0, 0, 128));
    EXPECT_EQ(GetPixel(dc, 3, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 140, 4), RGB(255, 255, 255));
    ReleaseDC(list, dc);
    StopHost();
}

TEST(ListBox, StateLivesWithTheWindowAndFailsSoftlyWithoutMemory) {
    StartHost();
    long before = HeapLiveBlocks();
    HWND list = MakeList(kList, {u"one", u"two"});
    HeapFailAfter(1);
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"three"), LB_ERRSPACE);
    HeapFailAfter(0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    DestroyWindow(list);
    EXPECT_EQ(HeapLiveBlocks(), before);
    StopHost();
}

}  // namespace
