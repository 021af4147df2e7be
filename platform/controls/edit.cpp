// The EDIT control: a single-line box that scrolls sideways under the caret
// (ES_AUTOHSCROLL), or a multi-line box that wraps its words (the font preview).
// Caret, selection by Shift and by dragging, typing within EM_LIMITTEXT, and the
// clipboard through Ctrl+C, Ctrl+X and Ctrl+V (their control characters) or
// WM_COPY, WM_CUT and WM_PASTE. The parent hears EN_SETFOCUS, EN_KILLFOCUS,
// EN_CHANGE and EN_MAXTEXT.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/control_class.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/window/clipboard.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

// Keeps the text as UTF-16 in an Edit block stored as the window's control state, and rebuilds its
// rows whenever the text, font or size changes. Every edit goes through ReplaceSelection, which
// trims the insert, changes the text and caret, mirrors the text into the window, rewraps through
// Refresh and then notifies the parent. Caret moves go through SetCaret, which snaps off surrogate
// halves and scrolls the caret into view without rewrapping, so rows must already match the text.
// Measurer supplies the font-selected screen DC that Wrap, hit testing and Paint all measure with.
// EditProc builds the block in WM_NCCREATE and destroys it in WM_NCDESTROY.
enum : int {
    kMargin = 2,  // pixels between the client edge and the text, left and right
    // UTF-16 units the text may hold until EM_LIMITTEXT changes it.
    kDefaultLimit = 30000,
    // The limit EM_LIMITTEXT sets for 0 or for any larger request.
    kMaxLimit = 0x7FFFFFFE,
    // Rows one wheel notch scrolls in a multi-line box.
    kWheelLines = 3,
    // Virtual-key code of Insert: Ctrl+Insert copies and Shift+Insert pastes.
    kVkInsert = 0x2D,
};
// Selected text is drawn in kSelText on kSelBack; kGreyText replaces kText while the window is
// disabled.
const COLORREF kSelBack = RGB(0, 0, 128), kSelText = RGB(255, 255, 255), kText = RGB(0, 0, 0),
               kGreyText = RGB(128, 128, 128);

// A row of text as shown: [start, end) of the text. A soft-wrapped row's end is the
// next row's start; a row before a line break ends at the break.
struct Row {
    int start, end;
};

// One per window, built in LocalAlloc memory during WM_NCCREATE and reached through ControlState.
struct Edit {
    HWND hwnd;
    std::u16string text;
    int anchor, caret;  // the selection runs between them; the caret is where keys move
    // Most UTF-16 units the text may hold; ReplaceSelection cuts inserts down to it.
    int limit;
    // The WM_SETFONT font, which is not freed here; null means the stock SYSTEM_FONT.
    HFONT font;
    int scrollX;  // single-line: pixels scrolled off on the left
    int topRow;   // multi-line: the first row shown
    // Built by Wrap; a single-line box has one row covering the whole text.
    std::vector<Row> rows;
    // Set by WM_SETFOCUS and cleared by WM_KILLFOCUS; without it neither the selection nor the
    // caret is painted.
    bool focus;
    // A left press is held, so mouse moves extend the selection.
    bool dragging;
};

// EditProc falls back to DefWindowProcW whenever this yields null.
Edit* Get(HWND hwnd) { return (Edit*)ControlState(hwnd); }

// The style is read fresh on each call, so EM_SETREADONLY and other style changes take effect at
// once.
DWORD Style(const Edit* e) { return (DWORD)GetWindowLongW(e->hwnd, GWL_STYLE); }
bool Multi(const Edit* e) { return (Style(e) & ES_MULTILINE) != 0; }
bool ReadOnly(const Edit* e) { return (Style(e) & ES_READONLY) != 0; }
int Len(const Edit* e) { return (int)e->text.size(); }
// SelMin and SelMax order the ends whichever way the selection was made; when they are equal there
// is only a caret.
int SelMin(const Edit* e) { return std::min(e->anchor, e->caret); }
int SelMax(const Edit* e) { return std::max(e->anchor, e->caret); }

