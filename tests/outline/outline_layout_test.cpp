// The outline's layout, painting, maximum top row and scrolling, in the test face at
// height 16: regular rows are 16 pixels high (letters 8 wide, a space 4), the level-1
// records (large and bold) 20 high (letters 11, capitals 14, a space 6).
#include <string>
#include <vector>

#include "bookmarks/bookmarks.h"
#include "outline/outline_view.h"
#include "outline_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"

namespace {

using Layout = OutlineTest;

TEST_F(Layout, TitlesBreakAtTheLastSpaceOrCutAWordAndIndentByLevel) {
    struct Case {
        const char* what;
        const char* source;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"a title that fits is one row",
         "section 16240 S\n  lesson 1 aaaa bbbb\n",
         200,
         {"S 13,14,20 1 section visible closed", "aaaa bbbb 26,68,16 2 lesson hidden closed"}},
        // 75 pixels hold "aaaa bbbb " and not the next letter.
        {"the break falls back to the last space",
         "section 16240 S\n  lesson 1 aaaa bbbb cccc\n",
         26 + 75,
         {"S 13,14,20 1 section visible closed", "aaaa bbbb 26,68,16 2 lesson hidden closed",
          "cccc 26,32,16 2 lesson hidden closed"}},
        {"a space at the fit ends the row there",
         "section 16240 S\n  lesson 1 aaaa bbbb cccc\n",
         26 + 70,
         {"S 13,14,20 1 section visible closed", "aaaa bbbb 26,68,16 2 lesson hidden closed",
          "cccc 26,32,16 2 lesson hidden closed"}},
        {"a word wider than the row is cut at the fit",
         "section 16240 S\n  lesson 1 aaaaaaaaaaaa\n",
         26 + 70,
         {"S 13,14,20 1 section visible closed", "aaaaaaaa 26,64,16 2 lesson hidden closed",
          "aaaa 26,32,16 2 lesson hidden closed"}},
        {"an indentation not less than the width gives none",
         "section 16240 S\n  section 16241 T\n    lesson 1 ab\n",
         39,
         {"S 13,14,20 1 section visible closed", "T 26,10,16 2 section hidden closed",
          "ab 0,16,16 3 lesson hidden closed"}},
        {"a row on which no character fits takes one",
         "section 16240 S\n  lesson 1 ab\n",
         30,
         {"S 13,14,20 1 section visible closed", "a 26,8,16 2 lesson hidden closed",
          "b 26,8,16 2 lesson hidden closed"}},
        {"leading spaces are skipped, a title of spaces gives no row",
         "section 16240 S\n  lesson 1 \\x20\\x20\n  lesson 2 \\x20 ab\n",
         200,
         {"S 13,14,20 1 section visible closed", "ab 26,16,16 2 lesson hidden closed"}},
        {"the records' own style bits",
         "section 16240 S\n  .style 0xC1 section 16241 T\n  .style 0x82 lesson 1 ab\n",
         200,
         {"S 13,14,20 1 section visible closed", "T 26,10,16 2 section visible open",
          "ab 26,12,12 2 lesson visible closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.source, c.width);
        EXPECT_EQ(DescribeRows(view), c.rows);
        int visible = 0;
        for (const std::string& r : c.rows) visible += r.find(" visible ") != std::string::npos;
        EXPECT_EQ(view->visibleRows, visible);
        EXPECT_EQ(view->rowCount, c.rows.size());
    }
}

TEST_F(Layout, BuffersWithoutRecordsLayNothingOut) {
    FontSpec font = TestFace(16);
    RECT r = {0, 0, 300, 400};
    view = OutlineCreate(canvas.dc, &r, &font, 100);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OutlineLayout(nullptr, nullptr), kOutlineNoView);
    EXPECT_EQ(OutlineLayout(view, nullptr), kOutlineNoText);
    // The first record has no title: nothing is laid out and the caller keeps the buffer.
    BYTE* untitled = PackedIndex("lesson 1\nlesson 2 Helium\n");
    EXPECT_EQ(OutlineLayout(view, untitled), kOutlineMalformed);
    EXPECT_EQ(view->text, nullptr);
    EXPECT_EQ(view->rowCount, 0);
    EXPECT_EQ(OutlinePaint(view), kOutlineNoView);
    LocalFree(untitled);
    EXPECT_EQ(OutlineCreate(nullptr, &r, &font, 100), nullptr);
}

// The joined buffer can outgrow 16-bit offsets; the table grows 128 rows at a time.
TEST_F(Layout, ALargeIndexKeepsEveryRowsText) {
    auto source = [](int from) {
        std::string s;
        for (int i = 0; i < 1200; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "lesson %d Entry %05d of a long table of contents\n", 1 + i % 131, from + i);
            s += line;
        }
        return s;
    };
    BYTE* joined = JoinIndex(PackedIndex(source(0)), PackedIndex(source(1200)));
    ASSERT_NE(joined, nullptr);
    FontSpec font = TestFace(16);
    RECT r = {0, 0, 479, 400};
    view = OutlineCreate(canvas.dc, &r, &font, 100);
    ASSERT_EQ(OutlineLayout(view, joined), kOutlineOk);
    ASSERT_EQ(view->rowCount, 2400);
    EXPECT_GT(view->rows[2399].offset, 0xFFFFu);
    EXPECT_EQ(RowText(view, &view->rows[2399]), "Entry 02399 of a long table of contents");
    EXPECT_EQ(view->visibleRows, 2400);
}

