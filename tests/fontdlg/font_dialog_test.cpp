// The Choose Font dialog over the reader's main window, opened by its command and
// worked with taps and keys: what it lists and selects for the stored font, its live
// preview, and what OK and Cancel leave in the font choice, the view and the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "fontdlg/font_dialog.h"
#include "platform/backend/backend.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/registry/registry.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "tests/app/frame_window_fixture.h"
#include "tests/platform/scripted_input.h"
#include "view/text_view.h"

namespace {

using Steps = std::deque<std::function<void()>>;

const std::u16string kNone = u"(none)";

HWND Dialog() { return FindWindowW(nullptr, u"Choose Font"); }
HWND Control(int id) { return GetDlgItem(Dialog(), id); }

std::u16string Row(HWND list, int row) {
    WCHAR text[64] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, row, 0) >= 64) return u"(too long)";
    SendMessageW(list, LB_GETTEXT, row, (LPARAM)text);
    return text;
}

std::vector<std::u16string> Items(int id) {
    HWND list = Control(id);
    std::vector<std::u16string> items;
    for (int i = 0, n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) items.push_back(Row(list, i));
    return items;
}

std::u16string Selected(int id) {
    HWND list = Control(id);
    int row = (int)SendMessageW(list, LB_GETCURSEL, 0, 0);
    return row < 0 ? kNone : Row(list, row);
}

std::u16string PreviewText() {
    WCHAR text[64] = {};
    GetDlgItemTextW(Dialog(), kFontPreviewId, text, 64);
    return text;
}

// The preview box's font as it was made; all zero when the box has none.
LOGFONTW PreviewFont() {
    LOGFONTW lf{};
    HFONT font = (HFONT)SendDlgItemMessageW(Dialog(), kFontPreviewId, WM_GETFONT, 0, 0);
    if (font) GetObjectW(font, sizeof lf, &lf);
    return lf;
}

// Presses and releases the middle of a list's entry, as a tap on the screen.
void TapRow(int id, const std::u16string& text) {
    HWND list = Control(id);
    std::vector<std::u16string> items = Items(id);
    auto at = std::find(items.begin(), items.end(), text);
    ASSERT_NE(at, items.end()) << "no entry " << std::string(text.begin(), text.end());
    TapListRow(list, (int)(at - items.begin()) - (int)SendMessageW(list, LB_GETTOPINDEX, 0, 0));
}

std::function<void()> TapEntry(int id, std::u16string text) {
    return [id, text] { TapRow(id, text); };
}
std::function<void()> Press(int vk) {
    return [vk] {
        InputKey(vk, true);
        InputKey(vk, false);
    };
}
const auto Ok = [] { return Press(VK_RETURN); };
const auto Cancel = [] { return Press(VK_ESCAPE); };

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

