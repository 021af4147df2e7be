// Paging the shipped lessons in the main window: End shows a full last page, a page
// keeps one line of the old screen, a page forward and back return to the same top
// line, and a page is never less than one row.
#include <string>

#include "app/commands.h"
#include "app/main_window.h"
#include "platform/backend/backend.h"
#include "platform/window/message.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "tests/app/frame_window_fixture.h"
#include "view/text_view.h"

namespace {

// Whether display row `row` of the view is a line (not the blank row after one).
bool RowIsLine(const TextView* v, int row) {
    int r = 0;
    for (const LineRecord* line = v->lines; line->style != 0; ++line) {
        if (r == row) return true;
        if ((line->style & kStyleBlankRow) && r + 1 == row) return false;
        r += (line->style & kStyleBlankRow) ? 2 : 1;
    }
    return false;
}

// The row of the first line drawn with the view at `top`: a blank top row is passed over.
int FirstDrawnRow(const TextView* v, int top) { return RowIsLine(v, top) ? top : top + 1; }

// The last row drawn whole at the view's current top line, from its last paint.
int LastDrawnRow(const TextView* v) { return v->topLine + v->linesShown - 1; }

// The three ways to page: keys, taps in the lower and upper half, the scroll bar's track.
enum Way { kKeys, kTaps, kTrack };
const char* const kWayNames[] = {"keys", "taps", "track"};

class Paging : public FrameWindowTest {
protected:
    void Page(Way way, int direction) {
        const TextView& v = *g_app.view;
        switch (way) {
        case kKeys: Send(WM_KEYDOWN, direction > 0 ? VK_NEXT : VK_PRIOR, 0); break;
        case kTaps: {
            int x = v.x + v.width / 2, y = direction > 0 ? v.y + v.height - 2 : v.y + 2;
            Send(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
            break;
        }
        case kTrack: Send(WM_VSCROLL, direction > 0 ? SB_PAGEDOWN : SB_PAGEUP, 0); break;
        }
    }
};

}  // namespace

TEST_F(Paging, EndShowsTheLastFullPageOfEveryLesson) {
    struct Screen {
        int width, height;
    } screens[] = {{480, 640}, {240, 320}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        InputResize(s.width, s.height);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        const TextView& v = *g_app.view;
        for (int lesson = 1; lesson <= kLessonCount; ++lesson) {
            SCOPED_TRACE(lesson);
            ASSERT_EQ(GoToLesson(g_app.mainWindow, lesson), 0);
            Send(WM_KEYDOWN, VK_NEXT, 0);
            Send(WM_KEYDOWN, VK_END, 0);
            EXPECT_EQ(v.topLine, v.maxTopLine);
            // The lesson's last line is drawn, and so is everything that fits above it.
            EXPECT_GT(v.linesShown, 0);
            EXPECT_EQ(LastDrawnRow(&v), v.displayLines - 1);
            if (v.maxTopLine > 0) {
                EXPECT_GT(v.linesShown, 1);
            }
            int max, pos;
            ScrollBar(&max, &pos);
            EXPECT_EQ(pos, v.topLine);
            // Nothing goes further down.
            for (WPARAM key : {VK_NEXT, VK_END, VK_DOWN}) {
                Send(WM_KEYDOWN, key, 0);
                EXPECT_EQ(v.topLine, v.maxTopLine);
            }
            Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), 0);
            EXPECT_EQ(v.topLine, v.maxTopLine);
        }
        Stop();
    }
    InputResize(480, 640);
}

TEST_F(Paging, APageKeepsItsLastLineAndComesBackToTheSameTopLine) {
    // Lesson 1 has blank rows between paragraphs and headings taller than its text; the
    // element lessons have labelled lines.
    for (int lesson : {1, 39}) {
        StoreNumber(u"Lesson", lesson);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        const TextView& v = *g_app.view;
        ASSERT_GT(v.maxTopLine, 2 * v.linesShown);
        for (Way way : {kKeys, kTaps, kTrack}) {
            SCOPED_TRACE(testing::Message() << "lesson " << lesson << " by " << kWayNames[way]);
            // Every top line once; the other ways share the paging, so a sample will do.
            const int step = (way == kKeys && lesson == 1) ? 1 : 5;
            for (int top = 0; top < v.maxTopLine; top += step) {
                SCOPED_TRACE(top);
                ShowAt(top);
                const int lastLine = LastDrawnRow(&v);
                ASSERT_TRUE(RowIsLine(&v, lastLine));
                Page(way, +1);
                // The last line of the page is the first of the next (or the lesson ends).
                EXPECT_EQ(v.topLine, lastLine < v.maxTopLine ? lastLine : v.maxTopLine);
                EXPECT_LE(FirstDrawnRow(&v, v.topLine), lastLine);
                Page(way, -1);
                EXPECT_EQ(v.topLine, top);
            }
        }
        Stop();
    }
}

