// Style fonts, measuring and widening, on the test face.
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "view/style_font.h"
#include "view/text_primitives.h"
#include "view_fixture.h"

namespace {

// Walks the singly linked styleFonts list from its head and counts the nodes, so a test can tell
// whether a selection reused a font node or added one.
int NodeCount(const TextView* view) {
    int n = 0;
    for (StyleFont* node = view->styleFonts; node; node = node->next) ++n;
    return n;
}

// One row of the table: the font size the view is opened with, the style code selected, and the
// tmHeight and tmMaxCharWidth the DC must then report.
struct HeightCase {
    int size, code, height, widest;
};

// The expected heights match code 0x04 giving five quarters of the size and 0x02 three quarters:
// 16 gives 20 and 12, and 10 gives 12.5 and 7.5, which are cut to 12 and 7. Size 0 does not follow
// that rule, since 0x02 then gives 14 rather than 12.
TEST_F(ViewTest, StyleFontHeightsAndWeights) {
    const HeightCase cases[] = {
        {16, 0x01, 16, 14}, {16, 0x04, 20, 18}, {16, 0x02, 12, 11}, {16, 0x06, 20, 18},  // larger wins
        {10, 0x04, 12, 11}, {10, 0x02, 7, 6},   // 12.5 and 7.5 truncated
        {0, 0x01, 16, 14},  {0, 0x04, 20, 18},  {0, 0x02, 14, 12},   // defaults
        {16, 0x08, 16, 15},                     // bold: one pixel wider
    };
    for (const HeightCase& c : cases) {
        // Open destroys the previous view, so each case starts with an empty font list.
        Open(100, 100, c.size);
        HFONT old = SelectStyleFont(view, c.code);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.height) << c.size << " " << c.code;
        EXPECT_EQ(tm.tmMaxCharWidth, c.widest) << c.size << " " << c.code;
        SelectObject(canvas.dc, old);
    }
}

TEST_F(ViewTest, StylesShareAFontByKeyAndColourOnlyWhenAsked) {
    Open(100);
    // Keeps the DC's font from before any style font so that it can be restored at the end.
    HFONT original = SelectStyleFont(view, 0x81);
    // Codes 0x81, 0xC1 and 0x01 all resolve to one node; the second and third selections each
    // return the font the one before them selected.
    HFONT plain = SelectStyleFont(view, 0xC1);  // same key 0x01: the same font
    EXPECT_EQ(SelectStyleFont(view, 0x01), plain);
    EXPECT_EQ(NodeCount(view), 1);
    // A marker colour, so a colour change by a selection made without kSelectWithColour would
    // show.
    SetTextColor(canvas.dc, 0x123456);
    SelectStyleFont(view, 0xCC);
    EXPECT_EQ(NodeCount(view), 2);
    EXPECT_EQ(GetTextColor(canvas.dc), 0x123456u);
    SelectStyleFont(view, 0xCC | kSelectWithColour);
    EXPECT_EQ(GetTextColor(canvas.dc), kColourHeadingBlue);
    SelectStyleFont(view, 0x89 | kSelectWithColour);
    EXPECT_EQ(GetTextColor(canvas.dc), kColourBlack);
    SelectObject(canvas.dc, original);
    // A null view gives a null font and no selection.
    EXPECT_EQ(SelectStyleFont(nullptr, 1), nullptr);
}

// original keeps the pre-test font; plain is the 0x01 font, returned by the second selection
// because the first one selected it.
TEST_F(ViewTest, FontThatCannotBeMadeLeavesTheSelectionAlone) {
    Open(100);
    HFONT original = SelectStyleFont(view, 0x01);
    HFONT plain = SelectStyleFont(view, 0x01);
    // From here heap allocations fail, so the 0x0C font cannot be made.
    HeapFailAfter(1, true);
    EXPECT_EQ(SelectStyleFont(view, 0x0C), plain);  // the current font comes back
    EXPECT_EQ(SelectStyleFont(view, 0x0C), plain);
    HeapFailAfter(0);
    // Allows one node besides the plain one, whether or not a failed try keeps it, but not one
    // node per failure.
    EXPECT_LE(NodeCount(view), 2);  // failures do not pile up nodes
    TEXTMETRICW tm;
    GetTextMetricsW(canvas.dc, &tm);
    // A height of 16 shows the plain font is still selected on the DC, not only returned.
    EXPECT_EQ(tm.tmHeight, 16);
    // The same code succeeds once allocation works again, and the 20-pixel font then becomes
    // current.
    EXPECT_EQ(SelectStyleFont(view, 0x0C), plain);  // made now, on the next try
    GetTextMetricsW(canvas.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 20);
    SelectObject(canvas.dc, original);
}

// width and count are passed in as the limit and the number of characters; fit and measured are
// what MeasureText must write back through the same pointers.
struct MeasureCase {
    const char* text;
    int width, count;
    int fit, measured;
};