bool SameSpec(const FontSpec& a, const FontSpec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Line heights of the view's table, which follow its font.
std::vector<int> LineHeights() {
    std::vector<int> heights;
    for (int i = 0; i < g_app.view->lineCount; ++i) heights.push_back(g_app.view->lines[i].height);
    return heights;
}

class FontDialogTest : public FrameWindowTest {
protected:
    void StoreFace(const char16_t* face) { StoreString(u"FontName", face); }
    // Opens the dialog with its command and feeds it the steps, one each time it
    // waits for input; the last must end it.
    void Choose(Steps steps) {
        UseSteps(std::move(steps));
        Send(WM_COMMAND, kCmdFont, 0);
        EXPECT_EQ(Dialog(), nullptr) << "the dialog was left open";
        EXPECT_EQ(quitCode_, -1) << "the dialog ran out of steps";
    }
    std::u16string StoredText(const WCHAR* name) {
        DWORD type = 0;
        std::string bytes;
        if (!Stored(name, &type, &bytes) || type != REG_SZ) return kNone;
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        return text.substr(0, text.find(u'\0'));
    }
};

TEST_F(FontDialogTest, TheSizeListOpensOnTheStoredSizeAndOkKeepsWhatIsNotChanged) {
    const std::vector<std::u16string> table = {u"10", u"11", u"12", u"14", u"16", u"18", u"20",
                                               u"22", u"24", u"26", u"28", u"32", u"52", u"72"};
    struct Case {
        int32_t size;
        std::u16string first;  // the entry before the table's, or "" for none
        std::u16string selected;
    } cases[] = {
        {0, u"", kNone},          // the default: nothing selected, and 0 stays
        {12, u"", u"12"},
        {15, u"", kNone},         // not offered: OK keeps it
        {72, u"", u"72"},
        {7, u"7", u"7"},          // a small size is offered first
        {1, u"1", u"1"},          // and chosen before the "10" it begins
        {-12, u"-12", u"-12"},    // a character height reads back as itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        StoreNumber(u"FontSize", (DWORD)c.size);
        StoreFace(u"DejaVu Sans");
        Start();
        std::vector<std::u16string> items, expected = table;
        if (!c.first.empty()) expected.insert(expected.begin(), c.first);
        std::u16string selected, face;
        LOGFONTW preview{};
        Choose({[&] {
                    items = Items(kFontSizeListId);
                    selected = Selected(kFontSizeListId);
                    face = Selected(kFontFaceListId);
                    preview = PreviewFont();
                },
                Ok()});
        EXPECT_EQ(items, expected);
        EXPECT_EQ(Narrow(selected), Narrow(c.selected));
        // The preview shows the stored choice from the start.
        EXPECT_EQ(Narrow(preview.lfFaceName), "DejaVu Sans");
        EXPECT_EQ(preview.lfHeight, c.selected == kNone ? 0 : c.size);
        EXPECT_EQ(g_app.font.size, c.size);
        EXPECT_EQ(Narrow(g_app.font.face), Narrow(face));
        EXPECT_EQ(g_app.view->font.size, c.size);
        Stop();
    }
}

TEST_F(FontDialogTest, TheFaceListHoldsEachFamilyOfTheMachineOnceInSortedOrder) {
    Start();
    std::vector<std::u16string> faces;
    Choose({[&] { faces = Items(kFontFaceListId); }, Cancel()});
    auto lower = [](std::u16string s) {
        for (char16_t& c : s) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
        return s;
    };
    for (size_t i = 1; i < faces.size(); ++i)
        EXPECT_LT(lower(faces[i - 1]), lower(faces[i])) << "out of order or twice: " << Narrow(faces[i]);
    // DejaVu's several files (bold, oblique, ...) are one family each; the built-in
    // test face is no family of the machine.
    for (const char16_t* family : {u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"})
        EXPECT_EQ(std::count(faces.begin(), faces.end(), family), 1) << Narrow(family);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), u"Velmora Test"), 0);
}