// UTF-16 surrogate ranges: high is the leading half of a pair, low the trailing half.
bool IsHigh(WCHAR u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(WCHAR u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A DC that measures in the control's font; released by ~Measurer.
struct Measurer {
    // Null when GetDC fails; every user copes with that: Width then returns 0 and Wrap treats each
    // row as fitting.
    HDC dc;
    // The font that was selected before; the destructor restores it before the DC is released.
    HGDIOBJ old;
    int lineHeight;
    explicit Measurer(const Edit* e) {
        dc = GetDC(nullptr);
        old = dc ? SelectObject(dc, e->font ? e->font : GetStockObject(SYSTEM_FONT)) : nullptr;
        TEXTMETRICW tm{};
        // Falls back to GDI_DEFAULT_FONT_HEIGHT without a DC or without a positive tmHeight, so
        // callers can divide by lineHeight.
        lineHeight = dc && GetTextMetricsW(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : GDI_DEFAULT_FONT_HEIGHT;
    }
    ~Measurer() {
        if (!dc) return;
        if (old) SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    // The width of `n` units.
    int Width(const WCHAR* s, int n) const {
        SIZE size{0, 0};
        // Gives 0 with no DC, a count of zero or less, or a failed call; the -1 maximum asks only
        // for the total extent.
        if (!dc || n <= 0 || !GetTextExtentExPointW(dc, s, n, -1, nullptr, nullptr, &size)) return 0;
        return size.cx;
    }
};

RECT Client(const Edit* e) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(e->hwnd, &rc);
    return rc;
}

// The client's right edge is its width, less both margins, and never below 1, so wrapping always
// has a positive width.
int TextWidthAvailable(const Edit* e) { return std::max(1, (int)Client(e).right - 2 * kMargin); }

// Never between the two halves of a surrogate pair.
int Snap(const Edit* e, int i) {
    // Clamps to [0, Len] first; then an index on a low surrogate that follows a high one moves
    // back, e.g. in "a" followed by a pair, index 2 becomes 1.
    i = std::clamp(i, 0, Len(e));
    if (i > 0 && i < Len(e) && IsLow(e->text[i]) && IsHigh(e->text[i - 1])) --i;
    return i;
}

// Steps back one unit, or two over a CRLF or a surrogate pair, so the caret never stops inside
// either; 0 stays 0.
int Prev(const Edit* e, int i) {
    if (i <= 0) return 0;
    const std::u16string& t = e->text;
    if (i >= 2 && ((t[i - 2] == '\r' && t[i - 1] == '\n') || (IsHigh(t[i - 2]) && IsLow(t[i - 1])))) return i - 2;
    return i - 1;
}

// The forward twin of Prev: steps over a CRLF or a surrogate pair as one, and stays at the end.
int Next(const Edit* e, int i) {
    const std::u16string& t = e->text;
    int n = Len(e);
    if (i >= n) return n;
    if (i + 1 < n && ((t[i] == '\r' && t[i + 1] == '\n') || (IsHigh(t[i]) && IsLow(t[i + 1])))) return i + 2;
    return i + 1;
}

bool IsSpace(WCHAR c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips the spaces left of i, then the word before them, landing on that word's start; Ctrl+Left
// uses it.
int WordLeft(const Edit* e, int i) {
    while (i > 0 && IsSpace(e->text[i - 1])) --i;
    while (i > 0 && !IsSpace(e->text[i - 1])) --i;
    return i;
}

// Skips the rest of the current word, then the spaces after it, landing on the next word's start
// or on the end.
int WordRight(const Edit* e, int i) {
    int n = Len(e);
    while (i < n && !IsSpace(e->text[i])) ++i;
    while (i < n && IsSpace(e->text[i])) ++i;
    return i;
}

// Breaks the text into rows: at line breaks, and in a multi-line box after the last
// space that fits the width, or inside a word too long for a row.
void Wrap(Edit* e, const Measurer& m) {
    // Rows are rebuilt from scratch on each call; Refresh calls this after any change of text,
    // font or size.
    e->rows.clear();
    const std::u16string& t = e->text;
    int n = Len(e);
    // A single line is one row over the whole text, with any line breaks in it.
    if (!Multi(e)) {
        e->rows.push_back(Row{0, n});
        return;
    }
    int width = TextWidthAvailable(e);
    int i = 0;
    // Each pass takes one hard line [i, end) and then steps over its break.
    for (;;) {
        int end = i;
        while (end < n && t[end] != '\r' && t[end] != '\n') ++end;
        int s = i;
        // Splits the hard line into soft rows; an empty line still yields one empty row because
        // the body runs once.
        do {
            int fit = 0;
            SIZE size;
            // fit counts the units whose extent stays within width; without a DC the rest of the
            // line counts as fitting.
            if (m.dc) GetTextExtentExPointW(m.dc, t.data() + s, end - s, width, &fit, nullptr, &size);
            else fit = end - s;
            if (s + fit >= end) {
                e->rows.push_back(Row{s, end});
                break;
            }
            // Searches back from the first unit that does not fit for a space to break after.
            int cut = s + fit, k = cut;
            while (k > s && t[k] != ' ') --k;
            // Breaks after the space and swallows the spaces that follow, so the next row starts
            // on a non-space: for "ab cd" with fit 4, k stops at 2, cut becomes 3, and the rows
            // are "ab " and "cd".
            if (k > s || (k == s && t[s] == ' ' && cut > s)) {
                cut = k + 1;
                while (cut < end && t[cut] == ' ') ++cut;
            } else {
                // A word wider than the row: as much of it as fits, at least one character.
                if (cut < end && IsLow(t[cut]) && cut > s && IsHigh(t[cut - 1])) --cut;
                // Next(e, s) ensures progress even when fit is 0, so the loop always ends.
                cut = std::max(cut, Next(e, s));
            }
            e->rows.push_back(Row{s, cut});
            s = cut;
        } while (s < end);
        // A text ending in a break gets a final empty row, e.g. "a\n" gives rows [0,1) and [2,2).
        if (end >= n) break;
        // CRLF is one break; a lone CR or LF is also one.
        i = end + (t[end] == '\r' && end + 1 < n && t[end + 1] == '\n' ? 2 : 1);
    }
}

// The row the caret at `i` shows on.
int RowOf(const Edit* e, int i) {
    // Takes the last row starting at or before i, so an index equal to a soft row's end belongs to
    // the next row.
    int r = 0;
    for (int k = 0; k < (int)e->rows.size(); ++k)
        if (e->rows[k].start <= i) r = k;
    return r;
}

// Whole rows that fit the client height, at least 1.
int RowsShown(const Edit* e, const Measurer& m) { return std::max(1, (int)Client(e).bottom / m.lineHeight); }

// The text's top-left in client coordinates, for row 0 (before scrolling).
POINT Origin(const Edit* e, const Measurer& m) {
    // Multi-line text starts one pixel down; a single line is centred, e.g. client height 20 and
    // line height 16 give y 2.
    if (Multi(e)) return POINT{kMargin, 1};
    return POINT{kMargin, std::max(0, ((int)Client(e).bottom - m.lineHeight) / 2)};
}

// The caret's x relative to the start of its own row.
int XOf(const Edit* e, const Measurer& m, int i) {
    const Row& r = e->rows[RowOf(e, i)];
    return m.Width(e->text.data() + r.start, i - r.start);
}

// The index nearest to `x` (text coordinates) in row `row`.
int IndexAtX(const Edit* e, const Measurer& m, int row, int x) {
    // A press dragged above or below the box names a row that is not there.
    row = std::clamp(row, 0, (int)e->rows.size() - 1);
    const Row& r = e->rows[row];
    int n = r.end - r.start;
    // dx[j] becomes the extent of the first j+1 units of the row; the size is at least 1 so data()
    // is valid on an empty row.
    std::vector<int> dx(std::max(n, 1));
    SIZE size;
    // The row's end stays the answer when x lies past every unit's midpoint or when measuring
    // fails.
    int at = r.end;
    if (n > 0 && m.dc && GetTextExtentExPointW(m.dc, e->text.data() + r.start, n, -1, nullptr, dx.data(), &size)) {
        int prev = 0;
        for (int j = 0; j < n; ++j) {
            // Unit j is picked when x is left of the rounded-up midpoint between the ends of units
            // j-1 and j: with extents 0 and 8 the midpoint is 4, so x 3 picks j and x 4 moves on.
            if (x < (prev + dx[j]) / 2 + (prev + dx[j]) % 2) {
                at = r.start + j;
                break;
            }
            prev = dx[j];
        }
    }
    // Past the end of a soft-wrapped row: before its last character, not on the next row.
    bool soft = row + 1 < (int)e->rows.size() && e->rows[row + 1].start == r.end;
    if (at == r.end && soft && r.end > r.start) at = Prev(e, r.end);
    // Snap keeps a hit on a low surrogate outside its pair.
    return Snap(e, at);
}

// Keeps the caret in view: sideways in a single-line box, by rows in a multi-line one.
void ShowCaret(Edit* e, const Measurer& m) {
    if (Multi(e)) {
        // Scrolls by just enough rows to show the caret's row, then keeps topRow within the rows
        // that exist.
        int row = RowOf(e, e->caret), shown = RowsShown(e, m);
        if (row < e->topRow) e->topRow = row;
        if (row >= e->topRow + shown) e->topRow = row - shown + 1;
        e->topRow = std::clamp(e->topRow, 0, std::max(0, (int)e->rows.size() - 1));
        return;
    }
    // x and total are text coordinates, and scrollX of them are hidden on the left.
    int avail = TextWidthAvailable(e);
    int x = XOf(e, m, e->caret), total = m.Width(e->text.data(), Len(e));
    // A caret past the right edge scrolls so that it sits on that edge.
    if (x - e->scrollX > avail) e->scrollX = x - avail;
    if (x < e->scrollX) e->scrollX = x;
    // After text went away on the right, show as much of it as fits.
    if (total - e->scrollX < avail) e->scrollX = std::max(0, total - avail);
    // Without ES_AUTOHSCROLL the box never scrolls; ReplaceSelection keeps such text within the
    // width.
    if (!(Style(e) & ES_AUTOHSCROLL)) e->scrollX = 0;
}

// Rewraps and keeps the caret in view; redraw false still updates rows, for WM_SETFONT without its
// repaint flag.
void Refresh(Edit* e, bool redraw = true) {
    Measurer m(e);
    Wrap(e, m);
    ShowCaret(e, m);
    if (redraw) InvalidateRect(e->hwnd, nullptr, FALSE);
}

// Only a child window notifies: the control ID goes in the low word and the code in the high word
// of wParam.
void Notify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

// The window's own text follows the control's, so the window tree and its dump show it.
void Mirror(Edit* e) { DefWindowProcW(e->hwnd, WM_SETTEXT, 0, (LPARAM)e->text.c_str()); }

// extend false collapses the selection onto the caret; no rewrap happens, so rows must already
// match the text.
void SetCaret(Edit* e, int i, bool extend) {
    i = Snap(e, i);
    e->caret = i;
    if (!extend) e->anchor = i;
    Measurer m(e);
    ShowCaret(e, m);
    InvalidateRect(e->hwnd, nullptr, FALSE);
}

// Replaces the selection with `insert`, keeping within the limit (and, without
// ES_AUTOHSCROLL, within the width); sends EN_MAXTEXT when it had to cut and
// EN_CHANGE when the text changed. False when nothing changed.
bool ReplaceSelection(Edit* e, std::u16string insert) {
    // Kept apart from e, because the notifications below run the parent's code.
    HWND hwnd = e->hwnd;
    int a = SelMin(e), b = SelMax(e);
    bool cut = false;
    // Room is the limit less the text kept outside the selection: limit 10, text 8 and a selection
    // of 3 leave 5.
    long room = (long)e->limit - (Len(e) - (b - a));
    if ((long)insert.size() > room) {
        // The max with 0 covers a limit lowered below the current length, which makes room
        // negative.
        insert.resize(std::max(0L, room));
        cut = true;
    }
    // Without autoscroll, units are dropped from the end of the insert until the whole resulting
    // text fits the width.
    if (!Multi(e) && !(Style(e) & ES_AUTOHSCROLL) && !insert.empty()) {
        Measurer m(e);
        int avail = TextWidthAvailable(e);
        std::u16string rest = e->text.substr(0, a) + e->text.substr(b);
        while (!insert.empty()) {
            // Each round rebuilds the candidate: the text with the selection removed, and the
            // insert placed at a.
            std::u16string t = rest.substr(0, a) + insert + rest.substr(a);
            if (m.Width(t.data(), (int)t.size()) <= avail) break;
            insert.pop_back();
            cut = true;
        }
    }
    // A cut ending on a high surrogate would leave half a pair behind, so that half goes too.
    if (!insert.empty() && IsHigh(insert.back()) && cut) insert.pop_back();
    // Deleting a selection counts as a change even with nothing to insert.
    bool changed = !insert.empty() || a != b;
    if (changed) {
        e->text.replace(a, b - a, insert);
        e->anchor = e->caret = a + (int)insert.size();
        Mirror(e);
        Refresh(e);
    }
    if (cut) Notify(hwnd, EN_MAXTEXT);
    // The parent's handling of EN_MAXTEXT may destroy the window, so EN_CHANGE is sent only while
    // hwnd still names a window.
    if (changed && IsWindow(hwnd)) Notify(hwnd, EN_CHANGE);
    return changed;
}

void Copy(Edit* e) {
    int a = SelMin(e), b = SelMax(e);
    if (a == b) return;
    // One extra unit for the terminating NUL.
    WCHAR* block = (WCHAR*)LocalAlloc(LMEM_FIXED, (size_t)(b - a + 1) * sizeof(WCHAR));
    if (!OpenClipboard(e->hwnd)) {
        LocalFree(block);
        return;
    }
    EmptyClipboard();
    if (block) {
        e->text.copy(block, b - a, a);
        block[b - a] = 0;
        // On success the clipboard keeps the block; on failure it is freed here.
        if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
    }
    CloseClipboard();
}

void Paste(Edit* e) {
    if (!OpenClipboard(e->hwnd)) return;
    std::u16string text;
    // Copied into a string of its own before CloseClipboard; no data leaves the text empty.
    if (const WCHAR* data = (const WCHAR*)GetClipboardData(CF_UNICODETEXT)) text = data;
    CloseClipboard();
    // One line in a single-line box: the text up to its first line break.
    if (!Multi(e)) text = text.substr(0, text.find_first_of(u"\r\n"));
    // Goes through ReplaceSelection, so the limit and width rules apply to pasted text.
    if (!text.empty()) ReplaceSelection(e, text);
}

// Selects [from, to) and replaces it with nothing, so deletions share the limit and notification
// path.
void DeleteRange(Edit* e, int from, int to) {
    e->anchor = from;
    e->caret = to;
    ReplaceSelection(e, std::u16string());
}

// Keeps the caret's x: it moves to the index nearest that x in the target row, and does nothing at
// the first or last row.
void MoveRows(Edit* e, int by, bool extend) {
    Measurer m(e);
    int row = RowOf(e, e->caret);
    int target = std::clamp(row + by, 0, (int)e->rows.size() - 1);
    if (target == row) return;
    SetCaret(e, IndexAtX(e, m, target, XOf(e, m, e->caret)), extend);
}

void KeyDown(Edit* e, int vk) {
    // GetKeyState is negative while the key is down.
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    bool multi = Multi(e), selected = e->anchor != e->caret;
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
            if (multi) {
                MoveRows(e, vk == VK_UP ? -1 : 1, shift);
                return;
            }
            vk = vk == VK_UP ? VK_LEFT : VK_RIGHT;  // a single line: as Left and Right
            [[fallthrough]];
        case VK_LEFT:
        case VK_RIGHT: {
            bool left = vk == VK_LEFT;
            int to;
            // A plain Left or Right with a selection collapses to the selection's near edge
            // instead of moving.
            if (selected && !shift && !ctrl) to = left ? SelMin(e) : SelMax(e);
            else if (ctrl) to = left ? WordLeft(e, e->caret) : WordRight(e, e->caret);
            else to = left ? Prev(e, e->caret) : Next(e, e->caret);
            SetCaret(e, to, shift);
            return;
        }
        case VK_HOME:
        case VK_END: {
            bool home = vk == VK_HOME;
            int to = home ? 0 : Len(e);
            if (multi && !ctrl) {
                int row = RowOf(e, e->caret);
                Measurer m(e);
                // End passes a huge x, so IndexAtX lands on the row's end, or before its last unit
                // on a soft-wrapped row.
                to = home ? e->rows[row].start : IndexAtX(e, m, row, 1 << 30);
            }
            SetCaret(e, to, shift);
            return;
        }
        case VK_PRIOR:
        case VK_NEXT:
            if (multi) {
                Measurer m(e);
                // A page is the shown rows less one, so one row of context stays in view.
                int page = std::max(1, RowsShown(e, m) - 1);
                MoveRows(e, vk == VK_PRIOR ? -page : page, shift);
            }
            return;
        case VK_DELETE:
            if (ReadOnly(e)) return;
            // Shift+Delete cuts, going through WM_CUT and its read-only check.
            if (shift) SendMessageW(e->hwnd, WM_CUT, 0, 0);
            else if (selected) ReplaceSelection(e, std::u16string());
            else if (e->caret < Len(e)) DeleteRange(e, e->caret, Next(e, e->caret));
            return;
        case kVkInsert:
            if (ctrl) SendMessageW(e->hwnd, WM_COPY, 0, 0);
            else if (shift) SendMessageW(e->hwnd, WM_PASTE, 0, 0);
            return;
    }
}

void Char(Edit* e, WCHAR ch) {
    switch (ch) {
        // Ctrl+A puts the anchor at 0 and the caret at the end, selecting everything.
        case 1:  // Ctrl+A
            e->anchor = 0;
            SetCaret(e, Len(e), true);
            return;
        case 3: SendMessageW(e->hwnd, WM_COPY, 0, 0); return;     // Ctrl+C
        case 0x16: SendMessageW(e->hwnd, WM_PASTE, 0, 0); return;  // Ctrl+V
        case 0x18: SendMessageW(e->hwnd, WM_CUT, 0, 0); return;    // Ctrl+X
        case 8:                                                     // Backspace
            if (ReadOnly(e)) return;
            if (e->anchor != e->caret) ReplaceSelection(e, std::u16string());
            else if (e->caret > 0) DeleteRange(e, Prev(e, e->caret), e->caret);
            return;
        case '\r':
            // Enter inserts CRLF in a multi-line box and is ignored in a single line.
            if (Multi(e) && !ReadOnly(e)) ReplaceSelection(e, u"\r\n");
            return;
    }
    // Other control characters and DEL are dropped.
    if (ch < 0x20 || ch == 0x7F || ReadOnly(e)) return;
    ReplaceSelection(e, std::u16string(1, ch));
}

// Signed 16-bit halves, so points left of or above the client during capture stay negative.
POINT MousePoint(LPARAM lParam) { return POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}; }

int HitTest(const Edit* e, POINT p) {
    Measurer m(e);
    POINT o = Origin(e, m);
    int dy = p.y - o.y;
    // Divides dy by the line height rounding down, so dy -1 with height 16 gives topRow - 1 rather
    // than topRow; IndexAtX clamps the row.
    int row = Multi(e) ? e->topRow + (dy >= 0 ? dy / m.lineHeight : -1 - (-dy - 1) / m.lineHeight) : 0;
    return IndexAtX(e, m, row, p.x - o.x + e->scrollX);
}

void Paint(Edit* e, HDC dc) {
    RECT rc = Client(e);
    FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    Measurer m(e);
    HGDIOBJ oldFont = SelectObject(dc, e->font ? e->font : GetStockObject(SYSTEM_FONT));
    bool enabled = IsWindowEnabled(e->hwnd);
    COLORREF ink = enabled ? kText : kGreyText;
    POINT o = Origin(e, m);
    // Without focus a and b are both 0, so no run is highlighted.
    int a = e->focus ? SelMin(e) : 0, b = e->focus ? SelMax(e) : 0;
    int first = Multi(e) ? e->topRow : 0;
    // One row past the page, so a partly shown bottom row is drawn too.
    int last = Multi(e) ? std::min((int)e->rows.size(), first + RowsShown(e, m) + 1) : 1;
    for (int r = first; r < last; ++r) {
        const Row& row = e->rows[r];
        int y = o.y + (r - first) * m.lineHeight;
        // Three runs: before, inside and after the selection.
        int cuts[4] = {row.start, std::clamp(a, row.start, row.end), std::clamp(b, row.start, row.end), row.end};
        for (int k = 0; k < 3; ++k) {
            int s = cuts[k], n = cuts[k + 1] - s;
            if (n <= 0) continue;
            // Each run starts at the width of the row's text before it, so runs join without gaps.
            int x = o.x + m.Width(e->text.data() + row.start, s - row.start) - e->scrollX;
            bool inside = k == 1;
            SetBkMode(dc, inside ? OPAQUE : TRANSPARENT);
            SetBkColor(dc, kSelBack);
            SetTextColor(dc, inside ? kSelText : ink);
            RECT box{x, y, x + m.Width(e->text.data() + s, n), y + m.lineHeight};
            RECT clip = rc;
            // The opaque background of the selected run is limited to its own box.
            if (inside) {
                clip.left = std::max(clip.left, box.left);
                clip.right = std::min(clip.right, box.right);
            }
            ExtTextOutW(dc, x, y, inside ? (UINT)(ETO_CLIPPED | ETO_OPAQUE) : (UINT)ETO_CLIPPED, &clip, e->text.data() + s, (UINT)n, nullptr);
        }
    }
    // The caret is a one-pixel bar, drawn only with focus and only while its row is shown.
    if (e->focus) {
        int row = RowOf(e, e->caret);
        if (row >= first && row < last) {
            int x = o.x + XOf(e, m, e->caret) - e->scrollX;
            int y = o.y + (row - first) * m.lineHeight;
            RECT caret{x, y, x + 1, y + m.lineHeight};
            FillRect(dc, &caret, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
    }
    SelectObject(dc, oldFont);
}

// Adds the selection to the dump as a flag, e.g. "sel=2,5".
void DumpEdit(HWND hwnd, DumpOut* out) {
    if (!ControlIs(hwnd, kEditClass)) return;
    const Edit* e = Get(hwnd);
    if (!e) return;
    char flag[48];
    snprintf(flag, sizeof flag, "sel=%d,%d", SelMin(e), SelMax(e));
    DumpWindowFlag(out, flag);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Edit* e = Get(hwnd);
    if (msg == WM_NCCREATE) {
        void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(Edit));
        if (!mem) return FALSE;
        e = new (mem) Edit{};
        e->hwnd = hwnd;
        e->limit = kDefaultLimit;
        const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lParam;
        // A name given as an integer resource is ignored and the text starts empty.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
        ControlSetState(hwnd, e);
        Mirror(e);
        // One row, so rows is never empty before the first Refresh at WM_CREATE.
        e->rows.push_back(Row{0, Len(e)});
        return TRUE;
    }
    if (!e) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY:
            ControlSetState(hwnd, nullptr);
            // The destructor is called by hand because the block came from placement new in
            // LocalAlloc memory.
            e->~Edit();
            LocalFree(e);
            return 0;
        case WM_SIZE:
        case WM_CREATE: Refresh(e); return 0;
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                Paint(e, dc);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_SETFONT:
            e->font = (HFONT)wParam;
            // The low word of lParam is the redraw flag.
            Refresh(e, LOWORD(lParam) != 0);
            return 0;
        case WM_GETFONT: return (LRESULT)e->font;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_SETFOCUS:
            e->focus = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            Notify(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            e->focus = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            Notify(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_SETTEXT:
            // A null lParam empties the text.
            e->text = lParam ? (LPCWSTR)lParam : u"";
            e->anchor = e->caret = 0;
            e->scrollX = e->topRow = 0;
            Mirror(e);
            Refresh(e);
            // A multi-line box does not tell its parent about a text set from outside.
            if (!Multi(e)) Notify(hwnd, EN_CHANGE);
            return TRUE;
        case WM_GETTEXT: {
            LPWSTR buffer = (LPWSTR)lParam;
            int size = (int)wParam;
            if (!buffer || size <= 0) return 0;
            // Copies at most size - 1 units, adds a NUL and returns the count without the NUL.
            int n = std::min(Len(e), size - 1);
            e->text.copy(buffer, n);
            buffer[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH: return Len(e);
        case WM_KEYDOWN: KeyDown(e, (int)wParam); return 0;
        case WM_CHAR: Char(e, (WCHAR)wParam); return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // SetFocus runs WM_SETFOCUS and the parent's EN_SETFOCUS handling, so the state is
            // fetched again.
            if (!(e = Get(hwnd))) return 0;
            bool extend = (wParam & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0;
            SetCaret(e, HitTest(e, MousePoint(lParam)), extend);
            e->dragging = true;
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (e->dragging) {
                int at = HitTest(e, MousePoint(lParam));
                // A move that keeps the same index causes no repaint.
                if (at != e->caret) SetCaret(e, at, true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (e->dragging) {
                e->dragging = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        // Losing capture any other way also ends the drag.
        case WM_CAPTURECHANGED: e->dragging = false; return 0;
        case WM_MOUSEWHEEL:
            // A single-line box leaves the wheel to DefWindowProcW.
            if (!Multi(e)) break;
            {
                Measurer m(e);
                // Only whole notches count and the remainder is dropped; a positive delta scrolls
                // toward the top.
                int notches = (int16_t)HIWORD(wParam) / WHEEL_DELTA;
                // The last topRow that still fills the box with rows.
                int most = std::max(0, (int)e->rows.size() - RowsShown(e, m));
                int top = std::clamp(e->topRow - notches * kWheelLines, 0, most);
                if (top != e->topRow) {
                    e->topRow = top;
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            }
            return 0;
        case WM_COPY: Copy(e); return 0;
        case WM_CUT:
            if (ReadOnly(e)) return 0;
            Copy(e);
            ReplaceSelection(e, std::u16string());
            return 0;
        case WM_PASTE:
            if (!ReadOnly(e)) Paste(e);
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(e)) ReplaceSelection(e, std::u16string());
            return 0;
        case EM_GETSEL: {
            DWORD a = (DWORD)SelMin(e), b = (DWORD)SelMax(e);
            if (wParam) *(DWORD*)wParam = a;
            if (lParam) *(DWORD*)lParam = b;
            // Answers -1 when either end does not fit 16 bits; the full values still reach the
            // pointers.
            return a > 0xFFFF || b > 0xFFFF ? -1 : (LRESULT)(DWORD)MAKELONG(a, b);
        }
        case EM_SETSEL: {
            // -1 as the start drops the selection; an end past the text (-1) is its end.
            if ((int)wParam == -1) {
                SetCaret(e, e->caret, false);
                return 0;
            }
            size_t len = (size_t)Len(e);
            // Read as unsigned, so other negative values become huge and clamp to the end.
            e->anchor = Snap(e, (int)std::min((size_t)(UINT)wParam, len));
            SetCaret(e, (int)std::min((size_t)(UINT)lParam, len), true);
            return 0;
        }
        case EM_REPLACESEL: ReplaceSelection(e, lParam ? (LPCWSTR)lParam : u""); return 0;
        case EM_LIMITTEXT:
            // 0, or anything above kMaxLimit, sets kMaxLimit.
            e->limit = wParam == 0 || wParam > (WPARAM)kMaxLimit ? (int)kMaxLimit : (int)wParam;
            return 0;
        case EM_GETLIMITTEXT: return e->limit;
        case EM_SETREADONLY: {
            DWORD style = Style(e);
            SetWindowLongW(hwnd, GWL_STYLE, (LONG)(wParam ? style | ES_READONLY : style & ~ES_READONLY));
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        // Counts shown rows, soft wraps included.
        case EM_GETLINECOUNT: return (LRESULT)e->rows.size();
        case EM_LINEINDEX: {
            // -1 means the caret's row; a row that does not exist answers -1.
            int row = (int)wParam == -1 ? RowOf(e, e->caret) : (int)wParam;
            return row >= 0 && row < (int)e->rows.size() ? e->rows[row].start : -1;
        }
        case EM_GETFIRSTVISIBLELINE: return Multi(e) ? e->topRow : 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

const ControlClass kEditClass = {u"EDIT", EditProc, CS_DBLCLKS, DumpEdit};
