// The result banner: which headings a lesson has, and the box drawn for them, as the
// drawing calls it makes on the view's DC (the test face at 16, so the banner's
// smaller font is 12 pixels high).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "search/search_banner.h"
#include "tests/view/view_fixture.h"

namespace {

using BannerTest = ViewTest;

// Records the drawing calls `DrawSearchBanner` makes on the view's DC, one text line per call, as
// in the expected traces.
std::string Trace(TextView* view) {
    GdiTraceBegin(view->dc);
    DrawSearchBanner(view);
    return GdiTraceEnd(view->dc);
}

// A heading of length 0 reads as "-", the cases' mark for absent, so an empty title counts as
// absent.
std::string Text(const LessonHeading& h) { return h.length ? std::string(h.text, h.length) : "-"; }

}  // namespace

TEST(LessonHeadings, TheTitleFirstAndTheSubtitleFirstOrRightAfterIt) {
    struct Case {
        std::vector<Rec> records;
        const char* title;  // "-": absent
        const char* subtitle;
    } cases[] = {
        {{{0xC1, 0, "A metal"}, {0x81, 0, "x"}}, "-", "A metal"},
        {{{0xCC, 0, "Iron"}, {0xC1, 0, "A metal"}}, "Iron", "A metal"},
        {{{0xCC, 0, "Iron"}, {0xCC, 0, "Uses"}, {0xC1, 0, "late"}}, "Iron", "-"},
        {{{0x81, 0, "x"}, {0xC1, 0, "late"}}, "-", "-"},
        {{{0x4C, 0, "nearly a title"}, {0xC1, 0, "A metal"}}, "-", "-"},
        {{{0xC7, 0xD2, ""}, {0xC1, 0, "after a rule"}}, "-", "-"},
        // An empty title is absent, but still comes before the subtitle.
        {{{0xCC, 0, ""}, {0xC1, 0, "A metal"}}, "-", "A metal"},
    };
    for (const Case& c : cases) {
        BYTE* text = BuildLesson(c.records);
        LessonHeading title, subtitle;
        GetLessonHeadings(text, &title, &subtitle);
        EXPECT_EQ(Text(title), c.title);
        EXPECT_EQ(Text(subtitle), c.subtitle);
        EXPECT_EQ(title.width, 0);
        // Either may be left out.
        GetLessonHeadings(text, nullptr, &subtitle);
        EXPECT_EQ(Text(subtitle), c.subtitle);
        // Each built lesson is freed with `LocalFree` once its case is checked.
        LocalFree(text);
    }
}

// In the first case, "A metal" is 38 wide: the fill adds 11 a side to make 60, and the five
// one-pixel frames make the box 70. Centred on the view's middle x of 160, the box starts at 160 -
// 35 = 125. Its foot is 2 pixels above the view's bottom of 420 (396 + 22 = 418), and each text
// line is 12 high.
TEST_F(BannerTest, TheBoxFitsTheHeadingsAtTheFootOfTheView) {
    // The view is 300 x 400 at 10, 20.
    struct Case {
        const char* what;
        std::vector<Rec> records;
        const char* trace;
    } cases[] = {
        {"two lines: the box follows the wider, title above",
         {{0xCC, 0, "Iron"}, {0xC1, 0, "A metal"}, {0x81, 0, "Text here."}},
         "Rectangle 125,384,70,34 pen=0000ff brush=none\n"
         "Rectangle 126,385,68,32 pen=0000ff brush=none\n"
         "Rectangle 127,386,66,30 pen=ffffff brush=none\n"
         "Rectangle 128,387,64,28 pen=ff0000 brush=none\n"
         "Rectangle 129,388,62,26 pen=ff0000 brush=none\n"
         "FillRect 130,389,60,24 00ffff\n"
         "DrawText \"Iron\" 150,389,19,12 fg=0000ff bg=00ffff font=12 flags=0825\n"
         "DrawText \"A metal\" 141,401,38,12 fg=0000ff bg=00ffff font=12 flags=0825\n"},
        {"one line",
         {{0xC1, 0, "A metal"}, {0x81, 0, "Text here."}},
         "Rectangle 125,396,70,22 pen=0000ff brush=none\n"
         "Rectangle 126,397,68,20 pen=0000ff brush=none\n"
         "Rectangle 127,398,66,18 pen=ffffff brush=none\n"
         "Rectangle 128,399,64,16 pen=ff0000 brush=none\n"
         "Rectangle 129,400,62,14 pen=ff0000 brush=none\n"
         "FillRect 130,401,60,12 00ffff\n"
         "DrawText \"A metal\" 141,401,38,12 fg=0000ff bg=00ffff font=12 flags=0825\n"},
        {"wider than the view: cut, the box the view's width, the line centred on it",
         {{0xC1, 0, "A very long subtitle that runs on and on and on beyond the view"}},
         "Rectangle 10,396,300,22 pen=0000ff brush=none\n"
         "Rectangle 11,397,298,20 pen=0000ff brush=none\n"
         "Rectangle 12,398,296,18 pen=ffffff brush=none\n"
         "Rectangle 13,399,294,16 pen=ff0000 brush=none\n"
         "Rectangle 14,400,292,14 pen=ff0000 brush=none\n"
         "FillRect 15,401,290,12 00ffff\n"
         "DrawText \"A very long subtitle that runs on and on and on beyond the vi\" 11,401,299,12 fg=0000ff "
         "bg=00ffff font=12 flags=0825\n"},
        {"no heading: nothing", {{0x81, 0, "Text here."}}, ""},
    };
    Open(300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `Layout` must return 0 for the trace to be checked.
        ASSERT_EQ(Layout(c.records), 0);
        EXPECT_EQ(Trace(view), c.trace);
    }
}

TEST_F(BannerTest, APenOrBrushThatCannotBeMadeLeavesOnlyItsPartOut) {
    Open(300, 400);
    ASSERT_EQ(Layout({{0xC1, 0, "A metal"}}), 0);
    const std::string whole = Trace(view);
    long before = HeapAllocationCount();
    Trace(view);
    // Measured on a second trace, after the first has run with every allocation granted.
    ASSERT_EQ(HeapAllocationCount() - before, 4) << "three pens and a brush";
    auto without = [&](const std::vector<int>& lines) {
        std::vector<std::string> all;
        // Splits the trace into lines, each keeping its '\n' (`next - at + 1`), so the lines that
        // remain join back into trace text.
        for (size_t at = 0, next; at < whole.size(); at = next + 1) {
            next = whole.find('\n', at);
            all.push_back(whole.substr(at, next - at + 1));
        }
        std::string out;
        for (int i = 0; i < (int)all.size(); ++i)
            if (std::find(lines.begin(), lines.end(), i) == lines.end()) out += all[i];
        return out;
    };
    // Lines lost when the n-th allocation fails, in drawing order: the first pen takes the two
    // blue rectangles, the second the white one, the third the two red ones, and the brush the
    // fill. The text lines always stay.
    const std::vector<int> gone[] = {{0, 1}, {2}, {3, 4}, {5}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        HeapFailAfter(n);
        EXPECT_EQ(Trace(view), without(gone[n - 1]));
        HeapFailAfter(0);
    }
    // With failing off again, the whole trace comes back.
    EXPECT_EQ(Trace(view), whole);
}