TEST_F(FontDialogTest, AStoredFaceSelectsTheFirstFamilyItBeginsAndOkStoresItsFullName) {
    struct Case {
        const char16_t* stored;
        const char16_t* selected;  // kNone: no entry
        const char16_t* after;     // the face after OK
    } cases[] = {
        {u"DejaVu S", u"DejaVu Sans", u"DejaVu Sans"},
        {u"dejavu se", u"DejaVu Serif", u"DejaVu Serif"},
        {u"DejaVu Sans M", u"DejaVu Sans Mono", u"DejaVu Sans Mono"},
        {u"No Such Face", kNone.c_str(), u"No Such Face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.stored));
        StoreFace(c.stored);
        StoreNumber(u"FontSize", 12);
        Start();
        std::u16string selected;
        Choose({[&] { selected = Selected(kFontFaceListId); }, Ok()});
        EXPECT_EQ(Narrow(selected), Narrow(c.selected));
        EXPECT_EQ(Narrow(g_app.font.face), Narrow(c.after));
        EXPECT_EQ(g_app.font.size, 12);
        Stop();
        EXPECT_EQ(Narrow(StoredText(u"FontName")), Narrow(c.after));
    }
}

TEST_F(FontDialogTest, ThePreviewShows26CharactersFromTheAlphabetBase) {
    auto run = [](char16_t from) {
        std::u16string s;
        for (int i = 0; i < 26; ++i) s += (char16_t)(from + i);
        return s;
    };
    struct Case {
        int32_t stored;
        int32_t base;
        std::u16string shown;
    } cases[] = {
        {0, 97, u"abcdefghijklmnopqrstuvwxyz"},  // 0 becomes a..z, and stays so
        {1488, 1488, run(u'\u05D0')},            // U+05D0 to U+05E9
        {224, 224, run(u'\u00E0')},              // U+00E0 to U+00F9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreNumber(u"FontAsciiBase", (DWORD)c.stored);
        Start();
        std::u16string shown;
        Choose({[&] { shown = PreviewText(); }, Cancel()});
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(g_app.font.alphabetBase, c.base);
        Stop();
        EXPECT_EQ(StoredNumber(u"FontAsciiBase"), c.base);
    }
}

TEST_F(FontDialogTest, TryingFacesAndSizesChangesOnlyThePreviewAndCancelLeavesNothingBehind) {
    StoreFace(u"DejaVu Sans");
    StoreNumber(u"FontSize", 12);
    Start();
    const FontSpec before = g_app.font;
    const std::vector<int> heights = LineHeights();
    const long live = HeapLiveBlocks();
    std::vector<std::u16string> previewed;
    std::vector<int32_t> heightsShown;
    bool untouched = true;
    auto look = [&] {
        LOGFONTW lf = PreviewFont();
        previewed.push_back(lf.lfFaceName);
        heightsShown.push_back(lf.lfHeight);
        untouched = untouched && SameSpec(g_app.font, before) && SameSpec(g_app.view->font, before) &&
                    LineHeights() == heights;
    };
    Choose({look, TapEntry(kFontFaceListId, u"DejaVu Serif"), look, TapEntry(kFontSizeListId, u"28"), look,
            TapEntry(kFontFaceListId, u"DejaVu Sans Mono"), look, Cancel()});
    EXPECT_EQ(previewed, (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Serif",
                                                      u"DejaVu Sans Mono"}));
    EXPECT_EQ(heightsShown, (std::vector<int32_t>{12, 12, 28, 28}));
    EXPECT_TRUE(untouched) << "the choice reached the view before OK";
    EXPECT_TRUE(SameSpec(g_app.font, before));
    EXPECT_EQ(LineHeights(), heights);
    // The preview fonts, the face list's blocks and the dialog are all gone.
    EXPECT_EQ(HeapLiveBlocks(), live);
}

TEST_F(FontDialogTest, OkLaysTheLessonOutAgainInTheNewFontAndItIsSavedAtExit) {
    Start();
    ASSERT_EQ(g_app.font.size, 0);
    const std::vector<int> heights = LineHeights();
    const int rows = g_app.view->displayLines;
    const long live = HeapLiveBlocks();
    Choose({TapEntry(kFontSizeListId, u"28"), TapEntry(kFontFaceListId, u"DejaVu Serif"), Ok()});
    EXPECT_EQ(g_app.font.size, 28);
    EXPECT_EQ(Narrow(g_app.font.face), "DejaVu Serif");
    EXPECT_EQ(g_app.view->font.size, 28);
    EXPECT_EQ(Narrow(g_app.view->font.face), "DejaVu Serif");
    EXPECT_NE(LineHeights(), heights);
    EXPECT_GT(g_app.view->displayLines, rows);
    // The scroll bar follows the new number of rows.
    int max = 0, pos = 0;
    ScrollBar(&max, &pos);
    EXPECT_EQ(max, g_app.view->maxTopLine);
    EXPECT_EQ(pos, g_app.view->topLine);
    // The view's fonts are replaced, not added to.
    EXPECT_EQ(HeapLiveBlocks(), live);
    Stop();
    EXPECT_EQ(StoredNumber(u"FontSize"), 28);
    EXPECT_EQ(Narrow(StoredText(u"FontName")), "DejaVu Serif");
}