TEST_F(Paging, APageBackKeepsTheFirstLineNowShown) {
    // Without a page forward to retrace, a page back still keeps one line: the first
    // line shown stays on the page above, at its foot where the rows allow (a taller
    // heading above can leave room for one more line below it).
    StoreNumber(u"Lesson", 1);
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const TextView& v = *g_app.view;
    for (int top = v.maxTopLine; top > 0; --top) {
        SCOPED_TRACE(top);
        ShowAt(top);
        const int first = FirstDrawnRow(&v, top);
        Send(WM_KEYDOWN, VK_PRIOR, 0);
        EXPECT_LT(v.topLine, top);
        EXPECT_GE(LastDrawnRow(&v), first);
        if (v.topLine > 0) {
            EXPECT_LE(LastDrawnRow(&v), first + 2);
        }
        if (top > v.linesShown) {
            EXPECT_GT(top - v.topLine, v.linesShown / 2);
        }
    }
}

TEST_F(Paging, HalfPagesComeBackToo) {
    StoreNumber(u"Flags", (kDefaultFlags & ~(kFlagKeyPageField | kFlagTapPageField)) | 0x200000 | 0x4000000);
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const TextView& v = *g_app.view;
    for (Way way : {kKeys, kTaps}) {
        SCOPED_TRACE(kWayNames[way]);
        for (int top : {0, 7, 50}) {
            ShowAt(top);
            const int half = v.linesShown / 2;
            Page(way, +1);
            EXPECT_EQ(v.topLine, top + half);
            Page(way, -1);
            EXPECT_EQ(v.topLine, top);
        }
    }
}

TEST_F(Paging, APageIsAtLeastOneRow) {
    // A window so low that no line fits (and one where a single line does) still pages
    // forward with the forward keys and back with the back ones.
    struct Case {
        const char* what;
        int height;  // of the window; the menu bar takes 26
        uint32_t flags;
    } cases[] = {
        {"no line fits", 26 + 12, kDefaultFlags},
        {"one line fits", 26 + 20, kDefaultFlags},
        {"no line fits, half pages", 26 + 12, kDefaultFlags | 0x200000 | 0x2000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreNumber(u"Flags", c.flags);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        MoveWindow(g_app.mainWindow, 0, 26, 300, c.height, TRUE);
        Pump();
        const TextView& v = *g_app.view;
        ASSERT_EQ(v.height, c.height - 26);
        for (Way way : {kKeys, kTaps, kTrack}) {
            SCOPED_TRACE(kWayNames[way]);
            ShowAt(10);
            ASSERT_LE(v.linesShown, 1);
            Page(way, +1);
            EXPECT_EQ(v.topLine, 11);
            ShowAt(10);
            Page(way, -1);
            EXPECT_EQ(v.topLine, 9);
        }
        Stop();
    }
}

TEST_F(Paging, AStoredPositionPastTheEndOpensOnTheLastPage) {
    StoreNumber(u"Lesson", 1);
    StoreNumber(u"LastPosition", 5000);
    Start();
    ASSERT_NE(g_app.view, nullptr);
    const TextView& v = *g_app.view;
    EXPECT_EQ(v.topLine, v.maxTopLine);
    EXPECT_EQ(LastDrawnRow(&v), v.displayLines - 1);
    int max, pos;
    ScrollBar(&max, &pos);
    EXPECT_EQ(pos, v.maxTopLine);
    // A narrower window makes more rows; back to the wider one, the position is held
    // within the new end.
    Send(WM_KEYDOWN, VK_END, 0);
    const int wideMax = v.maxTopLine;
    MoveWindow(g_app.mainWindow, 0, 26, 200, 400, TRUE);
    Pump();
    ASSERT_GT(v.maxTopLine, wideMax);
    Send(WM_KEYDOWN, VK_END, 0);
    MoveWindow(g_app.mainWindow, 0, 26, 480, 614, TRUE);
    Pump();
    EXPECT_EQ(v.topLine, v.maxTopLine);
    EXPECT_EQ(LastDrawnRow(&v), v.displayLines - 1);
    ScrollBar(&max, &pos);
    EXPECT_EQ(pos, v.maxTopLine);
    Stop();
    EXPECT_EQ(StoredNumber(u"LastPosition"), wideMax);
}