TEST_F(Layout, PaintDrawsWholeVisibleRowsWithOneIconARecord) {
    // "Aaaa Bbbb Cccc" wraps into three rows of 20 pixels in 87 pixels of room.
    Open("section 16240 Aaaa Bbbb Cccc\nlesson 1 Dddd\nlesson 2 Eeee\n  lesson 3 gggg\n", 100, 50, 20, 30);
    ASSERT_EQ(view->rowCount, 6);
    ASSERT_EQ(OutlineMaxTop(view), 3);
    view->topRow = 1;  // the section's first row is scrolled off
    ASSERT_TRUE(GdiTraceBegin(canvas.dc));
    EXPECT_EQ(OutlinePaint(view), kOutlineOk);
    std::string trace = GdiTraceEnd(canvas.dc);
    // The icon (plus, closed) beside the first painted row, not beside its second;
    // the row that would reach below the view is not drawn at all.
    EXPECT_EQ(trace,
              "FillRect 20,30,100,50 ffffff\n"
              "BitBlt 20,35,9,9 from 0,0\n"
              "DrawText \"Bbbb\" 33,30,47,20 fg=ff0000 bg=ffffff font=20b flags=0825\n"
              "DrawText \"Cccc\" 33,50,47,20 fg=ff0000 bg=ffffff font=20b flags=0825\n");
    EXPECT_EQ(view->shownRows, 2);

    // Regular rows in black; the next record gets its own icon.
    view->rows[5].style |= 0x80;
    ++view->visibleRows;
    view->height = 40;
    ASSERT_EQ(OutlineMaxTop(view), 4);
    view->topRow = 4;
    ASSERT_TRUE(GdiTraceBegin(canvas.dc));
    OutlinePaint(view);
    trace = GdiTraceEnd(canvas.dc);
    EXPECT_EQ(trace,
              "FillRect 20,30,100,40 ffffff\n"
              "BitBlt 20,35,9,9 from 0,0\n"
              "DrawText \"Eeee\" 33,30,47,20 fg=ff0000 bg=ffffff font=20b flags=0825\n"
              "BitBlt 33,53,9,9 from 0,0\n"
              "DrawText \"gggg\" 46,50,32,16 fg=000000 bg=ffffff font=16 flags=0825\n");
    EXPECT_EQ(view->shownRows, 2);
}

