// The EDIT control: keys and selection, the clipboard, notifications, the mouse,
// sideways scrolling, wrapping, painting and its state's life.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/heap.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"

namespace {

const DWORD kSingle = (DWORD)ES_AUTOHSCROLL | (DWORD)WS_TABSTOP;

struct Sel {
    int a, b;
    bool operator==(const Sel& o) const { return a == o.a && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Sel& s) { return os << s.a << "," << s.b; }

Sel SelOf(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageW(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    return Sel{(int)a, (int)b};
}

std::string Utf8(const std::u16string& s) { return DumpQuote(s.c_str(), s.size()); }

// A focused single-line box at 10,10 (client of the host), 200 x 24.
HWND FocusedEdit(const char16_t* text, DWORD style = kSingle, int width = 200, int height = 24) {
    StartHost();
    HWND edit = MakeControl(u"EDIT", text, style, 10, 10, width, height, 7);
    SetFocus(edit);
    Pump();
    return edit;
}

void SetClipboard(const char16_t* text) { BackendClipboardSetText(text); }

std::u16string Clipboard() {
    WCHAR* block = BackendClipboardGetText();
    std::u16string s = block ? block : u"";
    LocalFree(block);
    return s;
}

struct KeyCase {
    const char16_t* text;
    int anchor, caret;  // EM_SETSEL before the keys
    std::vector<std::string> keys;
    const char16_t* want;
    Sel sel;
};

const char16_t kFace[] = u"a\xD83D\xDE00" u"b";  // a, a surrogate pair, b

const KeyCase kKeys[] = {
    {u"", 0, 0, {"'a'", "'b'", "'c'"}, u"abc", {3, 3}},
    {u"hello", 5, 5, {"LEFT", "LEFT", "BACK"}, u"helo", {2, 2}},
    {u"hello", 5, 5, {"HOME", "DELETE"}, u"ello", {0, 0}},
    {u"hello", 5, 5, {"shift+LEFT", "shift+LEFT", "'X'"}, u"helX", {4, 4}},
    {u"hello", 5, 5, {"shift+HOME", "LEFT"}, u"hello", {0, 0}},
    {u"hello", 0, -1, {"RIGHT"}, u"hello", {5, 5}},
    {u"hello", 1, 3, {"shift+RIGHT"}, u"hello", {1, 4}},
    {u"hello", 3, 1, {"shift+LEFT"}, u"hello", {0, 3}},
    {u"hello", 3, 1, {"shift+END"}, u"hello", {3, 5}},
    {u"hello", 2, 4, {"END", "shift+LEFT", "shift+LEFT", "shift+RIGHT"}, u"hello", {4, 5}},
    {u"one two three", 13, 13, {"ctrl+LEFT", "ctrl+LEFT"}, u"one two three", {4, 4}},
    {u"one two three", 13, 13, {"ctrl+shift+LEFT", "BACK"}, u"one two ", {8, 8}},
    {u"one two three", 0, 0, {"ctrl+RIGHT"}, u"one two three", {4, 4}},
    {u"hello", 5, 5, {"DELETE"}, u"hello", {5, 5}},
    {u"hello", 0, 0, {"BACK"}, u"hello", {0, 0}},
    {u"hello", 1, 4, {"DELETE"}, u"ho", {1, 1}},
    {u"hello", 1, 4, {"BACK"}, u"ho", {1, 1}},
    {u"hello", 0, -1, {"'x'"}, u"x", {1, 1}},
    {u"hello", 2, 2, {"ctrl+a"}, u"hello", {0, 5}},
    {u"hello", 0, 0, {"DOWN", "DOWN", "UP"}, u"hello", {1, 1}},  // one line: as Right and Left
    {u"hi", 2, 2, {"RETURN"}, u"hi", {2, 2}},                     // no line break in one line
    {kFace, 4, 4, {"LEFT", "LEFT"}, kFace, {1, 1}},               // a pair is one step
    {kFace, 3, 3, {"BACK"}, u"ab", {1, 1}},
    {kFace, 1, 1, {"DELETE"}, u"ab", {1, 1}},
};

TEST(Edit, KeysEditAndSelectAsATableSays) {
    for (const KeyCase& c : kKeys) {
        std::string keys;
        for (const std::string& k : c.keys) keys += k + " ";
        SCOPED_TRACE(Utf8(c.text) + " sel " + std::to_string(c.anchor) + "," + std::to_string(c.caret) + ": " + keys);
        HWND edit = FocusedEdit(c.text);
        SendMessageW(edit, EM_SETSEL, (WPARAM)c.anchor, (LPARAM)c.caret);
        PressAll(c.keys);
        EXPECT_EQ(Utf8(TextOf(edit)), Utf8(c.want));
        EXPECT_EQ(SelOf(edit), c.sel);
    }
    StopHost();
}

struct ClipCase {
    const char* what;
    DWORD style;
    int limit;  // 0: the default
    const char16_t* clipboardBefore;
    int anchor, caret;
    std::string key;
    const char16_t* want;
    Sel sel;
    const char16_t* clipboardAfter;
};

const ClipCase kClip[] = {
    {"copy", kSingle, 0, u"old", 1, 4, "ctrl+c", u"hello", {1, 4}, u"ell"},
    {"copy with nothing selected", kSingle, 0, u"old", 2, 2, "ctrl+c", u"hello", {2, 2}, u"old"},
    {"cut", kSingle, 0, u"old", 1, 4, "ctrl+x", u"ho", {1, 1}, u"ell"},
    {"paste over the selection", kSingle, 0, u"XY", 1, 4, "ctrl+v", u"hXYo", {3, 3}, u"XY"},
    {"paste one line of several", kSingle, 0, u"first\r\nsecond", 5, 5, "ctrl+v", u"hellofirst", {10, 10},
     u"first\r\nsecond"},
    {"paste within the limit", kSingle, 6, u"abc", 5, 5, "ctrl+v", u"helloa", {6, 6}, u"abc"},
    {"paste into a read-only box", kSingle | ES_READONLY, 0, u"XY", 0, 5, "ctrl+v", u"hello", {0, 5}, u"XY"},
    {"cut from a read-only box", kSingle | ES_READONLY, 0, u"old", 0, 5, "ctrl+x", u"hello", {0, 5}, u"old"},
    {"copy from a read-only box", kSingle | ES_READONLY, 0, u"old", 0, 2, "ctrl+c", u"hello", {0, 2}, u"he"},
    {"paste lines into a multi-line box", ES_MULTILINE, 0, u"a\r\nb", 5, 5, "ctrl+v", u"helloa\r\nb", {9, 9},
     u"a\r\nb"},
};

TEST(Edit, ClipboardKeysCopyCutAndPaste) {
    for (const ClipCase& c : kClip) {
        SCOPED_TRACE(c.what);
        HWND edit = FocusedEdit(u"hello", c.style);
        if (c.limit) SendMessageW(edit, EM_LIMITTEXT, (WPARAM)c.limit, 0);
        SetClipboard(c.clipboardBefore);
        SendMessageW(edit, EM_SETSEL, (WPARAM)c.anchor, (LPARAM)c.caret);
        Press(c.key);
        EXPECT_EQ(Utf8(TextOf(edit)), Utf8(c.want));
        EXPECT_EQ(SelOf(edit), c.sel);
        EXPECT_EQ(Utf8(Clipboard()), Utf8(c.clipboardAfter));
    }
    // The messages do what the keys do.
    HWND edit = FocusedEdit(u"hello");
    SendMessageW(edit, EM_SETSEL, 0, 2);
    SendMessageW(edit, WM_CUT, 0, 0);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"llohe"));
    SendMessageW(edit, EM_SETSEL, 0, 1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"lohe"));
    StopHost();
}

