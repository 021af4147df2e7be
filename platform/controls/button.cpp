// The BUTTON control: push buttons (the default one framed in black), check boxes
// that check themselves (BS_AUTOCHECKBOX) or wait to be told (BS_CHECKBOX), and
// buttons the parent draws (BS_OWNERDRAW, through WM_DRAWITEM). A button is pressed
// by a tap (it captures the pointer and clicks only when released over it) or by
// Space; a click tells the parent BN_CLICKED.
#include <algorithm>
#include <new>

#include "platform/controls/control_class.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/look.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

// Pixel sizes: the check box's side, the gap between the box and its label, and how far the focus
// frame sits inside a push button's face.
enum : int { kCheckBox = 13, kCheckGap = 4, kFocusInset = 3 };

// The record is kept in the window's extra bytes; it is made zeroed at WM_NCCREATE and freed at
// WM_NCDESTROY.
struct Button {
    HWND hwnd;
    HFONT font;
    UINT check;     // BST_UNCHECKED or BST_CHECKED
    bool pushed;    // drawn pressed
    bool focus;
    bool tracking;  // a press of the pointer, until its release
    // Set only by a Space press that came while no tap was in progress; only then does the Space
    // release click.
    bool spaceDown;
    UINT action;    // what the next owner-drawn paint is for (ODA_*)
};

Button* Get(HWND hwnd) { return (Button*)ControlState(hwnd); }
// Keeps the low four style bits; for example, a style of 0x5001000B gives 0xB, BS_OWNERDRAW.
DWORD Type(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK; }
bool IsCheckBox(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Push buttons add whether they are the default; check boxes and owner-drawn buttons answer plain
// DLGC_BUTTON.
UINT DlgCodeOf(DWORD type) {
    switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    return DLGC_BUTTON;
}

// Only the last action before the paint is kept, because each call overwrites the one before;
// Paint then resets it to ODA_DRAWENTIRE.
void Redraw(Button* b, UINT action) {
    b->action = action;
    InvalidateRect(b->hwnd, nullptr, FALSE);
}

// The push button that shows as the default: the focused push button, else the
// BS_DEFPUSHBUTTON while no other push button has the focus.
bool ShowsDefault(const Button* b) {
    DWORD type = Type(b->hwnd);
    if (!IsPush(type)) return false;
    if (b->focus) return true;
    if (type != BS_DEFPUSHBUTTON) return false;
    HWND f = GetFocus();
    // A BS_DEFPUSHBUTTON gives up the frame only when the focus is on another push button under
    // the same parent; focus on an edit box in the same dialog leaves it framed.
    return !(f && GetParent(f) == GetParent(b->hwnd) && ControlIs(f, kButtonClass) && IsPush(Type(f)));
}

// The push buttons beside a push button repaint when the focus comes or goes, so the
// default frame follows it.
void RedrawPushSiblings(Button* b) {
    if (!IsPush(Type(b->hwnd))) return;
    HWND parent = GetParent(b->hwnd);
    // The walk covers every child of the parent, including this button, so the old and new default
    // frames both repaint.
    for (HWND k = parent ? GetWindow(parent, GW_CHILD) : nullptr; k; k = GetWindow(k, GW_HWNDNEXT))
        if (ControlIs(k, kButtonClass) && IsPush(Type(k))) InvalidateRect(k, nullptr, FALSE);
}

void Click(HWND hwnd) {
    Button* b = Get(hwnd);
    if (!b) return;
    // The auto check box toggles before BN_CLICKED is sent, so the parent's handler reads the new
    // check.
    if (Type(hwnd) == BS_AUTOCHECKBOX) {
        b->check = b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Redraw(b, ODA_DRAWENTIRE);
    }
    ControlNotify(hwnd, BN_CLICKED);
}

void SetPushed(Button* b, bool pushed) {
    // Setting the same state again causes no repaint and no ODA_SELECT.
    if (b->pushed == pushed) return;
    b->pushed = pushed;
    Redraw(b, ODA_SELECT);
}

void FocusFrame(HDC dc, RECT r) {
    // Every other pixel, as a dotted focus rectangle.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, kUiBlack);
        SetPixel(dc, x, r.bottom - 1, kUiBlack);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, kUiBlack);
        SetPixel(dc, r.right - 1, y, kUiBlack);
    }
}

// Labels longer than the buffer are cut short by GetWindowTextW when they are read for painting.
struct Label {
    WCHAR text[256];
    int n;
};

void ReadLabel(HWND hwnd, Label* l) { l->n = GetWindowTextW(hwnd, l->text, 256); }

