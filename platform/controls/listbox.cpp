// The LISTBOX control: one selection among text rows, sorted without regard to case
// (LBS_SORT) or kept in the order given; its own vertical scroll bar, drawn inside the
// control when the rows do not fit; keys, taps, drags and the wheel. With LBS_NOTIFY
// the parent hears LBN_SELCHANGE for a change the user made; LBN_SETFOCUS and
// LBN_KILLFOCUS it always hears.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/control_class.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

// Keeps text rows in a ListBox block stored as the window's control state, with the selected index
// and the first row shown. Every scroll goes through SetTop, which clamps to MaxTop. Selection
// goes through Select, which is quiet and serves the LB_ messages, or through UserSelect, which
// also notifies the parent. Geometry is worked out again from the client rect and font on each
// use, and RowHeight opens a screen DC each time, so nothing goes stale across WM_SIZE or
// WM_SETFONT. A press is routed either to the bar (BarPress, then ThumbDrag while holding the
// thumb) or to the rows (tracking), and is captured until release.
enum : int {
    kTextLeft = 2,   // pixels before a row's text
    kArrow = 13,     // height of each arrow button, at most half the bar
    // Shortest thumb in pixels, unless the track itself is shorter.
    kMinThumb = 8,
    kWheelRows = 3,  // rows a wheel notch scrolls, at most a page
};
// The bar uses kBarTrack for the track, kBarFace for buttons and thumb, and kBarLight and kBarDark
// for their edges.
const COLORREF kSelBack = RGB(0, 0, 128), kSelText = RGB(255, 255, 255), kText = RGB(0, 0, 0),
               kGreyText = RGB(128, 128, 128), kBarTrack = RGB(0xE0, 0xE0, 0xE0), kBarFace = RGB(0xC0, 0xC0, 0xC0),
               kBarLight = RGB(0xFF, 0xFF, 0xFF), kBarDark = RGB(0x80, 0x80, 0x80);

// What a press on the scroll bar is holding.
enum BarPart { kNoPart, kUpArrow, kDownArrow, kPageUp, kPageDown, kThumb };

struct ListBox {
    HWND hwnd;
    std::vector<WCHAR*> items;  // LocalAlloc blocks, NUL-terminated
    int selected;  // -1: none
    int top;       // the first row shown
    HFONT font;
    bool wantsBar;  // created with WS_VSCROLL: the bar shows whenever the rows overflow
    bool focus;
    bool tracking;  // a press in the rows: moving selects under the pointer
    // The bar part under the current press, kNoPart otherwise; only kThumb changes what mouse
    // moves do.
    BarPart holding;
    int grab;       // thumb drag: the pointer's offset from the thumb's top
    int wheel;      // wheel distance not yet a whole notch
};

ListBox* Get(HWND hwnd) { return (ListBox*)ControlState(hwnd); }
int Count(const ListBox* l) { return (int)l->items.size(); }

// Case folding for sorting and prefix search: ASCII and Latin-1 letters.
WCHAR Fold(WCHAR c) {
    // Capitals 'A' to 'Z', and 0xC0 to 0xDE except 0xD7, move 32 up to their lower forms;
    // everything else stays.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return WCHAR(c + 32);
    return c;
}

// Stops at the first folded difference or at the shared NUL, so a prefix sorts before any longer
// text that starts with it.
int CompareNoCase(const WCHAR* a, const WCHAR* b) {
    for (;; ++a, ++b) {
        WCHAR x = Fold(*a), y = Fold(*b);
        if (x != y || !x) return x < y ? -1 : x > y ? 1 : 0;
    }
}

// An empty prefix matches any text; a text shorter than the prefix never matches.
bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (!*text || Fold(*text) != Fold(*prefix)) return false;
    return true;
}

