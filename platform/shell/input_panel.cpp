// The input panel for screens without a keyboard: a button at the right end of the
// menu bar (shown and hidden by SHFullScreen) that opens a soft keyboard above the
// menu bar. A tapped key types into whatever has the focus as the keyboard would:
// characters as WM_CHAR, Backspace and Enter as key presses, so a dialog takes Enter
// as IDOK. Neither window ever takes the activation or the focus.
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

const WCHAR kButtonClass[] = u"HHSipButton";
const WCHAR kPanelClass[] = u"HHSipPanel";

enum : int {
    kButtonWidth = 32,
    kRows = 5,
    kRowHeight = 22,
    kPad = 2,
    // Row 0 has 12 one-unit keys plus a two-unit Backspace, and row 2 has 11 keys plus a
    // three-unit Enter; each adds up to 14.
    kUnits = 14,  // each row is this many key widths across
};

enum KeyKind { kChar, kSpace, kBack, kEnter, kShift };

// plain and shifted are the characters typed with Shift off and on. row, unit and units place the
// key on the grid, in key widths.
struct Key {
    KeyKind kind;
    WCHAR plain, shifted;
    int row, unit, units;  // where it sits, in key widths
};

// Five rows, each 14 units across.
std::vector<Key> MakeLayout() {
    std::vector<Key> keys;
    auto row = [&keys](int r, int unit, const char16_t* plain, const char16_t* shifted) {
        // The plain and shifted strings must be the same length, since shifted is indexed by the
        // same i.
        for (int i = 0; plain[i]; ++i) keys.push_back(Key{kChar, plain[i], shifted[i], r, unit + i, 1});
    };
    row(0, 0, u"1234567890-=", u"!@#$%^&*()_+");
    keys.push_back(Key{kBack, 0, 0, 0, 12, 2});
    row(1, 0, u"qwertyuiop[]", u"QWERTYUIOP{}");
    keys.push_back(Key{kChar, u'\\', u'|', 1, 12, 2});
    row(2, 0, u"asdfghjkl;'", u"ASDFGHJKL:\"");
    keys.push_back(Key{kEnter, 0, 0, 2, 11, 3});
    keys.push_back(Key{kShift, 0, 0, 3, 0, 3});
    row(3, 3, u"zxcvbnm,./`", u"ZXCVBNM<>?~");
    // Space covers units 2 to 11, so the row-4 units outside it hold no key and KeyAt returns -1
    // there.
    keys.push_back(Key{kSpace, u' ', u' ', 4, 2, 10});
    return keys;
}

const std::vector<Key>& Layout() {
    // Built once, so the indices stored in Panel::pressed stay valid.
    static const std::vector<Key> keys = MakeLayout();
    return keys;
}

// The single shared state of the one button and the one panel.
struct Panel {
    HWND button;
    HWND panel;
    bool shift;
    int pressed;  // the key held down, -1 none
    // Recorded even when the flags neither open nor close the panel.
    DWORD sip;    // the flags of the last SipShowIM
};

Panel& PanelState() {
    static Panel p{nullptr, nullptr, false, -1, 0};
    return p;
}

// 5 × 22 + 2 × 2 = 114 pixels.
int PanelHeight() { return kRows * kRowHeight + 2 * kPad; }

RECT ButtonPlace() {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return RECT{w - kButtonWidth, h - kUiBarHeight, w, h};
}

RECT PanelPlace() {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // The panel's bottom edge sits on the top of the menu bar.
    int top = h - kUiBarHeight - PanelHeight();
    return RECT{0, top, w, top + PanelHeight()};
}

// A key's rectangle in the panel's client coordinates.
RECT KeyRect(const Key& k, int width) {
    int inner = width - 2 * kPad;
    // Edges come from cumulative units, so neighbouring keys share an edge and the rounding never
    // leaves gaps. At width 244, inner is 240: a key at unit 12 spans from 2 + 2880/14 = 207 to 2
    // + 3360/14 = 242.
    int left = kPad + k.unit * inner / kUnits, right = kPad + (k.unit + k.units) * inner / kUnits;
    int top = kPad + k.row * kRowHeight;
    return RECT{left, top, right, top + kRowHeight};
}

