// The main window driven through its messages: where the view goes, keys, taps, the
// scroll bar, resizing and the ways the program ends.
#include <climits>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/registry/registry.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "tests/app/frame_window_fixture.h"
#include "view/text_view.h"

namespace {

using MainWindow = FrameWindowTest;

// Lesson 1 is long enough to page both ways from here.
constexpr int kFrom = 50;
// Height of the menu bar under the default start. The view's height is the client height less
// this, and the resize tests move the window down by the same 26.
constexpr int kBar = 26;

// Returns kDefaultFlags with the bits of mask cleared and value ORed in. Value is not masked, so
// any of its bits outside mask are set as well. Callers pass values already shifted into the
// field, such as 0x200000 for key field 2.
uint32_t WithField(uint32_t mask, uint32_t value) { return (kDefaultFlags & ~mask) | value; }

// Removes the whole settings key. The next Start then reads no stored values, and StoredNumber
// returns -1 for each name until the program saves again.
void ClearSettings() { RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey); }

}  // namespace

TEST_F(MainWindow, FirstStartPutsLessonOneAboveTheMenuBar) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(g_app.view, nullptr);
    EXPECT_EQ(g_app.lesson, 1);
    EXPECT_EQ(g_app.menuBarMode, 1);
    EXPECT_EQ(g_app.barHeight, kBar);
    EXPECT_EQ(Boxes(), 0);
    RECT client;
    GetClientRect(g_app.mainWindow, &client);
    const TextView* v = g_app.view;
    EXPECT_EQ(v->x, 0);
    EXPECT_EQ(v->y, 0);
    EXPECT_EQ(v->width, client.right);
    EXPECT_EQ(v->height, client.bottom - kBar);
    EXPECT_NE(GetWindowLongW(g_app.mainWindow, GWL_STYLE) & WS_VSCROLL, 0);
    // The menu bar leaves the scroll bar's column free.
    RECT bar, window;
    GetWindowRect(g_app.barWindow, &bar);
    GetWindowRect(g_app.mainWindow, &window);
    // The bar stops where the vertical scroll bar's column begins. Its right edge is the window's
    // right edge less the system scroll bar width.
    EXPECT_EQ(bar.right, window.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(bar.bottom - bar.top, kBar);
    int max, pos;
    ScrollBar(&max, &pos);
    // More than two pages of lines lets the later tests page both ways from kFrom without reaching
    // either end.
    EXPECT_GT(v->maxTopLine, 2 * v->linesShown);
    EXPECT_EQ(max, v->maxTopLine);
    EXPECT_EQ(pos, 0);
}