size_t Length(const WCHAR* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Measured fresh on a screen DC on each call, falling back to GDI_DEFAULT_FONT_HEIGHT.
int RowHeight(const ListBox* l) {
    HDC dc = GetDC(nullptr);
    if (!dc) return GDI_DEFAULT_FONT_HEIGHT;
    HGDIOBJ old = SelectObject(dc, l->font ? l->font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    int h = GetTextMetricsW(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : GDI_DEFAULT_FONT_HEIGHT;
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return h;
}

RECT Client(const ListBox* l) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(l->hwnd, &rc);
    return rc;
}

// Rows that fit whole (at least one).
int PageRows(const ListBox* l) { return std::max(1, (int)Client(l).bottom / RowHeight(l)); }
// E.g. 10 rows with 4 fitting give a greatest top of 6.
int MaxTop(const ListBox* l) { return std::max(0, Count(l) - PageRows(l)); }
// Needs WS_VSCROLL at creation and more rows than fit whole.
bool BarShown(const ListBox* l) { return l->wantsBar && Count(l) > PageRows(l); }

RECT BarRect(const ListBox* l) {
    RECT rc = Client(l);
    // The bar is the right-hand SM_CXVSCROLL column, never wider than the client.
    rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

RECT RowsRect(const ListBox* l) {
    RECT rc = Client(l);
    if (BarShown(l)) rc.right = BarRect(l).left;
    return rc;
}

// Offsets in pixels from the bar's top, which is the client's top.
struct BarGeometry {
    int arrow, trackTop, trackLen, thumbTop, thumbLen;
};

BarGeometry MeasureBar(const ListBox* l) {
    RECT bar = BarRect(l);
    int height = bar.bottom - bar.top;
    BarGeometry g{};
    g.arrow = std::min((int)kArrow, height / 2);
    g.trackTop = g.arrow;
    g.trackLen = std::max(0, height - 2 * g.arrow);
    int count = std::max(1, Count(l)), page = PageRows(l), most = MaxTop(l);
    // Thumb length follows page over count, at least kMinThumb and at most the track: track 100,
    // page 5 and 20 rows give 25.
    g.thumbLen = std::min(g.trackLen, std::max((int)kMinThumb, (int)((long long)g.trackLen * page / count)));
    int room = g.trackLen - g.thumbLen;
    // Maps top over [0, most] onto [0, room]: room 75, most 15 and top 5 place the thumb 25 below
    // the track's top.
    g.thumbTop = g.trackTop + (most > 0 ? (int)((long long)l->top * room / most) : 0);
    return g;
}

// y is in client coordinates, which match the bar's because the bar starts at the client top.
BarPart BarPartAt(const ListBox* l, int y) {
    BarGeometry g = MeasureBar(l);
    if (y < g.trackTop) return kUpArrow;
    if (y >= g.trackTop + g.trackLen) return kDownArrow;
    if (y < g.thumbTop) return kPageUp;
    if (y >= g.thumbTop + g.thumbLen) return kPageDown;
    return kThumb;
}

void Redraw(ListBox* l) { InvalidateRect(l->hwnd, nullptr, FALSE); }

// Clamps first, and repaints only when the top really changes.
void SetTop(ListBox* l, int top) {
    top = std::clamp(top, 0, MaxTop(l));
    if (top == l->top) return;
    l->top = top;
    Redraw(l);
}

void ShowRow(ListBox* l, int row) {
    // Scrolls as little as possible to show the row; -1 does nothing.
    if (row < 0) return;
    if (row < l->top) SetTop(l, row);
    else if (row >= l->top + PageRows(l)) SetTop(l, row - PageRows(l) + 1);
}

// LBN_SELCHANGE needs LBS_NOTIFY; the focus notifications are always sent.
void Notify(ListBox* l, UINT code) {
    if (code == LBN_SELCHANGE && !(GetWindowLongW(l->hwnd, GWL_STYLE) & LBS_NOTIFY)) return;
    HWND parent = GetParent(l->hwnd);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(l->hwnd), code), (LPARAM)l->hwnd);
}

// Selects a row (or none with -1) and brings it into view; true when it changed.
bool Select(ListBox* l, int row) {
    // Any row outside the list becomes -1, meaning none.
    row = row < 0 || row >= Count(l) ? -1 : row;
    // Scrolls before comparing, so selecting the current row again still brings it into view.
    ShowRow(l, row);
    if (row == l->selected) return false;
    l->selected = row;
    Redraw(l);
    return true;
}

// A selection the user made: the parent hears of it.
void UserSelect(ListBox* l, int row) {
    if (Select(l, row)) Notify(l, LBN_SELCHANGE);
}

// The first row after `start` (wrapping round; -1 or out of range: from the top) that
// begins with `prefix`, or LB_ERR.
int FindPrefix(const ListBox* l, int start, const WCHAR* prefix) {
    int n = Count(l);
    // E.g. with 5 rows and start 3 the rows tried are 4, 0, 1, 2, 3; with an empty list the loop
    // never runs, so LB_ERR comes back.
    if (start < 0 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (StartsWithNoCase(l->items[i], prefix)) return i;
    }
    return LB_ERR;
}

// Returns the index it used, or LB_ERRSPACE when the copy cannot be allocated.
int Insert(ListBox* l, int at, const WCHAR* text) {
    if (!text) text = u"";
    size_t n = Length(text);
    WCHAR* copy = (WCHAR*)LocalAlloc(LMEM_FIXED, (n + 1) * sizeof(WCHAR));
    if (!copy) return LB_ERRSPACE;
    // The copy includes the NUL.
    std::copy(text, text + n + 1, copy);
    // Any index outside [0, Count], -1 included, appends.
    if (at < 0 || at > Count(l)) at = Count(l);
    l->items.insert(l->items.begin() + at, copy);
    // The selection follows its item when a row goes in at or above it.
    if (l->selected >= at) ++l->selected;
    Redraw(l);
    return at;
}

// A null text is appended without sorting and stored as an empty row.
int AddString(ListBox* l, const WCHAR* text) {
    int at = Count(l);
    if ((GetWindowLongW(l->hwnd, GWL_STYLE) & LBS_SORT) && text) {
        // After the rows that compare equal, so equal names keep the order they came in.
        auto it = std::upper_bound(l->items.begin(), l->items.end(), text,
                                   [](const WCHAR* a, const WCHAR* b) { return CompareNoCase(a, b) < 0; });
        at = (int)(it - l->items.begin());
    }
    return Insert(l, at, text);
}

// Returns the number of rows left, or LB_ERR for a row that does not exist.
int Delete(ListBox* l, int at) {
    if (at < 0 || at >= Count(l)) return LB_ERR;
    LocalFree(l->items[at]);
    l->items.erase(l->items.begin() + at);
    // Deleting the selected row leaves no selection; a selection below it moves up one.
    if (l->selected == at) l->selected = -1;
    else if (l->selected > at) --l->selected;
    // The top is clamped again because the list got shorter.
    l->top = std::clamp(l->top, 0, MaxTop(l));
    Redraw(l);
    return Count(l);
}

void Reset(ListBox* l) {
    for (WCHAR* item : l->items) LocalFree(item);
    l->items.clear();
    l->selected = -1;
    l->top = 0;
    Redraw(l);
}

void KeyDown(ListBox* l, int vk) {
    int n = Count(l), page = PageRows(l), at = l->selected;
    if (n == 0) return;
    switch (vk) {
        // With no selection, Up, Page Up and Home pick row 0, and Down picks row 0 as well since
        // -1 + 1 is 0.
        case VK_UP: at = at < 0 ? 0 : at - 1; break;
        case VK_DOWN: at = at + 1; break;
        case VK_PRIOR: at = at < 0 ? 0 : at - std::max(1, page - 1); break;
        // Page Down with no selection picks the last row of the first page.
        case VK_NEXT: at = at < 0 ? std::max(0, page - 1) : at + std::max(1, page - 1); break;
        case VK_HOME: at = 0; break;
        case VK_END: at = n - 1; break;
        default: return;
    }
    // The clamp keeps every key within the list, so Up on row 0 stays on row 0 and sends nothing.
    UserSelect(l, std::clamp(at, 0, n - 1));
}

// A typed character selects the next row that begins with it.
void CharDown(ListBox* l, WCHAR ch) {
    // Control characters are ignored.
    if (ch < 0x20) return;
    WCHAR prefix[2] = {ch, 0};
    // The search starts after the current selection, so typing the same letter again steps through
    // the rows that begin with it.
    int at = FindPrefix(l, l->selected, prefix);
    if (at != LB_ERR) UserSelect(l, at);
}

// Clamps to the shown rows that exist, so a drag above or below the rows selects the top or bottom
// shown row instead of scrolling; callers use it only while rows exist.
int RowAt(const ListBox* l, int y) {
    int h = RowHeight(l);
    int row = l->top + (y >= 0 ? y / h : -1);
    return std::clamp(row, l->top, std::min(Count(l) - 1, l->top + PageRows(l) - 1));
}

// Arrows scroll one row and the track a page; a press on the thumb records where it was grabbed.
void BarPress(ListBox* l, int y) {
    BarPart part = BarPartAt(l, y);
    l->holding = part;
    int page = PageRows(l);
    switch (part) {
        case kUpArrow: SetTop(l, l->top - 1); break;
        case kDownArrow: SetTop(l, l->top + 1); break;
        case kPageUp: SetTop(l, l->top - page); break;
        case kPageDown: SetTop(l, l->top + page); break;
        case kThumb: l->grab = y - MeasureBar(l).thumbTop; break;
        case kNoPart: break;
    }
}

void ThumbDrag(ListBox* l, int y) {
    BarGeometry g = MeasureBar(l);
    int room = g.trackLen - g.thumbLen, most = MaxTop(l);
    if (room <= 0) return;
    int thumbTop = std::clamp(y - l->grab, g.trackTop, g.trackTop + room);
    // The inverse of MeasureBar's mapping, rounded to nearest: room 75, most 15 and a thumb 25
    // below the track give (375 + 37) / 75 = 5.
    SetTop(l, (int)(((long long)(thumbTop - g.trackTop) * most + room / 2) / room));
}

POINT MousePoint(LPARAM lParam) { return POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}; }

