// Which rows the outline shows: the path to a lesson, toggles, taps and the open state
// kept across a re-layout.
#include <string>
#include <vector>

#include "outline/outline_expand.h"
#include "outline_fixture.h"
#include "platform/heap.h"

namespace {

using Strings = std::vector<std::string>;

using Expand = OutlineTest;

// Three levels below "Top", and a second section.
const char kNested[] =
    "section 16240 Top\n"
    "  lesson 1 One\n"
    "  section 16241 Mid\n"
    "    lesson 2 Two\n"
    "    section 16242 Deep\n"
    "      lesson 3 Three\n"
    "      lesson 4 Four\n"
    "    lesson 5 Five\n"
    "section 16250 Other\n"
    "  lesson 6 Six\n";

// The visible rows with their open bit: "Top+" for an open section.
Strings Shown(const OutlineView* view) {
    Strings out;
    for (const OutlineRow* row = view->rows; row->style != 0; ++row)
        if (row->style & 0x80) out.push_back(RowText(view, row) + ((row->style & 0x40) ? "+" : ""));
    return out;
}

TEST_F(Expand, ThePathToALessonShowsItsSectionsClosed) {
    struct Case {
        int lesson;
        Strings shown;
    } cases[] = {
        // Three levels down: every enclosing section, the lesson and the record after it.
        {3, {"Top", "Mid", "Deep", "Three", "Four", "Other"}},
        // The record after the last lesson of a section lies higher up.
        {5, {"Top", "Mid", "Five", "Other"}},
        {6, {"Top", "Other", "Six"}},
        // Not listed, or 0: nothing changes.
        {77, {"Top", "Other"}},
        {0, {"Top", "Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        Open(kNested, 300, 400);
        OutlineOpenPath(view, c.lesson);
        EXPECT_EQ(Shown(view), c.shown);
        EXPECT_EQ(view->visibleRows, c.shown.size());
        EXPECT_EQ(view->topRow, 0);
    }
    // A lesson that is visible already (a level-1 lesson) changes nothing, and a lesson
    // listed twice is opened at its first place.
    Open("lesson 1 One\nsection 16240 S\n  lesson 2 Two\n  lesson 1 Again\n", 300, 400);
    OutlineOpenPath(view, 1);
    EXPECT_EQ(Shown(view), (Strings{"One", "S"}));
    Open("section 16240 S\n  lesson 2 Two\nsection 16250 T\n  lesson 2 Again\n", 300, 400);
    OutlineOpenPath(view, 2);
    EXPECT_EQ(Shown(view), (Strings{"S", "Two", "T"}));
}

TEST_F(Expand, ToggleShowsTheFirstLevelAndHidesEveryDescendant) {
    Open(kNested, 300, 400);
    struct Step {
        const char* section;
        Strings shown;
    } steps[] = {
        {"Top", {"Top+", "One", "Mid", "Other"}},
        {"Mid", {"Top+", "One", "Mid+", "Two", "Deep", "Five", "Other"}},
        {"Deep", {"Top+", "One", "Mid+", "Two", "Deep+", "Three", "Four", "Five", "Other"}},
        {"Top", {"Top", "Other"}},
        // Open again: the first level only, and the subsections hidden with it come
        // back closed, so their icons match their hidden rows.
        {"Top", {"Top+", "One", "Mid", "Other"}},
        {"Mid", {"Top+", "One", "Mid+", "Two", "Deep", "Five", "Other"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("toggle ") + s.section);
        OutlineRow* row = RowOf(view, s.section);
        EXPECT_EQ(OutlineToggle(view, row), -(int)(row->key & 0x3FFF));
        EXPECT_EQ(Shown(view), s.shown);
        EXPECT_EQ(view->visibleRows, s.shown.size());
    }
}

TEST_F(Expand, ToggleKeepsAPathShownAndWorksOnEveryRowOfAWrappedTitle) {
    Open(kNested, 300, 400);
    OutlineOpenPath(view, 3);
    // Opening Top shows its first level; the path below Mid stays.
    OutlineToggle(view, RowOf(view, "Top"));
    EXPECT_EQ(Shown(view), (Strings{"Top+", "One", "Mid", "Deep", "Three", "Four", "Other"}));

    // "Aaaa Bbbb" wraps into two rows in a view 80 wide.
    Open("section 16240 Aaaa Bbbb\n  lesson 1 x\nlesson 2 y\n", 80, 400);
    ASSERT_EQ(Shown(view), (Strings{"Aaaa", "Bbbb", "y"}));
    OutlineToggle(view, RowOf(view, "Bbbb"));
    EXPECT_EQ(Shown(view), (Strings{"Aaaa+", "Bbbb+", "x", "y"}));
    OutlineToggle(view, RowOf(view, "Aaaa"));
    EXPECT_EQ(Shown(view), (Strings{"Aaaa", "Bbbb", "y"}));
}

TEST_F(Expand, ASectionWithoutChildrenTogglesOnlyItsIcon) {
    // A "Bookmarks" section none of whose lessons is in the index.
    Open(".style 0xC1 section 2167 Bookmarks\nsection 16240 Top\n  lesson 1 One\n", 300, 400);
    OutlineToggle(view, RowOf(view, "Bookmarks"));
    EXPECT_EQ(Shown(view), (Strings{"Bookmarks", "Top"}));
    OutlineToggle(view, RowOf(view, "Bookmarks"));
    EXPECT_EQ(Shown(view), (Strings{"Bookmarks+", "Top"}));
    // The last record of the index is the same.
    Open("lesson 1 One\nsection 16240 Last\n", 300, 400);
    OutlineToggle(view, RowOf(view, "Last"));
    EXPECT_EQ(Shown(view), (Strings{"One", "Last+"}));
}

TEST_F(Expand, TapsChooseALessonToggleASectionOrDoNothing) {
    // Rows, 120 wide: "Top" 0-20 (x 13), "Sub" 20-36 (x 26, 26 wide), the lesson's two
    // rows "Lesson one" 36-52 and "is long" 52-68 (x 39, 78 and 42 wide).
    const char source[] =
        "section 16240 Top\n"
        "  .style 0x81 section 16241 Sub\n"
        "    .style 0x81 lesson 7 Lesson one is long\n";
    struct Case {
        const char* what;
        int x, y;
        int result;
    } cases[] = {
        {"a section's text", 40, 28, -16241},
        {"a section's icon", 13, 28, -16241},
        {"left of a section's icon", 5, 28, -16241},
        {"right of a section's text", 53, 28, 0},
        {"a lesson's icon", 26, 44, 7},
        {"a lesson's text, its last pixel", 117, 44, 7},
        {"a lesson's continuation row", 50, 60, 7},
        {"left of a lesson's icon", 25, 44, 0},
        {"right of a lesson's text", 118, 44, 0},
        {"the line between two rows hits the upper", 100, 36, 0},
        {"just below it the lower", 100, 37, 7},
        {"below the last row", 40, 100, kOutlineBelowRows},
        {"below the view", 40, 201, 0},
        {"right of the view", 121, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(source, 120, 200);
        ASSERT_EQ(Shown(view), (Strings{"Top", "Sub", "Lesson one", "is long"}));
        EXPECT_EQ(OutlineHitTest(view, c.x, c.y), c.result);
        // Only a toggle changes what is shown.
        bool toggled = c.result < 0 && c.result != kOutlineBelowRows;
        EXPECT_EQ(Shown(view)[1], toggled ? "Sub+" : "Sub");
    }
}

TEST_F(Expand, TapsFollowTheTopRow) {
    Open("lesson 1 a\nlesson 2 b\nlesson 3 c\nlesson 4 d\n", 200, 40, 10, 30);
    ASSERT_EQ(view->maxTopRow, 2);
    ASSERT_EQ(OutlineScroll(view, 2), kOutlineOk);
    EXPECT_EQ(OutlineHitTest(view, 30, 35), 3);
    EXPECT_EQ(OutlineHitTest(view, 30, 55), 4);
    EXPECT_EQ(OutlineHitTest(view, 30, 29), 0);
}

TEST_F(Expand, OpenStateSurvivesAResize) {
    struct Case {
        const char* what;
        const char* source;
        int path;                 // lesson whose path is opened first (0: none)
        const char* toggle;       // the section then tapped
        Strings before, after;    // shown before the resize and after the restore
    } cases[] = {
        {"open sections and a path", kNested, 3, "Top",
         {"Top+", "One", "Mid", "Deep", "Three", "Four", "Other"},
         {"Top+", "One", "Mid", "Deep", "Three", "Four", "Other"}},
        // Restoring only opens: a "Bookmarks" section the user closed, open in its
        // records, comes back open.
        {"a closed Bookmarks section",
         ".style 0xC1 section 2167 Bookmarks\n  .style 0x81 lesson 3 Lithium\nsection 16240 Top\n  lesson 3 Lithium\n", 0,
         "Bookmarks", {"Bookmarks", "Top"}, {"Bookmarks+", "Lithium", "Top"}},
        // Pairs are matched in order, so the second place of a lesson is the one restored.
        {"a lesson listed twice", "section 16240 A\n  lesson 1 One\nsection 16250 B\n  lesson 1 One again\n", 0, "B",
         {"A", "B+", "One again"}, {"A", "B+", "One again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.source, 300, 400);
        OutlineOpenPath(view, c.path);
        OutlineToggle(view, RowOf(view, c.toggle));
        ASSERT_EQ(Shown(view), c.before);
        OutlineOpenState* list = OutlineSaveOpen(view);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(OutlineResize(view, 250, 200), kOutlineOk);
        EXPECT_EQ(OutlineRestoreOpen(view, list), kOutlineOk);
        LocalFree(list);
        EXPECT_EQ(Shown(view), c.after);
        EXPECT_EQ(view->visibleRows, c.after.size());
    }
    EXPECT_EQ(OutlineRestoreOpen(view, nullptr), kOutlineNoView);
}

// Closing a section far down leaves fewer rows than the top row needs: the view comes
// back to its last full page instead of showing white below its rows, or nothing.
TEST_F(Expand, ClosingASectionBelowTheTopPullsTheViewBack) {
    std::string source;
    for (int n = 1; n <= 6; ++n) source += ".style 0x81 lesson " + std::to_string(n) + " L" + std::to_string(n) + "\n";
    source += ".style 0x81 section 16240 Top\n";
    for (int n = 7; n <= 12; ++n) source += "  lesson " + std::to_string(n) + " C" + std::to_string(n) + "\n";
    Open(source, 200, 64);  // four rows of 16
    OutlineToggle(view, RowOf(view, "Top"));
    ASSERT_EQ(view->visibleRows, 13);
    ASSERT_EQ(view->maxTopRow, 9);
    ASSERT_EQ(OutlineScroll(view, 7), kOutlineOk);
    OutlineToggle(view, RowOf(view, "Top"));
    EXPECT_EQ(view->maxTopRow, 3);
    EXPECT_EQ(view->topRow, 3);
    EXPECT_EQ(view->shownRows, 4);
    EXPECT_EQ(OutlineHitTest(view, 20, 2), 4);
}

}  // namespace
