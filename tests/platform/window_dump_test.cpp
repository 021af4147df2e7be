// The window tree as text.
#include <gtest/gtest.h>

#include "platform/window/dump.h"
#include "window_recorder.h"

namespace {

// Called for each window while the tree is dumped, but adds only to the window titled "Box": its
// flag goes after the layer's own flags, and its parts print one level below it.
void CheckedHook(HWND hwnd, DumpOut* out) {
    if (TitleOf(hwnd) != "Box") return;
    DumpWindowFlag(out, "checked");
    // A part's rectangle prints as left,top,width,height, so {1, 2, 11, 22} reads 1,2,10,20; the
    // item's null rectangle prints no coordinates.
    RECT r{1, 2, 11, 22};
    DumpPart(out, "item", u"first", nullptr, "selected");
    DumpPart(out, "scrollbar", u"", &r, "min=0 max=9 pos=3");
}

TEST(WindowDump, TreeLinesWithFlagsPartsAndEscapes) {
    RecorderStart({});
    HWND main = MakeWindow(u"Main \"one\" \\ é\nx", WS_VISIBLE, 0, 26, 480, 614);
    MakeWindow(u"Box", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 20, 30, 40, main, 5);
    HWND edit = MakeWindow(u"Edit", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, main, 6);
    MakeWindow(u"Hidden", WS_CHILD, 1, 1, 2, 2, edit, 0);
    MakeWindow(u"Later", 0, 0, 0, 10, 10);  // hidden top-level, topmost
    SetFocus(edit);
    DumpAddHook(CheckedHook);
    std::string text = DumpWindowTree();
    DumpRemoveHook(CheckedHook);
    // Top-level windows go topmost first, so "Later" comes first. Children indent two spaces a
    // level and show screen coordinates: Box at 10,20 in Main at 0,26 reads 10,46. Quotes,
    // backslashes and newlines in titles are escaped, and é stays as its UTF-8 bytes.
    EXPECT_EQ(text,
              "Rec \"Later\" 0,0,10,10 hidden\n"
              "Rec \"Main \\\"one\\\" \\\\ \xC3\xA9\\nx\" 0,26,480,614\n"
              "  Rec \"Box\" 10,46,30,40 id=5 disabled checked\n"
              "    item \"first\" selected\n"
              "    scrollbar \"\" 1,2,10,20 min=0 max=9 pos=3\n"
              "  Rec \"Edit\" 0,26,5,5 id=6 focus\n"
              "    Rec \"Hidden\" 1,27,2,2 hidden\n");
    PlatformShutdown();
}

}  // namespace