TEST_F(MainWindow, ScrollBarExistsWhenEitherOfItsFlagBitsIsSet) {
    struct Case {
        uint32_t bits;
        bool scrollBar;
    } cases[] = {{0x00, false}, {0x40, true}, {0x80, true}, {0xC0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        StoreNumber(u"Flags", WithField(kFlagScrollBar, c.bits));
        Start();
        ASSERT_NE(g_app.view, nullptr);
        EXPECT_EQ((GetWindowLongW(g_app.mainWindow, GWL_STYLE) & WS_VSCROLL) != 0, c.scrollBar);
        RECT client;
        GetClientRect(g_app.mainWindow, &client);
        // The window spans the 480-pixel-wide screen, so the client area loses exactly the scroll
        // bar's width when there is one and none when there isn't.
        EXPECT_EQ(client.right, c.scrollBar ? 480 - GetSystemMetrics(SM_CXVSCROLL) : 480);
        EXPECT_EQ(g_app.view->width, client.right);
        // Paging still works without a bar to keep up to date.
        ShowAt(0);
        Send(WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(Top(), 1);
        Stop();
        // Stop saves the settings, and the Flags value read back equals the one stored before
        // Start, whichever scroll bar bits it held.
        EXPECT_EQ(StoredNumber(u"Flags"), WithField(kFlagScrollBar, c.bits));
    }
}

TEST_F(MainWindow, KeysMoveTheTopLine) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const int max = g_app.view->maxTopLine;
    struct Case {
        const char* what;
        WPARAM key;
        int from;
        // Expected top lines depend on linesShown, which is only known after ShowAt paints at the
        // start line. For example, with 21 lines shown from 50, page down gives 70 and page up
        // gives 30.
        int (*expected)(int shown, int max);
    } cases[] = {
        {"page down", VK_NEXT, kFrom, [](int s, int) { return kFrom + s - 1; }},
        {"page up", VK_PRIOR, kFrom, [](int s, int) { return kFrom - (s - 1); }},
        {"page up near the top", VK_PRIOR, 3, [](int, int) { return 0; }},
        {"home", VK_HOME, kFrom, [](int, int) { return 0; }},
        {"end", VK_END, kFrom, [](int, int m) { return m; }},
        {"end from the top", VK_END, 0, [](int, int m) { return m; }},
        {"up", VK_UP, kFrom, [](int, int) { return kFrom - 1; }},
        {"down", VK_DOWN, kFrom, [](int, int) { return kFrom + 1; }},
        {"up at the top", VK_UP, 0, [](int, int) { return 0; }},
        {"down at the end", VK_DOWN, max, [](int, int m) { return m; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repositions and repaints before each case, so linesShown and the scroll bar match the
        // case's start line rather than the previous case's result.
        ShowAt(c.from);
        int shown = g_app.view->linesShown;
        // With more than two lines shown, a page of shown - 1 lines moves further than the single
        // line of the arrow keys, so the cases tell paging and line steps apart.
        ASSERT_GT(shown, 2);
        // Every key in this table is handled, and handled keys return 0. This includes keys that
        // cannot move, such as up at the top.
        EXPECT_EQ(Send(WM_KEYDOWN, c.key, 0), 0);
        EXPECT_EQ(Top(), c.expected(shown, max));
        int barMax, barPos;
        ScrollBar(&barMax, &barPos);
        EXPECT_EQ(barMax, max);
        EXPECT_EQ(barPos, Top());
    }
    // No paging key changes the lesson, even at either end.
    EXPECT_EQ(g_app.lesson, 1);
}

TEST_F(MainWindow, KeyPagingSizeComesFromItsFlagsField) {
    // Field values 2 and 4 page by half; the scroll bar's page ignores the field.
    for (uint32_t field = 0; field < 8; ++field) {
        SCOPED_TRACE(field);
        // Shifting by 20 puts field values 0 to 7 at bit 20, so field 2 is 0x200000, the value the
        // paging tests store directly.
        StoreNumber(u"Flags", WithField(kFlagKeyPageField, field << 20));
        Start();
        ASSERT_NE(g_app.view, nullptr);
        ShowAt(kFrom);
        int shown = g_app.view->linesShown;
        // For example, with 21 lines shown, fields 2 and 4 page by 10 and every other value pages
        // by 20.
        int size = (field == 2 || field == 4) ? shown / 2 : shown - 1;
        Send(WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_EQ(Top(), kFrom + size);
        ShowAt(kFrom);
        Send(WM_KEYDOWN, VK_PRIOR, 0);
        EXPECT_EQ(Top(), kFrom - size);
        ShowAt(kFrom);
        // The scroll bar's page request always moves shown - 1 lines, whatever the key field
        // holds.
        Send(WM_VSCROLL, SB_PAGEDOWN, 0);
        EXPECT_EQ(Top(), kFrom + shown - 1);
        // Stop ends each case so the next Start reads the newly stored Flags.
        Stop();
    }
}

TEST_F(MainWindow, KeysThatCannotMoveDoNotRepaint) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const int max = g_app.view->maxTopLine;
    struct Case {
        const char* what;
        WPARAM key;
        int from;
        bool paints;
    } cases[] = {
        {"home at the top", VK_HOME, 0, false},     {"end at the max top line", VK_END, max, false},
        {"page down at the end", VK_NEXT, max, false},
        {"down moves and paints", VK_DOWN, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(c.from);
        ASSERT_EQ(Top(), c.from);
        // The trace records drawing on the view's DC between begin and end. An empty trace means
        // the key caused no paint.
        ASSERT_TRUE(GdiTraceBegin(g_app.view->dc));
        Send(WM_KEYDOWN, c.key, 0);
        std::string drawn = GdiTraceEnd(g_app.view->dc);
        // On failure, prints the start of the trace to show what was drawn.
        EXPECT_EQ(!drawn.empty(), c.paints) << drawn.substr(0, 200);
        EXPECT_EQ(Top() != c.from, c.paints);
    }
}

TEST_F(MainWindow, KeysOutsideTheTableAreNotHandled) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    // A precondition for the Return case: with an empty search string, Return has nothing to
    // search for, yet it still returns 0.
    ASSERT_EQ(g_app.searchString[0], 0);
    // Return searches again only with a search string; the shortcut texts of the menus
    // (Ctrl+D, F3) bind nothing.
    struct Case {
        WPARAM key;
        LRESULT result;
    } cases[] = {{VK_RETURN, 0}, {'A', 1}, {'D', 1}, {VK_F3, 1}, {VK_ESCAPE, 1}, {VK_TAB, 1}, {VK_SPACE, 1}, {VK_DELETE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ShowAt(kFrom);
        EXPECT_EQ(Send(WM_KEYDOWN, c.key, 0), c.result);
        EXPECT_EQ(Top(), kFrom);
        EXPECT_EQ(g_app.lesson, 1);
        EXPECT_EQ(Boxes(), 0);
        // Unhandled keys return 1, leave the view where it was and never close the window.
        EXPECT_TRUE(IsWindow(g_app.mainWindow));
    }
}

namespace {

// How far a tap should move the view: back or forward by a page less one line or by
// half the lines shown, or not at all.
enum Move { kNone, kBackPage, kForwardPage, kBackHalf, kForwardHalf };

// Result for a tap made with the view at kFrom. For example, with 21 lines shown, kBackPage gives
// 30, kForwardPage 70, kBackHalf 40 and kForwardHalf 60.
int Expected(Move move, int shown) {
    switch (move) {
    case kBackPage: return kFrom - (shown - 1);
    case kForwardPage: return kFrom + shown - 1;
    case kBackHalf: return kFrom - shown / 2;
    case kForwardHalf: return kFrom + shown / 2;
    default: return kFrom;
    }
}

}  // namespace

TEST_F(MainWindow, TapsPageByTheUpperAndLowerHalf) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    // Copies the view's geometry once. The tap points are all worked out from the view as laid out
    // at start.
    const TextView v = *g_app.view;
    // The row at midY counts as lower half (forward), while midY - 1 counts as upper half (back).
    // The corners at x and y and at x + width and y + height are inside the tap area; one pixel
    // beyond is not.
    const int midX = v.x + v.width / 2, midY = v.y + v.height / 2;
    struct Case {
        const char* what;
        int x, y;
        Move move;
    } cases[] = {
        {"upper half", midX, v.y + 10, kBackPage},
        {"lower half", midX, v.y + v.height - 10, kForwardPage},
        {"the middle row", midX, midY, kForwardPage},
        {"just above the middle", midX, midY - 1, kBackPage},
        {"top left corner", v.x, v.y, kBackPage},
        {"bottom right corner", v.x + v.width, v.y + v.height, kForwardPage},
        {"below the view", midX, v.y + v.height + 1, kNone},
        {"right of the view", v.x + v.width + 1, midY, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(kFrom);
        int shown = g_app.view->linesShown;
        // A tap returns 0 whether or not it paged, including the points outside the view.
        EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y)), 0);
        EXPECT_EQ(Top(), Expected(c.move, shown));
        int max, pos;
        ScrollBar(&max, &pos);
        EXPECT_EQ(pos, Top());
    }
}

TEST_F(MainWindow, TapPagingFollowsItsFlags) {
    // noPaging turns tap paging off. leftRight clears the upper/lower bit, so taps split by column
    // instead of by row.
    const uint32_t noPaging = kDefaultFlags & ~kFlagTapPaging;
    const uint32_t leftRight = kDefaultFlags & ~kFlagTapUpperLower;
    enum Where { kUpper, kLower, kLeft, kRight, kCentre };
    struct Case {
        const char* what;
        uint32_t flags;
        Where where;
        Move move;
    } cases[] = {
        {"paging off", noPaging, kLower, kNone},
        {"paging off, upper half", noPaging, kUpper, kNone},
        {"left half", leftRight, kLeft, kBackPage},
        {"right half", leftRight, kRight, kForwardPage},
        {"middle column", leftRight, kCentre, kForwardPage},
        {"left/right ignores the rows", leftRight, kUpper, kForwardPage},
        {"tap field 2", WithField(kFlagTapPageField, 0x2000000), kLower, kForwardHalf},
        {"tap field 4", WithField(kFlagTapPageField, 0x4000000), kUpper, kBackHalf},
        {"tap field 7", WithField(kFlagTapPageField, 0x7000000), kLower, kForwardPage},
        {"tap field 0", WithField(kFlagTapPageField, 0), kLower, kForwardPage},
        {"the key field leaves taps alone", WithField(kFlagKeyPageField, 0x200000), kLower, kForwardPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreNumber(u"Flags", c.flags);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        const TextView& v = *g_app.view;
        int x = v.x + v.width / 2, y = v.y + v.height / 2;
        switch (c.where) {
        // kUpper and kRight are the same top-right point. It pages back under the upper/lower
        // split but forward under the left/right split, which is how "left/right ignores the rows"
        // is checked.
        case kUpper: x = v.x + v.width - 5, y = v.y + 5; break;
        case kLower: y = v.y + v.height - 5; break;
        case kLeft: x = v.x + 5, y = v.y + v.height - 5; break;
        case kRight: x = v.x + v.width - 5, y = v.y + 5; break;
        // kCentre keeps the middle column but the top row. Under the left/right split, the middle
        // column pages forward.
        case kCentre: y = v.y + 5; break;
        }
        ShowAt(kFrom);
        // The reference v follows the live view, so linesShown is the value ShowAt just painted.
        int shown = v.linesShown;
        Send(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        EXPECT_EQ(Top(), Expected(c.move, shown));
        // Stop ends each case so the next Start reads that case's Flags.
        Stop();
    }
}

TEST_F(MainWindow, GutterWidensTheTapAreaBesideAndAboveTheView) {
    BootValues boot;
    boot.gutter = 10;
    Start(boot);
    ASSERT_NE(g_app.view, nullptr);
    RECT client;
    GetClientRect(g_app.mainWindow, &client);
    const TextView v = *g_app.view;
    EXPECT_EQ(v.x, 10);
    EXPECT_EQ(v.y, 10);
    // The gutter is taken off both sides. With gutter 10, the view starts 10 in and is 20 narrower
    // and 20 lower than the space above the bar.
    EXPECT_EQ(v.width, client.right - 20);
    EXPECT_EQ(v.height, client.bottom - kBar - 20);
    const int right = v.x + v.width, bottom = v.y + v.height, midY = v.y + v.height / 2;
    struct Case {
        const char* what;
        int x, y;
        bool pages;
    } cases[] = {
        {"10 px left", v.x - 10, midY, true},        {"11 px left", v.x - 11, midY, false},
        {"10 px right", right + 10, midY, true},     {"11 px right", right + 11, midY, false},
        {"10 px above", v.x + 5, v.y - 10, true},    {"11 px above", v.x + 5, v.y - 11, false},
        {"on the bottom edge", v.x + 5, bottom, true}, {"1 px below", v.x + 5, bottom + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(kFrom);
        // Called directly: a tap message cannot carry a point left of or above the
        // client area.
        TapPage(c.x, c.y);
        // A tap counts as paging when the top line moved. The area reaches a gutter's width left,
        // right and above the view, but not below its bottom edge.
        EXPECT_EQ(Top() != kFrom, c.pages);
    }
    // Through the message: 10 px right of the view.
    ShowAt(kFrom);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(right + 10, midY));
    EXPECT_NE(Top(), kFrom);
}

TEST_F(MainWindow, GutterIsHeldToAQuarterOfTheSmallerScreenSide) {
    // The 480 x 640 screen allows 120; the client area less the menu bar is 467 x 588.
    // Twice a gutter of 0x40000000 would overflow.
    struct Case {
        int32_t stored;
        int gutter;
    } cases[] = {{0, 0}, {10, 10}, {120, 120}, {121, 120}, {0x40000000, 120}, {INT32_MAX, 120}, {-5, 0},
                 {INT32_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        BootValues boot;
        boot.gutter = c.stored;
        Start(boot);
        ASSERT_NE(g_app.view, nullptr);
        // Stored values below 0 become 0, and those above 120 become 120.
        EXPECT_EQ(g_app.gutter, c.gutter);
        EXPECT_EQ(g_app.view->x, c.gutter);
        EXPECT_EQ(g_app.view->y, c.gutter);
        // With the largest gutter of 120, the view is 467 - 240 = 227 wide and 588 - 240 = 348
        // high.
        EXPECT_EQ(g_app.view->width, 467 - 2 * c.gutter);
        EXPECT_EQ(g_app.view->height, 588 - 2 * c.gutter);
        ShowAt(kFrom);
        // A point one gutter right of the view's right edge, on its bottom edge, is still inside
        // the tap area for every gutter kept, and pages forward.
        TapPage(g_app.view->x + g_app.view->width + c.gutter, g_app.view->y + g_app.view->height);
        EXPECT_GT(Top(), kFrom);
        Stop();
    }
}

// The full client size is compared with twice the gutter (200). A side no larger than 200 keeps
// its whole span. A larger one loses 200, and the height then also loses the bar. For example, a
// 214-wide window has 201 client pixels, leaving 1. A 201-high window would leave 1 - 26 rows, so
// the view keeps the size from the case before it.
TEST_F(MainWindow, AWindowNoLargerThanTwiceTheGutterKeepsItsFullSpan) {
    BootValues boot;
    boot.gutter = 100;
    Start(boot);
    ASSERT_NE(g_app.view, nullptr);
    // Client sizes either side of twice the gutter (the scroll bar takes 13 of the
    // window's width; the menu bar 26 of the height that is left).
    struct Case {
        int windowWidth, windowHeight;
        int width, height;
    } cases[] = {
        {213, 400, 200, 174},
        {214, 400, 1, 174},
        {300, 200, 87, 174},
        {300, 201, 87, 174},  // 1 - 26 rows high: refused, the view keeps its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        // Cases run in order on the same window. The last one relies on the view size left by the
        // third.
        MoveWindow(g_app.mainWindow, 0, 26, c.windowWidth, c.windowHeight, TRUE);
        // Dispatches the size messages that MoveWindow queued, so the view is laid out again
        // before it is checked.
        Pump();
        EXPECT_EQ(g_app.view->width, c.width);
        EXPECT_EQ(g_app.view->height, c.height);
    }
}

TEST_F(MainWindow, ResizeLaysTheLessonOutAgainAtTheSameOrigin) {
    BootValues boot;
    boot.gutter = 10;
    Start(boot);
    ASSERT_NE(g_app.view, nullptr);
    const int wideMax = g_app.view->maxTopLine;
    MoveWindow(g_app.mainWindow, 0, 26, 300, 500, TRUE);
    Pump();
    RECT client;
    GetClientRect(g_app.mainWindow, &client);
    // Under this layer, the client height is the whole 500 the window was given.
    ASSERT_EQ(client.bottom, 500);
    EXPECT_EQ(g_app.view->x, 10);
    EXPECT_EQ(g_app.view->y, 10);
    EXPECT_EQ(g_app.view->width, client.right - 20);
    // For example, 500 - 20 - 26 = 454.
    EXPECT_EQ(g_app.view->height, 500 - 20 - kBar);
    // The narrower view wraps lesson 1 into more rows, so its last top line moves further down.
    EXPECT_GT(g_app.view->maxTopLine, wideMax);
    int max, pos;
    ScrollBar(&max, &pos);
    EXPECT_EQ(max, g_app.view->maxTopLine);

    // No room left below the bar: the view keeps its size.
    const int width = g_app.view->width, height = g_app.view->height;
    // A window only the bar's height leaves no rows for the view. The resize is refused, the old
    // size stays, and the window survives.
    MoveWindow(g_app.mainWindow, 0, 26, 300, kBar, TRUE);
    Pump();
    EXPECT_EQ(g_app.view->width, width);
    EXPECT_EQ(g_app.view->height, height);
    EXPECT_TRUE(IsWindow(g_app.mainWindow));
}

// Every vertical scroll request, known or not, returns 1.
TEST_F(MainWindow, ScrollBarRequests) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const int max = g_app.view->maxTopLine;
    struct Case {
        const char* what;
        WORD request;
        WORD position;
        int (*expected)(int shown, int max);
    } cases[] = {
        {"line up", SB_LINEUP, 0, [](int, int) { return kFrom - 1; }},
        {"line down", SB_LINEDOWN, 0, [](int, int) { return kFrom + 1; }},
        {"page up", SB_PAGEUP, 0, [](int s, int) { return kFrom - (s - 1); }},
        {"page down", SB_PAGEDOWN, 0, [](int s, int) { return kFrom + s - 1; }},
        {"thumb position", SB_THUMBPOSITION, 80, [](int, int) { return 80; }},
        {"thumb track", SB_THUMBTRACK, 20, [](int, int) { return 20; }},
        {"a negative position is before the top", SB_THUMBPOSITION, 0xFFF6, [](int, int) { return 0; }},
        {"thumb past the end", SB_THUMBTRACK, 30000, [](int, int m) { return m; }},
        {"top", SB_TOP, 0, [](int, int) { return 0; }},
        {"bottom moves one row", SB_BOTTOM, 0, [](int, int) { return kFrom + 1; }},
        {"end scroll", SB_ENDSCROLL, 0, [](int, int) { return kFrom; }},
        {"unknown request", 9, 0, [](int, int) { return kFrom; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(kFrom);
        int shown = g_app.view->linesShown;
        // The position travels in the high word. 0xFFF6 read as a signed 16-bit value is -10,
        // which is held at 0. 30000 is held at the last top line.
        EXPECT_EQ(Send(WM_VSCROLL, MAKEWPARAM(c.request, c.position), 0), 1);
        EXPECT_EQ(Top(), c.expected(shown, max));
        int barMax, barPos;
        ScrollBar(&barMax, &barPos);
        EXPECT_EQ(barMax, max);
        EXPECT_EQ(barPos, Top());
    }
}

// Each notch moves three rows, and the result is held between 0 and maxTopLine.
TEST_F(MainWindow, WheelScrollsThreeRowsANotchWithinTheLesson) {
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const int max = g_app.view->maxTopLine;
    struct Case {
        const char* what;
        int from;
        int notches;  // positive: away from the user, up
        int expected;
    } cases[] = {
        {"one notch down", kFrom, -1, kFrom + 3},
        {"two notches up", kFrom, 2, kFrom - 6},
        {"up near the top stops at it", 2, 1, 0},
        {"up at the top", 0, 3, 0},
        {"down near the end stops at the last page", max - 1, -1, max},
        {"down at the end", max, -5, max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(c.from);
        // Where the user points: the middle of the text, through the layer's input.
        POINT p{g_app.view->x + g_app.view->width / 2, g_app.view->y + g_app.view->height / 2};
        ClientToScreen(g_app.mainWindow, &p);
        // The wheel goes through the layer's input at a screen point over the text. Pump then
        // dispatches the messages it produced.
        InputWheel(p.x, p.y, c.notches);
        Pump();
        EXPECT_EQ(Top(), c.expected);
        int barMax, barPos;
        ScrollBar(&barMax, &barPos);
        EXPECT_EQ(barMax, max);
        EXPECT_EQ(barPos, Top());
    }
    // A high-resolution wheel's half notches wait for each other.
    ShowAt(kFrom);
    // The int16_t cast keeps -60, half of WHEEL_DELTA, as a negative delta in the high word. One
    // half alone moves nothing; the second half completes a notch, moving three rows.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(int16_t)(-WHEEL_DELTA / 2)), 0);
    EXPECT_EQ(Top(), kFrom);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(int16_t)(-WHEEL_DELTA / 2)), 0);
    EXPECT_EQ(Top(), kFrom + 3);
    // The position the wheel left is the one saved.
    Stop();
    // Stop saves the top line the wheel left, 50 + 3.
    EXPECT_EQ(StoredNumber(u"LastPosition"), kFrom + 3);
}

TEST_F(MainWindow, ExitsSaveTheSettingsAndQuitWithZero) {
    WINDOWPOS ending = {};
    // A position change ends the program when SWP_NOACTIVATE comes together with bit 16 or with
    // bit 31.
    ending.flags = SWP_NOACTIVATE | 0x10000;
    WINDOWPOS endingHigh = {};
    endingHigh.flags = SWP_NOACTIVATE | 0x80000000u;
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"Exit", WM_COMMAND, 40005, 0},
        {"hibernate", WM_HIBERNATE, 0, 0},
        {"close", WM_CLOSE, 0, 0},
        {"position change, bit 16", WM_WINDOWPOSCHANGED, 0, (LPARAM)&ending},
        {"position change, bit 31", WM_WINDOWPOSCHANGED, 0, (LPARAM)&endingHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the key so Flags is missing before the exit. Each value read afterwards is
        // written by the exit's save.
        ClearSettings();
        Start();
        ASSERT_NE(g_app.view, nullptr);
        ShowAt(7);
        EXPECT_EQ(StoredNumber(u"Flags"), -1);
        HWND window = g_app.mainWindow;
        // Each way out returns 0, destroys the window, posts a quit with code 0, saves, and clears
        // the view.
        EXPECT_EQ(Send(c.msg, c.wParam, c.lParam), 0);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(quitCode_, 0);
        EXPECT_TRUE(g_settingsSaved);
        EXPECT_EQ(g_app.view, nullptr);
        EXPECT_EQ(StoredNumber(u"Flags"), kDefaultFlags);
        EXPECT_EQ(StoredNumber(u"Lesson"), 1);
        EXPECT_EQ(StoredNumber(u"LastPosition"), 7);
        // Values a default start writes. The font and search entries are not written after a
        // default start.
        EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 97);
        DWORD type;
        std::string bytes;
        EXPECT_TRUE(Stored(u"Bookmarks", &type, &bytes));
        EXPECT_FALSE(Stored(u"FontName", &type, &bytes));
        EXPECT_FALSE(Stored(u"FontSize", &type, &bytes));
        EXPECT_FALSE(Stored(u"SearchString", &type, &bytes));
    }
}

TEST_F(MainWindow, OtherPositionChangesKeepTheProgramRunning) {
    Start();
    // 0xFFFF0000 sets bits 16 and 31 without SWP_NOACTIVATE. 0xFFEF sets every low bit but
    // SWP_NOACTIVATE. 0x10000 and SWP_NOACTIVATE each appear alone. None of these ends the
    // program.
    for (UINT flags : {0u, (UINT)SWP_NOACTIVATE, 0x10000u, 0xFFFF0000u, 0xFFEFu}) {
        SCOPED_TRACE(flags);
        WINDOWPOS pos = {};
        pos.hwnd = g_app.mainWindow;
        pos.flags = flags;
        EXPECT_EQ(Send(WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos), 0);
        EXPECT_TRUE(IsWindow(g_app.mainWindow));
        // No quit was posted and nothing was saved, so Flags stays missing.
        EXPECT_EQ(quitCode_, -1);
        EXPECT_FALSE(g_settingsSaved);
        EXPECT_EQ(StoredNumber(u"Flags"), -1);
    }
}
