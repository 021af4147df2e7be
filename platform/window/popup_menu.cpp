// Popup menus: a top-level window above everything, drawn with check marks,
// separators and right-aligned shortcut text, run modally with the mouse captured.
// A press outside dismisses it; Up/Down/Return/Escape work while it is open.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/window/dump.h"
#include "platform/gdi/gdi.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/window/look.h"
#include "platform/window/menu_internal.h"
#include "platform/window/window.h"

namespace {

// Sizes in pixels: an ordinary row is 22 high and a separator row 7, the check column sits left of
// every label, the 24-pixel gap between label and shortcut is added only when some item has
// shortcut text, and 10 pads the right edge.
enum : int { kItemHeight = 22, kSeparatorHeight = 7, kCheckColumn = 22, kShortcutGap = 24, kRightPad = 10 };
const WCHAR kClass[] = u"HHMenuPopup";

// State of the open popup, living on PopupMenuRun's stack; the window procedure and the dump hook
// reach it through g_open, and the filter through the loop's data.
struct Popup {
    HWND hwnd;
    HMENU menu;
    HWND owner;
    std::vector<RECT> rects;  // client coordinates, one an item
    // Index of the highlighted row, -1 for none; changed only through SetHot so that every change
    // repaints.
    int hot;
    bool armed;  // a press or a move inside: a release on an item chooses it
    ModalLoop loop;
};
// Non-null only while PopupMenuRun is inside its modal loop; PopupMenuRun refuses to open a second
// popup while it is set.
Popup* g_open;

// The label ends at the first 0x08 unit, and whatever follows it is the shortcut text. For
// example, "Open\x08Ctrl+O" has length 11, giving a label of 4 and a shortcut of the 6 units after
// index 4; text without 0x08 returns its whole length.
int LabelLength(const MenuItemInfo& item) {
    int n = 0;
    while (n < item.length && item.text[n] != 0x08) ++n;
    return n;
}

// Only ordinary enabled items can be highlighted or chosen. Separators, greyed items, submenu
// entries and an index MenuGetItem cannot read all give false.
bool Selectable(HMENU menu, int i) {
    MenuItemInfo item;
    return MenuGetItem(menu, i, &item) && !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_POPUP));
}

// The first rectangle holding the point decides: a separator or greyed row there gives -1 rather
// than letting later rows be tested.
int ItemAt(const Popup& p, int x, int y) {
    for (size_t i = 0; i < p.rects.size(); ++i)
        if (UiPointIn(p.rects[i], x, y)) return Selectable(p.menu, (int)i) ? (int)i : -1;
    return -1;
}

// The whole client area is invalidated without erase, because Paint fills the background itself.
void SetHot(Popup* p, int hot) {
    if (p->hot == hot) return;
    p->hot = hot;
    InvalidateRect(p->hwnd, nullptr, FALSE);
}

// The loop's result is what PopupMenuRun returns: an item id, or 0 when dismissed.
void Finish(Popup* p, UINT result) { ModalLoopEnd(&p->loop, (INT_PTR)result); }

// Selectability is checked again, so Return with nothing highlighted (-1) or on a bad index does
// nothing and the popup stays open.
void Choose(Popup* p, int index) {
    MenuItemInfo item;
    if (index >= 0 && MenuGetItem(p->menu, index, &item) && Selectable(p->menu, index)) Finish(p, item.id);
}

// Up/Down step over separators and greyed items, wrapping around.
void Step(Popup* p, int dir) {
    int n = (int)p->rects.size();
    int at = p->hot;
    // At most n tries, so a menu with nothing selectable leaves the highlight unchanged.
    for (int k = 0; k < n; ++k) {
        // From no highlight, Down starts at the first row and Up at the last; otherwise the index
        // wraps, e.g. n=5, at=0, dir=-1 gives (0-1+5)%5 = 4.
        at = at < 0 ? (dir > 0 ? 0 : n - 1) : (at + dir + n) % n;
        if (Selectable(p->menu, at)) {
            SetHot(p, at);
            return;
        }
    }
}