std::u16string KeyLabel(const Key& k) {
    switch (k.kind) {
        case kChar: return std::u16string(1, PanelState().shift ? k.shifted : k.plain);
        case kSpace: return u"space";
        case kBack: return u"Bksp";
        case kEnter: return u"Enter";
        case kShift: return u"Shift";
    }
    return u"";
}

int PanelWidth() {
    RECT rc{0, 0, 0, 0};
    GetClientRect(PanelState().panel, &rc);
    return rc.right;
}

int KeyAt(int x, int y) {
    const std::vector<Key>& keys = Layout();
    int width = PanelWidth();
    for (size_t i = 0; i < keys.size(); ++i)
        if (UiPointIn(KeyRect(keys[i], width), x, y)) return (int)i;
    return -1;
}

// Types the key into the focus window, through the queue as the keyboard would.
void Press(const Key& k) {
    switch (k.kind) {
        case kChar:
        case kSpace:
            InputChar(PanelState().shift ? k.shifted : k.plain);
            // Shift lasts for one character only. Backspace and Enter leave it on.
            if (PanelState().shift) {
                PanelState().shift = false;
                InvalidateRect(PanelState().panel, nullptr, FALSE);
            }
            return;
        case kBack:
        case kEnter: {
            int vk = k.kind == kBack ? VK_BACK : VK_RETURN;
            // A down and an up, as a real key sends them.
            InputKey(vk, true);
            InputKey(vk, false);
            return;
        }
        case kShift:
            PanelState().shift = !PanelState().shift;
            InvalidateRect(PanelState().panel, nullptr, FALSE);
            return;
    }
}

void PaintPanel(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    UiFill(dc, rc, kUiGrey);
    UiEdge(dc, rc, false);
    const std::vector<Key>& keys = Layout();
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        RECT r = KeyRect(k, rc.right);
        // Trimmed by one pixel because neighbouring keys share edges, which leaves a visible line
        // between them.
        r.right -= 1;
        r.bottom -= 1;
        bool down = (int)i == PanelState().pressed || (k.kind == kShift && PanelState().shift);
        UiFill(dc, r, down ? kUiBlack : kUiLight);
        UiFrame(dc, r, kUiDark);
        std::u16string label = KeyLabel(k);
        UiText(dc, label.c_str(), (int)label.size(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
               down ? kUiLight : kUiBlack);
    }
}

// A small keyboard: a frame with rows of dots.
void PaintButton(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool open = IsWindowVisible(PanelState().panel);
    UiFill(dc, rc, kUiGrey);
    UiEdge(dc, rc, open);
    // While the panel is open, the drawing moves one pixel down and right, so the button looks
    // pressed.
    int cx = rc.right / 2 + (open ? 1 : 0), cy = rc.bottom / 2 + (open ? 1 : 0);
    RECT board{cx - 10, cy - 6, cx + 10, cy + 6};
    UiFrame(dc, board, kUiBlack);
    for (int y = board.top + 3; y < board.bottom - 4; y += 3)
        for (int x = board.left + 3; x < board.right - 2; x += 3) UiFill(dc, RECT{x, y, x + 2, y + 2}, kUiBlack);
    UiFill(dc, RECT{board.left + 6, board.bottom - 3, board.right - 6, board.bottom - 2}, kUiBlack);
}

void ShowPanel(bool show);