TEST_F(Layout, IconsShowTheRowsKindAndState) {
    Open("section 16240 S\n  .style 0xC1 section 16241 T\n  .style 0x81 lesson 1 u\n", 200, 100);
    ASSERT_TRUE(GdiTraceBegin(canvas.dc));
    OutlinePaint(view);
    GdiTraceEnd(canvas.dc);
    // 9 x 9 pictures at x 0, 13 and 13: a boxed plus, a boxed minus and a page.
    auto ink = [&](int x, int y) {
        std::string s;
        for (int dy = 0; dy < 9; ++dy) {
            for (int dx = 0; dx < 9; ++dx) s += Inked(&canvas, x + dx, y + dy) ? 'X' : '.';
            s += '\n';
        }
        return s;
    };
    EXPECT_EQ(ink(0, 5), "XXXXXXXXX\nX.......X\nX...X...X\nX...X...X\nX.XXXXX.X\nX...X...X\nX...X...X\nX.......X\nXXXXXXXXX\n");
    EXPECT_EQ(ink(13, 23), "XXXXXXXXX\nX.......X\nX.......X\nX.......X\nX.XXXXX.X\nX.......X\nX.......X\nX.......X\nXXXXXXXXX\n");
    EXPECT_EQ(ink(13, 39), ".XXXXX...\n.X...XX..\n.X.X.XXX.\n.X.....X.\n.X.XXX.X.\n.X.....X.\n.X.XXX.X.\n.X.....X.\n.XXXXXXX.\n");
}

TEST_F(Layout, TheMaximumTopRowStopsAtAHiddenRowThatDoesNotFit) {
    // Rows of 16, 16, 20 (hidden) and 16 pixels in a view 34 high: counted from the
    // bottom, the hidden row no longer fits, so only the last row counts.
    Open(".style 0x81 lesson 1 a\n.style 0x81 lesson 2 b\n.style 0x04 lesson 3 c\n.style 0x81 lesson 5 e\n", 200, 34);
    EXPECT_EQ(OutlineMaxTop(view), 2);
    EXPECT_EQ(view->maxTopRow, 2);
    view->height = 60;
    EXPECT_EQ(OutlineMaxTop(view), 0);
    // No visible row: nothing is computed and the stored value stays.
    Open("section 16240 S\n", 200, 34);
    view->rows[0].style &= 0x7F;
    view->visibleRows = 0;
    view->maxTopRow = 7;
    EXPECT_EQ(OutlineMaxTop(view), -1);
    EXPECT_EQ(view->maxTopRow, 7);
}

TEST_F(Layout, ScrollingStaysWithinTheRangeAndPaintsOnlyOnAMove) {
    Open("lesson 1 a\nlesson 2 b\nlesson 3 c\nlesson 4 d\nlesson 5 e\n", 200, 60);
    ASSERT_EQ(view->maxTopRow, 2);
    struct Step {
        int delta;
        int result;
        int top;
    } steps[] = {{-1, kOutlineNothingChanged, 0}, {1, kOutlineOk, 1},   {5, kOutlineOk, 2},
                 {1, kOutlineNothingChanged, 2},  {-9, kOutlineOk, 0}, {0, kOutlineNothingChanged, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        ASSERT_TRUE(GdiTraceBegin(canvas.dc));
        EXPECT_EQ(OutlineScroll(view, s.delta), s.result);
        std::string trace = GdiTraceEnd(canvas.dc);
        EXPECT_EQ(view->topRow, s.top);
        EXPECT_EQ(trace.empty(), s.result == kOutlineNothingChanged) << trace;
    }
    EXPECT_EQ(OutlineScroll(nullptr, 1), kOutlineNoView);
}

TEST_F(Layout, ResizeLaysTheTextOutAgainFromTheRecords) {
    Open("section 16240 S\n  lesson 1 aaaa bbbb\n", 200, 100);
    view->rows[1].style |= 0x80;
    ++view->visibleRows;
    EXPECT_EQ(OutlineResize(view, 26 + 40, 100), kOutlineOk);
    EXPECT_EQ(DescribeRows(view), (std::vector<std::string>{"S 13,14,20 1 section visible closed",
                                                            "aaaa 26,32,16 2 lesson hidden closed",
                                                            "bbbb 26,32,16 2 lesson hidden closed"}));
    EXPECT_EQ(view->visibleRows, 1);
    EXPECT_EQ(OutlineResize(nullptr, 10, 10), kOutlineNoView);
}

}  // namespace