// A brush is made and deleted for each fill.
void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    if (!b) return;
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Light top and left edges and dark bottom and right edges on a face fill.
void Raised(HDC dc, RECT r) {
    Fill(dc, r, kBarFace);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, kBarLight);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kBarLight);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBarDark);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, kBarDark);
}

// A small solid triangle centred in the button, pointing up or down.
void Arrow(HDC dc, RECT r, bool up, COLORREF colour) {
    // Rows that widen by two pixels each, up to 4 rows, fewer for short buttons.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, size = std::min(4, (int)(r.bottom - r.top) / 3);
    for (int i = 0; i < size; ++i) {
        int y = up ? cy - size / 2 + i : cy + size / 2 - i;
        Fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, colour);
    }
}

// The thumb is drawn last, over the track.
void PaintBar(ListBox* l, HDC dc) {
    RECT bar = BarRect(l);
    BarGeometry g = MeasureBar(l);
    Fill(dc, bar, kBarTrack);
    RECT up{bar.left, bar.top, bar.right, bar.top + g.arrow};
    RECT down{bar.left, bar.bottom - g.arrow, bar.right, bar.bottom};
    Raised(dc, up);
    Raised(dc, down);
    Arrow(dc, up, true, kText);
    Arrow(dc, down, false, kText);
    // thumbTop is relative to the bar, so bar.top is added.
    Raised(dc, RECT{bar.left, bar.top + g.thumbTop, bar.right, bar.top + g.thumbTop + g.thumbLen});
}