TEST(Edit, ReadOnlyBoxTakesNoTypingButMoves) {
    HWND edit = FocusedEdit(u"hello", kSingle | ES_READONLY);
    SendMessageW(edit, EM_SETSEL, 5, 5);
    PressAll({"'x'", "BACK", "DELETE", "LEFT"});
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"hello"));
    EXPECT_EQ(SelOf(edit), (Sel{4, 4}));
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    Press("'x'");
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"hellxo"));
    StopHost();
}

TEST(Edit, ParentHearsFocusChangesAndLimits) {
    StartHost();
    HWND edit = MakeControl(u"EDIT", u"", kSingle, 10, 10, 200, 24, 7);
    HWND multi = MakeControl(u"EDIT", u"", ES_MULTILINE | ES_READONLY, 10, 50, 200, 60, 8);
    Host().notices.clear();
    SetFocus(edit);
    Press("'a'");
    SendMessageW(edit, EM_LIMITTEXT, 1, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 1);
    Press("'b'");
    SetWindowTextW(edit, u"set");  // a single line tells of a text set from outside
    SetWindowTextW(multi, u"set");  // a multi-line box does not
    SetFocus(Host().parent);
    std::vector<Notice> expected = {{7, EN_SETFOCUS}, {7, EN_CHANGE}, {7, EN_MAXTEXT}, {7, EN_CHANGE},
                                    {7, EN_KILLFOCUS}};
    EXPECT_EQ(Host().notices, expected);
    // A text set from outside is not cut to the limit.
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"set"));
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), (LRESULT)(DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL));
    StopHost();
}