void PaintPush(Button* b, HDC dc, RECT rc) {
    bool enabled = IsWindowEnabled(b->hwnd);
    RECT face = rc;
    // The black default frame takes the outer pixel ring, so the grey face shrinks by one pixel on
    // each side.
    if (ShowsDefault(b)) {
        UiFrame(dc, rc, kUiBlack);
        face = RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    }
    UiFill(dc, face, kUiGrey);
    UiEdge(dc, face, b->pushed);
    Label l;
    ReadLabel(b->hwnd, &l);
    RECT t = face;
    // While pressed, the label moves one pixel down and right, following the sunken edge.
    if (b->pushed) ++t.left, ++t.top, ++t.right, ++t.bottom;
    HGDIOBJ old = SelectObject(dc, b->font ? b->font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? kUiBlack : kUiDark);
    DrawTextW(dc, l.text, l.n, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    if (b->focus)
        FocusFrame(dc, RECT{face.left + kFocusInset, face.top + kFocusInset, face.right - kFocusInset,
                            face.bottom - kFocusInset});
}

void PaintCheckBox(Button* b, HDC dc, RECT rc) {
    bool enabled = IsWindowEnabled(b->hwnd);
    ControlEraseStatic(b->hwnd, dc, rc);
    // Centres the box vertically; a client 20 pixels high gives a top of (20 - 13) / 2 = 3.
    int top = rc.top + (rc.bottom - rc.top - kCheckBox) / 2;
    RECT box{rc.left, top, rc.left + kCheckBox, top + kCheckBox};
    UiFill(dc, box, b->pushed || !enabled ? kUiGrey : kUiLight);
    UiFrame(dc, box, enabled ? kUiBlack : kUiDark);
    if (b->check == BST_CHECKED) UiDrawCheck(dc, box, enabled ? kUiBlack : kUiDark);
    Label l;
    ReadLabel(b->hwnd, &l);
    RECT t{box.right + kCheckGap, rc.top, rc.right, rc.bottom};
    HGDIOBJ old = SelectObject(dc, b->font ? b->font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? kUiBlack : kUiDark);
    RECT measured = t;
    // DT_CALCRECT only measures, so the focus frame can hug the label's width rather than the
    // whole client.
    DrawTextW(dc, l.text, l.n, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    DrawTextW(dc, l.text, l.n, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    if (b->focus && l.n) {
        // h is the label's height, centred as DT_VCENTER centres it; the frame lies one pixel
        // outside the text and is clipped at the client's right edge.
        int h = measured.bottom - measured.top, y = rc.top + (rc.bottom - rc.top - h) / 2;
        FocusFrame(dc, RECT{t.left - 1, y - 1, std::min(measured.right + 1, rc.right), y + h + 1});
    }
}

// The parent draws: the client starts white, and the DC holds the button's font.
void PaintOwnerDrawn(Button* b, HDC dc, RECT rc) {
    FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HGDIOBJ old = SelectObject(dc, b->font ? b->font : GetStockObject(SYSTEM_FONT));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(b->hwnd);
    // A zero action counts as a full draw.
    dis.itemAction = b->action ? b->action : ODA_DRAWENTIRE;
    dis.itemState = (b->pushed ? (UINT)ODS_SELECTED : 0u) | (b->focus ? (UINT)ODS_FOCUS : 0u) |
                    (IsWindowEnabled(b->hwnd) ? 0u : (UINT)ODS_DISABLED);
    dis.hwndItem = b->hwnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    // The action is reset before the parent is called, so a repaint asked for inside its handler
    // draws everything.
    b->action = ODA_DRAWENTIRE;
    HWND self = b->hwnd, parent = GetParent(self);
    if (parent) SendMessageW(parent, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
    // The parent's handler may have destroyed the button, so the old font goes back only while the
    // window still exists.
    if (IsWindow(self)) SelectObject(dc, old);
}

void Paint(Button* b, HDC dc) {
    RECT rc;
    GetClientRect(b->hwnd, &rc);
    DWORD type = Type(b->hwnd);
    if (type == BS_OWNERDRAW) PaintOwnerDrawn(b, dc, rc);
    else if (IsCheckBox(type)) PaintCheckBox(b, dc, rc);
    else PaintPush(b, dc, rc);
    // The record is looked up again rather than used through b, so the reset is skipped when the
    // window no longer has one.
    if (Button* still = Get(b->hwnd)) still->action = ODA_DRAWENTIRE;
}

// A check box's line says `checked`; the push button showing as the default, `default`.
void DumpButton(HWND hwnd, DumpOut* out) {
    // The hook runs for every window in the dump, so anything that is not a button is passed over.
    if (!ControlIs(hwnd, kButtonClass)) return;
    const Button* b = Get(hwnd);
    if (!b) return;
    if (b->check == BST_CHECKED) DumpWindowFlag(out, "checked");
    if (ShowsDefault(b)) DumpWindowFlag(out, "default");
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Coordinates are signed 16-bit, so while the pointer is captured a position left of or above
    // the client comes out negative (0xFFFB is -5) and counts as outside.
    int x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Button* b = Get(hwnd);
    if (msg == WM_NCCREATE) {
        void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(Button));
        // Without memory the button answers FALSE and gets no record.
        if (!mem) return FALSE;
        b = new (mem) Button{};
        b->hwnd = hwnd;
        b->action = ODA_DRAWENTIRE;
        ControlSetState(hwnd, b);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Messages that come before the record exists or after it is freed go straight to the default
    // procedure.
    if (!b) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY:
            // The pointer is cleared before the memory is freed, so any later message finds no
            // record.
            ControlSetState(hwnd, nullptr);
            b->~Button();
            LocalFree(b);
            return 0;
        case WM_GETDLGCODE: return DlgCodeOf(Type(hwnd));
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                Paint(b, dc);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_SETFONT:
            b->font = (HFONT)wParam;
            if (LOWORD(lParam)) Redraw(b, ODA_DRAWENTIRE);
            return 0;
        case WM_GETFONT: return (LRESULT)b->font;
        case WM_SETTEXT: {
            // The default procedure stores the text first, so the repaint reads the new label.
            LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            Redraw(b, ODA_DRAWENTIRE);
            return r;
        }
        case WM_ENABLE: Redraw(b, ODA_DRAWENTIRE); return 0;
        case WM_SETFOCUS:
            b->focus = true;
            Redraw(b, ODA_FOCUS);
            RedrawPushSiblings(b);
            return 0;
        case WM_KILLFOCUS:
            b->focus = false;
            b->spaceDown = false;
            // Losing the focus cancels a Space press, but during a tap the pointer still decides
            // whether the button shows pressed.
            if (!b->tracking) b->pushed = false;
            Redraw(b, ODA_FOCUS);
            RedrawPushSiblings(b);
            return 0;
        case WM_LBUTTONDOWN:
            // Changing the focus runs other windows' handlers, which may destroy this button, so
            // its record is fetched again.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!(b = Get(hwnd))) return 0;
            b->tracking = true;
            SetCapture(hwnd);
            SetPushed(b, true);
            return 0;
        case WM_MOUSEMOVE:
            if (b->tracking) SetPushed(b, Inside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP: {
            if (!b->tracking) return 0;
            // tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that the release
            // brings does nothing; inside is measured before the capture goes.
            b->tracking = false;
            bool inside = Inside(hwnd, lParam);
            SetPushed(b, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (inside) Click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // When the capture is taken away during a tap, the press is cancelled without a click.
            if (b->tracking) {
                b->tracking = false;
                SetPushed(b, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !b->tracking) {
                b->spaceDown = true;
                SetPushed(b, true);
            }
            return 0;
        case WM_KEYUP:
            // A Space release clicks only after a press this button saw, so Space pressed
            // elsewhere and released here does nothing.
            if (wParam == VK_SPACE && b->spaceDown) {
                b->spaceDown = false;
                SetPushed(b, false);
                Click(hwnd);
            }
            return 0;
        case BM_GETCHECK: return IsCheckBox(Type(hwnd)) ? b->check : BST_UNCHECKED;
        case BM_SETCHECK:
            if (IsCheckBox(Type(hwnd))) {
                // Any value other than BST_CHECKED unchecks the box; for example, 2 counts as
                // unchecked.
                UINT check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
                if (check != b->check) {
                    b->check = check;
                    Redraw(b, ODA_DRAWENTIRE);
                }
            }
            return 0;
        case BM_GETSTATE:
            // A checked box that is pressed and has the focus answers 1 | 4 | 8 = 13.
            return (IsCheckBox(Type(hwnd)) ? b->check : 0u) | (b->pushed ? (UINT)BST_PUSHED : 0u) |
                   (b->focus ? (UINT)BST_FOCUS : 0u);
        // Changes only the pressed look; no click follows.
        case BM_SETSTATE: SetPushed(b, wParam != 0); return 0;
        case BM_CLICK:
            if (IsWindowEnabled(hwnd)) Click(hwnd);
            return 0;
        case BM_SETSTYLE: {
            DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
            // Only the type bits are replaced; a style of 0x50010001 with wParam 0 becomes
            // 0x50010000.
            SetWindowLongW(hwnd, GWL_STYLE, (LONG)((style & ~(DWORD)BS_TYPEMASK) | ((DWORD)wParam & BS_TYPEMASK)));
            if (LOWORD(lParam)) Redraw(b, ODA_DRAWENTIRE);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

// The class style is 0; the table in controls.cpp registers this descriptor.
const ControlClass kButtonClass = {u"BUTTON", ButtonProc, 0, DumpButton};