void Paint(ListBox* l, HDC dc) {
    // Only the rows area is filled white; PaintBar covers the bar's column.
    RECT rows = RowsRect(l);
    Fill(dc, rows, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, l->font ? l->font : GetStockObject(SYSTEM_FONT));
    int h = RowHeight(l);
    bool enabled = IsWindowEnabled(l->hwnd);
    for (int i = l->top; i < Count(l); ++i) {
        int y = rows.top + (i - l->top) * h;
        // Rows past the bottom are not drawn; a partly shown last row is clipped to the client.
        if (y >= rows.bottom) break;
        RECT r{rows.left, y, rows.right, std::min((int)rows.bottom, y + h)};
        bool sel = i == l->selected;
        if (sel) Fill(dc, r, kSelBack);
        // Text is drawn transparently over white, or over the kSelBack fill of the selected row.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, sel ? kSelText : enabled ? kText : kGreyText);
        ExtTextOutW(dc, r.left + kTextLeft, y, ETO_CLIPPED, &r, l->items[i], (UINT)Length(l->items[i]), nullptr);
    }
    SelectObject(dc, oldFont);
    if (BarShown(l)) PaintBar(l, dc);
}

// Every row as `item "text"[ selected]`, then the bar when it shows.
void DumpListBox(HWND hwnd, DumpOut* out) {
    if (!ControlIs(hwnd, kListBoxClass)) return;
    const ListBox* l = Get(hwnd);
    if (!l) return;
    for (int i = 0; i < Count(l); ++i) DumpPart(out, "item", l->items[i], nullptr, i == l->selected ? "selected" : "");
    if (!BarShown(l)) return;
    RECT bar = BarRect(l);
    // The bar's rectangle is dumped in screen coordinates.
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    RECT screen{bar.left + o.x, bar.top + o.y, bar.right + o.x, bar.bottom + o.y};
    char extra[64];
    snprintf(extra, sizeof extra, "min=0 max=%d pos=%d", MaxTop(l), l->top);
    DumpPart(out, "scrollbar", u"", &screen, extra);
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListBox* l = Get(hwnd);
    if (msg == WM_NCCREATE) {
        void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(ListBox));
        if (!mem) return FALSE;
        l = new (mem) ListBox{};
        l->hwnd = hwnd;
        // No row is selected at first.
        l->selected = -1;
        // The bar is drawn inside the control, so the window keeps no scroll-bar column.
        DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
        l->wantsBar = (style & WS_VSCROLL) != 0;
        SetWindowLongW(hwnd, GWL_STYLE, (LONG)(style & ~WS_VSCROLL));
        ControlSetState(hwnd, l);
        // WM_NCCREATE still goes on to DefWindowProcW.
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (!l) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY:
            ControlSetState(hwnd, nullptr);
            // Each row's copy is freed before the block itself.
            for (WCHAR* item : l->items) LocalFree(item);
            l->~ListBox();
            LocalFree(l);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                Paint(l, dc);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_SIZE:
            // A resize can change the page, so the top is clamped again.
            l->top = std::clamp(l->top, 0, MaxTop(l));
            Redraw(l);
            return 0;
        case WM_SETFONT:
            l->font = (HFONT)wParam;
            l->top = std::clamp(l->top, 0, MaxTop(l));
            // The low word of lParam is the redraw flag; the clamp happens either way.
            if (LOWORD(lParam)) Redraw(l);
            return 0;
        case WM_GETFONT: return (LRESULT)l->font;
        case WM_ENABLE: Redraw(l); return 0;
        case WM_SETFOCUS:
            l->focus = true;
            Redraw(l);
            Notify(l, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            l->focus = false;
            Redraw(l);
            Notify(l, LBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN: KeyDown(l, (int)wParam); return 0;
        case WM_CHAR: CharDown(l, (WCHAR)wParam); return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // SetFocus runs WM_SETFOCUS and the parent's LBN_SETFOCUS handling, so the state is
            // fetched again.
            if (!(l = Get(hwnd))) return 0;
            POINT p = MousePoint(lParam);
            // A press counts as on the bar only while the bar is shown.
            if (BarShown(l) && p.x >= BarRect(l).left) {
                BarPress(l, p.y);
            } else {
                l->tracking = true;
                if (Count(l)) UserSelect(l, RowAt(l, p.y));
            }
            // Capture is taken only if the window still has its state after the parent's
            // notifications.
            if ((l = Get(hwnd))) SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE: {
            POINT p = MousePoint(lParam);
            if (l->holding == kThumb) ThumbDrag(l, p.y);
            else if (l->tracking && Count(l)) UserSelect(l, RowAt(l, p.y));
            return 0;
        }
        case WM_LBUTTONUP:
            l->tracking = false;
            l->holding = kNoPart;
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            l->tracking = false;
            l->holding = kNoPart;
            return 0;
        case WM_MOUSEWHEEL: {
            // Part notches carry across messages: two deltas of 60 make one notch of WHEEL_DELTA.
            l->wheel += (int16_t)HIWORD(wParam);
            int notches = l->wheel / WHEEL_DELTA;
            l->wheel -= notches * WHEEL_DELTA;
            // A positive notch scrolls toward the top, by at most a page each.
            SetTop(l, l->top - notches * std::min((int)kWheelRows, PageRows(l)));
            return 0;
        }
        case LB_ADDSTRING: return AddString(l, (const WCHAR*)lParam);
        case LB_INSERTSTRING: return Insert(l, (int)wParam, (const WCHAR*)lParam);
        case LB_DELETESTRING: return Delete(l, (int)wParam);
        case LB_RESETCONTENT: Reset(l); return 0;
        case LB_GETCOUNT: return Count(l);
        case LB_GETCURSEL: return l->selected;  // LB_ERR (-1) when none
        case LB_SETCURSEL: {
            // -1 clears the selection and still answers LB_ERR.
            int row = (int)wParam;
            if (row < -1 || row >= Count(l)) return LB_ERR;
            // Set in code, so no LBN_SELCHANGE is sent.
            Select(l, row);
            return row < 0 ? LB_ERR : row;
        }
        case LB_GETTEXT: {
            int row = (int)wParam;
            if (row < 0 || row >= Count(l) || !lParam) return LB_ERR;
            size_t n = Length(l->items[row]);
            // The caller's buffer must hold the length plus the NUL; the length is returned.
            std::copy(l->items[row], l->items[row] + n + 1, (WCHAR*)lParam);
            return (LRESULT)n;
        }
        case LB_GETTEXTLEN: {
            int row = (int)wParam;
            return row < 0 || row >= Count(l) ? (LRESULT)LB_ERR : (LRESULT)Length(l->items[row]);
        }
        // wParam is the row to search after, with -1 meaning from the top.
        case LB_FINDSTRING: return lParam ? FindPrefix(l, (int)wParam, (const WCHAR*)lParam) : LB_ERR;
        case LB_SELECTSTRING: {
            int row = lParam ? FindPrefix(l, (int)wParam, (const WCHAR*)lParam) : LB_ERR;
            if (row != LB_ERR) Select(l, row);
            return row;
        }
        case LB_GETTOPINDEX: return l->top;
        case LB_SETTOPINDEX: {
            int row = (int)wParam;
            // On an empty list any non-negative row is accepted and SetTop clamps it to 0.
            if (row < 0 || (row >= Count(l) && Count(l) > 0)) return LB_ERR;
            SetTop(l, row);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

const ControlClass kListBoxClass = {u"LISTBOX", ListBoxProc, CS_DBLCLKS, DumpListBox};