TEST(Edit, TextMessagesAndSelectionMessages) {
    HWND edit = FocusedEdit(u"hello");
    WCHAR small[3];
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 3, (LPARAM)small), 2);
    EXPECT_EQ(std::u16string(small), u"he");
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(SelOf(edit), (Sel{0, 0}));  // a text set puts the caret at the start
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 5));
    SendMessageW(edit, EM_SETSEL, 9, 2);  // past the end: the end
    EXPECT_EQ(SelOf(edit), (Sel{2, 5}));
    SendMessageW(edit, EM_SETSEL, (WPARAM)-1, 0);  // drops the selection, keeps the caret
    EXPECT_EQ(SelOf(edit), (Sel{2, 2}));
    SendMessageW(edit, EM_SETSEL, 1, 3);
    SendMessageW(edit, EM_REPLACESEL, FALSE, (LPARAM)u"EL");
    EXPECT_EQ(Utf8(TextOf(edit)), Utf8(u"hELlo"));
    EXPECT_EQ(SelOf(edit), (Sel{3, 3}));
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), (LRESULT)Host().font);
    // The dump shows the text and the selection.
    std::string tree = DumpWindowTree();
    EXPECT_NE(tree.find("  EDIT \"hELlo\" 10,36,200,24 id=7 sel=3,3 focus\n"), std::string::npos) << tree;
    StopHost();
}

// "hello" in the test face: the caret stops at 0, 8, 16, 19, 22, 30 pixels after the
// 2-pixel margin.
TEST(Edit, MousePlacesTheCaretAndDragsSelect) {
    HWND edit = FocusedEdit(u"hello");
    Tap(edit, 11, 12);
    EXPECT_EQ(SelOf(edit), (Sel{1, 1}));
    Drag(edit, {{11, 12}, {20, 12}, {150, 12}});
    EXPECT_EQ(SelOf(edit), (Sel{1, 5}));
    Drag(edit, {{150, 12}, {-30, 12}});
    EXPECT_EQ(SelOf(edit), (Sel{0, 5}));
    // Shift and a tap stretch the selection from where it starts.
    Tap(edit, 19, 12);
    InputKey(VK_SHIFT, true);
    Pump();
    Tap(edit, 26, 12);
    InputKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(SelOf(edit), (Sel{2, 4}));
    // A tap on a box without the focus gives it the focus.
    SetFocus(Host().parent);
    Tap(edit, 3, 12);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SelOf(edit), (Sel{0, 0}));
    StopHost();
}

// 16 letters of 114 pixels in a box of 56 pixels for text.
TEST(Edit, OneLineScrollsSidewaysOnlyWithAutoHScroll) {
    HWND edit = FocusedEdit(u"", kSingle, 60);
    for (char c : std::string("abcdefghijklmnop")) Press(std::string("'") + c + "'");
    EXPECT_EQ(GetWindowTextLengthW(edit), 16);
    Tap(edit, 2, 12);  // the left edge shows the text from 58 pixels in: nearest is before 'i'
    EXPECT_EQ(SelOf(edit), (Sel{8, 8}));
    Press("HOME");
    Tap(edit, 2, 12);
    EXPECT_EQ(SelOf(edit), (Sel{0, 0}));

    // Without ES_AUTOHSCROLL the text stops where the box ends: a..g is 53 pixels, 'h'
    // would make 61, and 'i' still fits with 56.
    HWND fixed = FocusedEdit(u"", WS_TABSTOP, 60);
    Host().notices.clear();
    for (char c : std::string("abcdefghij")) Press(std::string("'") + c + "'");
    EXPECT_EQ(Utf8(TextOf(fixed)), Utf8(u"abcdefgi"));
    EXPECT_EQ(Host().notices.back(), (Notice{7, EN_MAXTEXT}));
    StopHost();
}

// Each row must be the longest that fits: it fits, and with the next unit it would not,
// unless the next unit is where the row breaks at a space or a line break.
void ExpectRowsFill(HWND edit, int avail) {
    std::u16string text = TextOf(edit);
    int rows = (int)SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    for (int r = 0; r < rows; ++r) {
        int start = (int)SendMessageW(edit, EM_LINEINDEX, r, 0);
        int next = r + 1 < rows ? (int)SendMessageW(edit, EM_LINEINDEX, r + 1, 0) : (int)text.size();
        // Spaces and a line break at the end of a row take no room.
        int end = next;
        while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
        int width = 0;
        for (int i = start; i < end; ++i) width += GdiTestFaceAdvance(text[i], 16, 400);
        EXPECT_LE(width, avail) << "row " << r;
        if (next < (int)text.size() && text[next - 1] != ' ' && text[next - 1] != '\n') {
            EXPECT_GT(width + GdiTestFaceAdvance(text[next], 16, 400), avail) << "row " << r;
        }
    }
}