// All nine cases return 0. At 8 pixels per 'a', 31 pixels holds three (24) and 32 holds all four,
// so the limit is inclusive. A negative width or a count of 0 gives 0 and 0.
TEST_F(ViewTest, MeasureText) {
    Open(100);
    HFONT old = SelectStyleFont(view, 1);
    const MeasureCase cases[] = {
        {"aaaa", 100, 4, 4, 32},   {"aaaa", 31, 4, 3, 24},  {"aaaa", 32, 4, 4, 32},
        {"aaaa", 7, 4, 0, 0},      // narrower than the first character
        {"aaaa", 100, 2, 2, 16},   // only count characters are considered
        {"aa", 100, 9, 2, 16},     // and never past the NUL
        {"a b-c", 100, 5, 5, 33},  {"aaaa", -5, 4, 0, 0},  {"aaaa", 100, 0, 0, 0},
    };
    for (const MeasureCase& c : cases) {
        int width = c.width, count = c.count;
        EXPECT_EQ(MeasureText(canvas.dc, c.text, &width, &count), 0);
        EXPECT_EQ(count, c.fit) << c.text << " " << c.width;
        EXPECT_EQ(width, c.measured) << c.text << " " << c.width;
    }
    SelectObject(canvas.dc, old);
}

TEST_F(ViewTest, LongRunsMeasureAsOneQuery) {
    Open(100);
    HFONT old = SelectStyleFont(view, 1);
    std::string text;
    // 3000 characters that repeat a seven-character cycle mixing wide, narrow and break
    // characters.
    for (int i = 0; i < 3000; ++i) text += "aim fw-"[i % 7];
    std::u16string wide(text.begin(), text.end());
    // The limits run from 0 to 100000, which is past the whole run even at 14 pixels per character
    // (42000), so at that limit all 3000 fit.
    for (int limit : {0, 3, 100, 479, 480, 4000, 9000, 100000}) {
        int fit = 0;
        SIZE size;
        // GDI itself counts how many characters fit within the limit; MeasureText must agree with
        // it over a run this long.
        GetTextExtentExPointW(canvas.dc, wide.c_str(), (int)wide.size(), limit, &fit, nullptr, &size);
        SIZE fitSize;
        GetTextExtentPoint32W(canvas.dc, wide.c_str(), fit, &fitSize);
        int width = limit, count = (int)text.size();
        ASSERT_EQ(MeasureText(canvas.dc, text.c_str(), &width, &count), 0);
        EXPECT_EQ(count, fit) << limit;
        // When nothing fits, the width must be 0 rather than some extent.
        EXPECT_EQ(width, fit ? fitSize.cx : 0) << limit;
        // MeasuredPrefixWidth must equal GDI's extent of the first n characters of the text just
        // measured. The guard skips n below 1, as when count is 0 or 1.
        for (int n : {1, count / 2, count})
            if (n >= 1 && n <= count) {
                GetTextExtentPoint32W(canvas.dc, wide.c_str(), n, &fitSize);
                EXPECT_EQ(MeasuredPrefixWidth(n), fitSize.cx) << limit << " " << n;
            }
    }
    SelectObject(canvas.dc, old);
}

TEST(WidenText, CopiesUpToCountOrTheNul) {
    struct {
        const char* text;
        int count;
        std::u16string out;
    } cases[] = {{"abc", 2, u"ab"}, {"abc", 9, u"abc"}, {"abc", 0, u""}, {"\x95\xff", 5, u"\x95\xff"}};
    for (auto& c : cases) {
        // With no buffer, WidenText returns its own allocation, freed here with LocalFree. The
        // last case shows each byte becomes a code unit of the same value.
        WCHAR* own = WidenText(c.text, nullptr, c.count);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::u16string(own), c.out);
        LocalFree(own);
        // With g_widenBuffer the result lives in that shared buffer and is not freed.
        EXPECT_EQ(std::u16string(WidenText(c.text, &g_widenBuffer, c.count)), c.out);
    }
}

// A buffer that starts empty: a text no longer than its capacity reuses the same storage.
TEST(WidenText, SharedBufferOnlyGrows) {
    WidenBuffer buffer = {nullptr, 0};
    WCHAR* first = WidenText("abcdef", &buffer, 6);
    EXPECT_EQ(WidenText("xy", &buffer, 2), first);
    EXPECT_EQ(buffer.capacity, 6);
    HeapFailAfter(1);
    // When growing fails the call returns null, and the old storage and its capacity stay in
    // place.
    EXPECT_EQ(WidenText("abcdefgh", &buffer, 8), nullptr);
    HeapFailAfter(0);
    EXPECT_EQ(buffer.text, first);  // kept when it cannot grow
    WCHAR* grown = WidenText("abcdefgh", &buffer, 8);
    EXPECT_EQ(std::u16string(grown), u"abcdefgh");
    EXPECT_EQ(buffer.capacity, 8);
    // The buffer owns its text, which is released with LocalFree.
    LocalFree(buffer.text);
}

TEST_F(ViewTest, MeasureWithoutMemoryReportsNothingFits) {
    Open(100);
    HFONT old = SelectStyleFont(view, 1);
    // 1 << 20 is 1048576 characters, measured against a limit of 1000000 pixels.
    std::string huge(1 << 20, 'a');  // more than any measuring buffer holds yet
    int width = 1000000, count = (int)huge.size();
    HeapFailAfter(1, true);
    // When memory runs out MeasureText returns -1 and reports nothing fitting: both count and
    // width come back as 0.
    EXPECT_EQ(MeasureText(canvas.dc, huge.c_str(), &width, &count), -1);
    HeapFailAfter(0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(width, 0);
    SelectObject(canvas.dc, old);
}

}  // namespace