LRESULT ShellWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // One window procedure serves both classes; the stored panel handle tells the panel from the
    // button.
    bool isPanel = hwnd == PanelState().panel;
    // The coordinates are signed, so a release to the left of or above the window still gives the
    // right point while the mouse is captured.
    int x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                if (isPanel) PaintPanel(hwnd, dc);
                else PaintButton(hwnd, dc);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            if (isPanel) {
                PanelState().pressed = KeyAt(x, y);
                if (PanelState().pressed < 0) return 0;
                // Capture makes sure the release arrives here even when it happens outside the
                // panel.
                SetCapture(hwnd);
                InvalidateRect(hwnd, nullptr, FALSE);
            } else {
                ShowPanel(!IsWindowVisible(PanelState().panel));
            }
            return 0;
        case WM_LBUTTONUP:
            if (isPanel && PanelState().pressed >= 0) {
                int was = PanelState().pressed;
                PanelState().pressed = -1;
                if (GetCapture() == hwnd) ReleaseCapture();
                InvalidateRect(hwnd, nullptr, FALSE);
                // The key types only when the release lands on the same key, so sliding off a key
                // cancels it.
                if (KeyAt(x, y) == was) Press(Layout()[(size_t)was]);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture cancels the press without typing.
            if (isPanel && PanelState().pressed >= 0) {
                PanelState().pressed = -1;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_SETTINGCHANGE: {
            // Both windows are placed from the screen metrics, so a settings change moves them to
            // the new size.
            RECT r = isPanel ? PanelPlace() : ButtonPlace();
            MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            return 0;
        }
        case WM_CLOSE: return 0;  // the shell's own: the orderly close passes it over
        case WM_NCDESTROY:
            // Clearing the stored handles makes the IsWindow checks fail, and the next show makes
            // a fresh window.
            if (hwnd == PanelState().panel) {
                PanelState().panel = nullptr;
                PanelState().pressed = -1;
                PanelState().shift = false;
            }
            if (hwnd == PanelState().button) PanelState().button = nullptr;
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The keys as parts, so scripts can find and tap them: `key "q" X,Y,W,H`, Shift
// `checked` while it is on.
void DumpKeys(HWND hwnd, DumpOut* out) {
    if (hwnd != PanelState().panel || !hwnd) return;
    POINT o{0, 0};
    // The client origin in screen coordinates is added to each key's rectangle.
    ClientToScreen(hwnd, &o);
    int width = PanelWidth();
    for (const Key& k : Layout()) {
        RECT r = KeyRect(k, width);
        RECT screen{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
        std::u16string label = KeyLabel(k);
        DumpPart(out, "key", label.c_str(), &screen, k.kind == kShift && PanelState().shift ? "checked" : nullptr);
    }
}

HWND Make(const WCHAR* cls, RECT r) {
    WNDCLASSW wc{};
    // The class is registered only the first time.
    if (!GetClassInfoW(nullptr, cls, &wc)) {
        wc.lpfnWndProc = ShellWindowProc;
        wc.lpszClassName = cls;
        if (!RegisterClassW(&wc)) return nullptr;
    }
    DumpAddHook(DumpKeys);
    // A topmost popup that is never activated, so the focus stays in the window being typed into.
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, cls, u"", WS_POPUP, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

void ShowPanel(bool show) {
    Panel& p = PanelState();
    // The panel is made on the first show; hiding never makes one.
    if (show && !IsWindow(p.panel)) p.panel = Make(kPanelClass, PanelPlace());
    if (!IsWindow(p.panel)) return;
    // Nothing to do when the panel already shows or hides as asked.
    if (show == (IsWindowVisible(p.panel) != FALSE)) return;
    if (!show) {
        p.shift = false;
        p.pressed = -1;
        if (GetCapture() == p.panel) ReleaseCapture();
    }
    ShowWindow(p.panel, show ? SW_SHOWNA : SW_HIDE);
    // Repaints the button so it shows whether the panel is open.
    if (IsWindow(p.button)) InvalidateRect(p.button, nullptr, FALSE);
}

}  // namespace

void InputPanelShowButton(bool show) {
    Panel& p = PanelState();
    // The button is made on the first show; hiding never makes one.
    if (show && !IsWindow(p.button)) p.button = Make(kButtonClass, ButtonPlace());
    if (IsWindow(p.button)) ShowWindow(p.button, show ? SW_SHOWNA : SW_HIDE);
}

BOOL SipShowIM(DWORD flags) {
    PanelState().sip = flags;
    // Only exactly SIPF_ON or SIPF_OFF changes the panel; any other value is only recorded.
    if (flags == SIPF_ON) ShowPanel(true);
    else if (flags == SIPF_OFF) ShowPanel(false);
    return TRUE;
}

DWORD ShellSipState() { return PanelState().sip; }

BOOL SHSipPreference(HWND hwnd, DWORD state) {
    if (!IsWindow(hwnd)) return FALSE;
    // SIP_UP opens the panel and SIP_FORCEDOWN closes it; any other state leaves it as it is.
    if (state == SIP_UP) ShowPanel(true);
    else if (state == SIP_FORCEDOWN) ShowPanel(false);
    return TRUE;
}