TEST(Edit, MultiLineWrapsAtSpacesAndInsideLongWords) {
    StartHost();
    // 80 pixels wide: 76 for text. "aaaa bbbb " is 72.
    HWND edit = MakeControl(u"EDIT", u"aaaa bbbb cccc", ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 80, 100, 9);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 10);
    // The font preview: 26 letters and no space.
    SetWindowTextW(edit, u"abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    ExpectRowsFill(edit, 76);
    SetWindowTextW(edit, u"one\r\ntwo three four five six\r\n");
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 5);
    ExpectRowsFill(edit, 76);
    int rows = (int)SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, rows - 1, 0), GetWindowTextLengthW(edit));  // the empty last row
    // A narrower box wraps again.
    MoveWindow(edit, 10, 10, 40, 100, TRUE);
    ExpectRowsFill(edit, 36);
    StopHost();
}

// The font preview's box: 26 letters wrapped over rows. A press dragged far above or
// below the box ends on its first or last row, never on a row that is not there.
TEST(Edit, ADragPastTheRowsEndsOnTheFirstOrLastRow) {
    StartHost();
    HWND edit = MakeControl(u"EDIT", u"abcdefghijklmnopqrstuvwxyz", ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 80, 100, 9);
    SetFocus(edit);
    Pump();
    ASSERT_GT(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    const int second = (int)SendMessageW(edit, EM_LINEINDEX, 1, 0);
    struct Case {
        POINT to;
        Sel sel;
    } cases[] = {
        {{3, -20}, {0, second}},      // one row above
        {{3, -200}, {0, second}},     // many rows above
        {{300, 2000}, {second, 26}},  // far below, right of the text
        {{-300, 2000}, {second, 26}}, // far below, left of the box: the end of the last row's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.y);
        Drag(edit, {{3, 20}, c.to});
        Sel s = SelOf(edit);
        EXPECT_EQ(std::min(s.a, s.b), c.sel.a);
        EXPECT_GE(std::max(s.a, s.b), second);
        EXPECT_LE(std::max(s.a, s.b), 26);
    }
    StopHost();
}

TEST(Edit, MultiLineMovesByRowsAndKeepsTheCaretInView) {
    StartHost();
    // Rows of 16 pixels; 48 pixels show 3 rows.
    HWND edit = MakeControl(u"EDIT", u"aaa\r\nbbbbb\r\nc\r\nddd\r\neee\r\nfff", ES_MULTILINE | ES_AUTOVSCROLL, 10, 10,
                            100, 48, 9);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 2, 2);  // after "aa"
    Press("DOWN");
    EXPECT_EQ(SelOf(edit), (Sel{7, 7}));  // after "bb": the same x
    Press("DOWN");
    EXPECT_EQ(SelOf(edit), (Sel{13, 13}));  // the end of "c"
    Press("shift+UP");  // x 8 in "bbbbb"
    EXPECT_EQ(SelOf(edit), (Sel{6, 13}));
    Press("END");
    EXPECT_EQ(SelOf(edit), (Sel{10, 10}));
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Press("ctrl+END");
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    Press("ctrl+HOME");
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Press("RETURN");  // a line break where the caret is
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 7);
    Press("BACK");  // and away again, whole
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 6);
    // The wheel scrolls the rows of a multi-line box.
    POINT p = ScreenPoint(edit, 20, 20);
    InputWheel(p.x, p.y, -1);
    Pump();
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    StopHost();
}

TEST(Edit, PaintsSelectionAndCaretOnlyWithTheFocus) {
    HWND edit = FocusedEdit(u"hello");
    const COLORREF navy = RGB(0, 0, 128), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    auto pixel = [&](int x, int y) {
        Pump();
        HDC dc = GetDC(edit);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(edit, dc);
        return c;
    };
    // The text's top is at (24 - 16) / 2 = 4; 'h' is a box from x 2 to 8, its gap at 9.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(pixel(9, 5), navy);
    EXPECT_EQ(pixel(3, 5), white);
    EXPECT_EQ(pixel(32, 5), black);  // the caret after "hello"
    SetFocus(Host().parent);
    EXPECT_EQ(pixel(9, 5), white);
    EXPECT_EQ(pixel(3, 5), black);
    EXPECT_EQ(pixel(32, 5), white);
    StopHost();
}

TEST(Edit, StateLivesAndDiesWithTheWindow) {
    StartHost();
    long before = HeapLiveBlocks();
    HWND edit = MakeControl(u"EDIT", u"text", kSingle, 10, 10, 100, 24, 7);
    ASSERT_NE(edit, nullptr);
    EXPECT_GT(HeapLiveBlocks(), before);
    DestroyWindow(edit);
    EXPECT_EQ(HeapLiveBlocks(), before);
    // No memory for the state: no window.
    HeapFailAfter(1);
    EXPECT_EQ(MakeControl(u"EDIT", u"", kSingle, 10, 10, 100, 24, 7), nullptr);
    HeapFailAfter(0);
    EXPECT_EQ(HeapLiveBlocks(), before);
    StopHost();
}

}  // namespace