TEST_F(FontDialogTest, TheControlsFollowTheDialogsSize) {
    Start();
    struct Placed {
        RECT faces, sizes, preview;
    };
    auto place = [](int width, int height, Placed* out) {
        return [=] {
            SendMessageW(Dialog(), WM_SIZE, 0, MAKELPARAM(width, height));
            auto rect = [](int id) {
                RECT r;
                GetWindowRect(Control(id), &r);
                POINT p{r.left, r.top};
                ScreenToClient(Dialog(), &p);
                return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
            };
            *out = Placed{rect(kFontFaceListId), rect(kFontSizeListId), rect(kFontPreviewId)};
        };
    };
    auto box = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
               std::to_string(r.bottom - r.top);
    };
    Placed wide{}, narrow{};
    Choose({place(254, 300, &wide), place(164, 215, &narrow), Cancel()});
    // W' 240, H' 286: the faces take two thirds of both (160, 190) less the margin, the
    // sizes the last third below a band of 59, the preview the width below both.
    EXPECT_EQ(box(wide.faces), "7,7,153,183");
    EXPECT_EQ(box(wide.sizes), "167,59,80,131");
    EXPECT_EQ(box(wide.preview), "7,190,240,96");
    // W' 150, H' 201: thirds that do not divide evenly round down.
    EXPECT_EQ(box(narrow.faces), "7,7,93,127");
    EXPECT_EQ(box(narrow.sizes), "107,59,50,75");
    EXPECT_EQ(box(narrow.preview), "7,134,150,67");
}

TEST_F(FontDialogTest, OpeningInFullScreenHidesTheTaskBar) {
    Start();
    g_taskBarWindow = FindWindowW(u"HHTaskBar", u"");
    ASSERT_NE(g_taskBarWindow, nullptr);
    ShowWindow(g_taskBarWindow, SW_SHOWNA);
    bool hidden = false;
    Choose({[&] { hidden = !IsWindowVisible(g_taskBarWindow); }, Cancel()});
    EXPECT_TRUE(hidden);
    g_taskBarWindow = nullptr;
}

// Every allocation of opening the dialog fails in turn: it either does not open, or
// opens with what it could gather (no faces when the first block cannot be had);
// either way the font choice is untouched and nothing is left allocated.
TEST_F(FontDialogTest, OutOfMemoryWhileOpeningLeavesTheChoiceAndNoLeak) {
    StoreFace(u"DejaVu Sans");
    StoreNumber(u"FontSize", 14);
    Start();
    const FontSpec before = g_app.font;
    const long live = HeapLiveBlocks();
    bool openedWithoutFaces = false, openedWhole = false;
    for (int n = 1; !openedWhole && n < 1000; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::u16string> faces;
        bool opened = false, failed = false;
        const long made = HeapAllocationCount();
        // Whether the n-th allocation came, after which the hook is off.
        auto reached = [&] {
            failed = failed || HeapAllocationCount() - made >= n;
            HeapFailAfter(0);
        };
        UseSteps({[&] {
                      reached();
                      opened = true;
                      faces = Items(kFontFaceListId);
                  },
                  Cancel()});
        HeapFailAfter(n);
        FontSpec spec = g_app.font;
        INT_PTR result = ShowFontDialog(g_app.mainWindow, &spec);
        if (!opened) reached();
        Pump();
        EXPECT_EQ(result, opened ? 2 : -1);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_TRUE(SameSpec(spec, before));
        EXPECT_EQ(HeapLiveBlocks(), live);
        if (opened && faces.empty()) openedWithoutFaces = true;
        openedWhole = opened && !failed;
    }
    EXPECT_TRUE(openedWhole);
    EXPECT_TRUE(openedWithoutFaces) << "the face list's first block never failed";
    EXPECT_TRUE(SameSpec(g_app.font, before));
}

}  // namespace