void Paint(Popup* p, HDC dc) {
    RECT rc;
    GetClientRect(p->hwnd, &rc);
    UiFill(dc, rc, kUiLight);
    UiFrame(dc, rc, kUiBlack);
    for (size_t i = 0; i < p->rects.size(); ++i) {
        MenuItemInfo item;
        // Drawing stops at the first item MenuGetItem cannot read.
        if (!MenuGetItem(p->menu, (int)i, &item)) break;
        RECT r = p->rects[i];
        if (item.flags & MF_SEPARATOR) {
            // A one-pixel line across the middle of the row, inset 2 pixels at each end.
            int y = (r.top + r.bottom) / 2;
            UiFill(dc, RECT{r.left + 2, y, r.right - 2, y + 1}, kUiDark);
            continue;
        }
        bool hot = (int)i == p->hot;
        // The highlighted row gets light text on the selection fill, greyed items dark text, and
        // all others black.
        COLORREF fg = (item.flags & MF_GRAYED) ? kUiDark : hot ? kUiLight : kUiBlack;
        if (hot) UiFill(dc, r, kUiSelect);
        if (item.flags & MF_CHECKED) UiDrawCheck(dc, RECT{r.left, r.top, r.left + kCheckColumn, r.bottom}, fg);
        int label = LabelLength(item);
        // The label is drawn left-aligned and the shortcut right-aligned in this same box, so
        // every shortcut ends at the right padding.
        RECT text{r.left + kCheckColumn, r.top, r.right - kRightPad, r.bottom};
        UiText(dc, item.text, label, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, fg);
        // Only when a 0x08 was found; the +1 skips that unit itself.
        if (label < item.length)
            UiText(dc, item.text + label + 1, item.length - label - 1, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
                      fg);
    }
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before g_open is set, or that are meant for another window, get a null
    // p and run without popup state.
    Popup* p = g_open && g_open->hwnd == hwnd ? g_open : nullptr;
    // The values are signed 16-bit, so points left of or above the client area, which arrive while
    // the capture is held, come out negative.
    int x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (p && dc) Paint(p, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // Returns 1 to report the background handled: Paint covers every pixel itself.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            if (!p) return 0;
            {
                RECT rc;
                GetClientRect(hwnd, &rc);
                // With the capture held, a press anywhere on the screen arrives here; one outside
                // the client rectangle dismisses the popup with 0.
                if (!UiPointIn(rc, x, y)) {
                    Finish(p, 0);
                    return 0;
                }
                p->armed = true;
                SetHot(p, ItemAt(*p, x, y));
            }
            return 0;
        // Moves outside the client area leave the highlight as it was. A move inside arms the
        // popup, so dragging from the opening press onto an item and releasing there chooses it.
        case WM_MOUSEMOVE:
            if (p) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                if (UiPointIn(rc, x, y)) {
                    p->armed = true;
                    SetHot(p, ItemAt(*p, x, y));
                }
            }
            return 0;
        case WM_LBUTTONUP:
            // The release of the tap that opened the menu lands outside: it chooses nothing.
            if (p && p->armed) {
                int at = ItemAt(*p, x, y);
                // A release on a separator, a greyed row or outside the items leaves the popup
                // open.
                if (at >= 0) Choose(p, at);
            }
            return 0;
        // Losing the capture to anything else dismisses the popup.
        case WM_CAPTURECHANGED:
            if (p) Finish(p, 0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterPopupClass() {
    WNDCLASSW wc{};
    // A later call finds the class by name and succeeds without registering it again.
    if (GetClassInfoW(nullptr, kClass, &wc)) return true;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
}

// Reports the open popup's rows only when asked for its own window, each row's rectangle moved to
// screen coordinates; the +1 drops the leading space from the flag words, and null is passed when
// there are none.
void DumpItems(HWND hwnd, DumpOut* out) {
    Popup* p = g_open;
    if (!p || p->hwnd != hwnd) return;
    for (size_t i = 0; i < p->rects.size(); ++i) {
        MenuItemInfo item;
        if (!MenuGetItem(p->menu, (int)i, &item)) break;
        // The shortcut text follows a tab, so the line stays readable.
        std::u16string text(item.text, (size_t)item.length);
        std::replace(text.begin(), text.end(), u'\x08', u'\t');
        RECT r = p->rects[i];
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        RECT screen{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
        std::string kind = "item id=" + std::to_string(item.id);
        std::string extra;
        if (item.flags & MF_CHECKED) extra += " checked";
        if (item.flags & MF_SEPARATOR) extra += " separator";
        if (item.flags & MF_GRAYED) extra += " disabled";
        DumpPart(out, kind.c_str(), text.c_str(), &screen, extra.empty() ? nullptr : extra.c_str() + 1);
    }
}

// Keys steer the popup whichever window they were meant for; mouse messages reach it
// alone (it holds the capture), and losing the capture dismisses it.
bool PopupFilter(ModalLoop* loop, MSG* m) {
    // The Popup that PopupMenuRun put in the loop.
    Popup* p = (Popup*)loop->data;
    if (m->message == WM_KEYDOWN) {
        switch ((int)m->wParam) {
            case VK_UP: Step(p, -1); break;
            case VK_DOWN: Step(p, +1); break;
            case VK_RETURN: Choose(p, p->hot); break;
            case VK_ESCAPE: Finish(p, 0); break;
        }
        // Keys without a case are swallowed too, so no key reaches another window while the popup
        // is open.
        return true;
    }
    if (m->message == WM_KEYUP || m->message == WM_CHAR) return true;
    if (m->message >= WM_MOUSEMOVE && m->message <= WM_LBUTTONDBLCLK && m->hwnd != p->hwnd) return true;
    TranslateMessage(m);
    DispatchMessageW(m);
    // If dispatching moved the capture anywhere else, the popup ends with 0.
    if (GetCapture() != p->hwnd) Finish(p, 0);
    return true;
}

}  // namespace

// Returns the chosen item's id, or 0 when the menu is empty, a popup is already open, registration
// or creation fails, or the popup is dismissed. (x, y) is the top-left corner, or the bottom-left
// corner with above.
UINT PopupMenuRun(HMENU menu, int x, int y, bool above, HWND owner) {
    int count = GetMenuItemCount(menu);
    if (count <= 0 || g_open || !RegisterPopupClass()) return 0;
    DumpAddHook(DumpItems);

    // Layout: the widest label and the widest shortcut text make the width.
    int labelWidth = 0, shortcutWidth = 0, height = 2;
    Popup p{nullptr, menu, owner, {}, -1, false, {}};
    for (int i = 0; i < count; ++i) {
        MenuItemInfo item;
        MenuGetItem(menu, i, &item);
        int label = LabelLength(item);
        labelWidth = std::max(labelWidth, UiTextWidth(item.text, label));
        if (label < item.length)
            shortcutWidth = std::max(shortcutWidth, UiTextWidth(item.text + label + 1, item.length - label - 1));
        int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        // The right edge is filled in once the width is known.
        p.rects.push_back(RECT{1, height - 1, 0, height - 1 + h});
        height += h;
    }
    // For example, labels up to 60 wide and shortcuts up to 40 wide give 2+22+60+24+40+10 = 158;
    // with no shortcuts the width is 2+22+60+10 = 94.
    int width = 2 + kCheckColumn + labelWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) + kRightPad;
    for (RECT& r : p.rects) r.right = width - 1;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (above) y -= height;
    // Keeps the popup wholly on the screen when it fits. With a screen 480 wide, width 158 and x
    // 400, x becomes 322; a popup wider than the screen gets x 0.
    x = std::max(0, std::min(x, sw - width));
    y = std::max(0, std::min(y, sh - height));

    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // WS_EX_NOACTIVATE leaves the activation and the focus with the owner's window; keys reach the
    // popup only through PopupFilter.
    p.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, u"", WS_POPUP, x, y, width, height, top,
                             nullptr, nullptr, nullptr);
    if (!p.hwnd) return 0;
    // Set after creation, so creation-time messages see no popup, and before showing, so the first
    // WM_PAINT draws the rows.
    g_open = &p;
    ShowWindow(p.hwnd, SW_SHOWNA);
    UpdateWindow(p.hwnd);
    SetCapture(p.hwnd);
    // The owner stays enabled: the popup takes the mouse and keys while it is open.
    p.loop = ModalLoop{p.hwnd, top, false, MSGF_MENU, PopupFilter, nullptr, 0, &p, false, 0, false};
    UINT result = (UINT)ModalLoopRun(&p.loop);
    // g_open is cleared before the window is destroyed, so messages sent during destruction do not
    // touch p. The capture is released only if still held, and the window destroyed only if it
    // still exists.
    g_open = nullptr;
    if (GetCapture() == p.hwnd) ReleaseCapture();
    if (IsWindow(p.hwnd)) DestroyWindow(p.hwnd);
    return result;
}
