// The dialog manager: dialogs made from templates, run in the one modal loop, with
// the default dialog procedure, the dialog keys and the calls on a dialog's controls.
#include "platform/window/dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "platform/resource.h"
#include "platform/window/dialog_template.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// Where in a dialog's DLGWINDOWEXTRA bytes its record is kept: after DWLP_MSGRESULT
// and DWLP_USER.
constexpr int kRecordOffset = 16;

struct DialogRec {
    DLGPROC proc;
    HFONT font;
    bool ownFont;     // made from the template: deleted with the dialog
    int baseX, baseY;  // pixels of 4 x units and of 8 y units
    HWND focus;       // the control that had the focus when the dialog went inactive
    int defId;        // 0: the BS_DEFPUSHBUTTON's id, else IDOK
    bool ended;
    INT_PTR result;
    bool hasCloseResult;
    INT_PTR closeResult;
    ModalLoop* loop;  // while it runs modally
};

// The record a dialog being made picks up at WM_NCCREATE (and clears this).
DialogRec* g_creating;

// The records of live dialogs: extra bytes of another window's own never pass for one.
std::vector<DialogRec*>& Live() {
    static std::vector<DialogRec*> live;
    return live;
}

DialogRec* DialogOf(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || w->extra.size() < kRecordOffset + sizeof(DialogRec*)) return nullptr;
    DialogRec* d;
    memcpy(&d, &w->extra[kRecordOffset], sizeof d);
    return std::find(Live().begin(), Live().end(), d) != Live().end() ? d : nullptr;
}

void SetRecord(HWND hwnd, DialogRec* d) {
    WindowRec* w = WindowLookup(hwnd);
    if (w && w->extra.size() >= kRecordOffset + sizeof d) memcpy(&w->extra[kRecordOffset], &d, sizeof d);
}

// a * b / c rounded half away from zero, as dialog units are converted.
int MulDiv(int a, int b, int c) {
    long long p = (long long)a * b;
    long long q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
    return (int)q;
}

void FreeRecord(DialogRec* d) {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), d), live.end());
    if (d->ownFont && d->font) DeleteObject(d->font);
    delete d;
}

bool EnsureDialogClass() {
    WNDCLASSW wc{};
    if (GetClassInfoW(nullptr, WC_DIALOG, &wc)) return true;
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    wc.lpszClassName = WC_DIALOG;
    return RegisterClassW(&wc) != 0;
}

// The dialog base units of a font (the system font when null): the average width of
// the 52 letters, and the height.
void BaseUnits(HFONT font, int* x, int* y) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(dc, kLetters, 52, &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *x = size.cx > 0 ? (size.cx / 26 + 1) / 2 : 1;
    *y = tm.tmHeight > 0 ? tm.tmHeight : 1;
}

LPCWSTR ControlClass(const DialogName& name) {
    if (!name.isOrdinal) return name.text.empty() ? nullptr : name.text.c_str();
    switch (name.ordinal) {
        case CTL_ATOM_BUTTON: return u"BUTTON";
        case CTL_ATOM_EDIT: return u"EDIT";
        case CTL_ATOM_STATIC: return u"STATIC";
        case CTL_ATOM_LISTBOX: return u"LISTBOX";
    }
    return nullptr;
}

UINT DlgCode(HWND control, MSG* msg) {
    return (UINT)SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, (LPARAM)msg);
}

// Focus to a control as the dialog keys move it: an edit box gets its text selected.
void FocusControl(HWND control) {
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// A control the dialog keys may move to: its own style says visible and enabled (the
// dialog itself may still be hidden, as during WM_INITDIALOG).
bool Usable(HWND hwnd) {
    DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

const std::vector<HWND>* Children(HWND dialog) {
    WindowRec* w = WindowLookup(dialog);
    return w ? &w->children : nullptr;
}

// The focus back into the dialog: the control it had, else the first tab stop, else
// the dialog itself.
void RestoreFocus(HWND hwnd, DialogRec* d) {
    HWND to = d->focus;
    if (!to || !IsChild(hwnd, to) || !Usable(to)) to = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (to) {
        if (GetFocus() != to) SetFocus(to);
    } else if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
}

void SaveFocus(HWND hwnd, DialogRec* d) {
    HWND f = GetFocus();
    if (f && IsChild(hwnd, f)) d->focus = f;
}

int DefaultId(HWND hwnd, DialogRec* d) {
    if (d && d->defId) return d->defId;
    if (const std::vector<HWND>* kids = Children(hwnd))
        for (HWND k : *kids) {
            DWORD style = (DWORD)GetWindowLongW(k, GWL_STYLE);
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && (DlgCode(k, nullptr) & DLGC_BUTTON))
                return GetDlgCtrlID(k);
        }
    return IDOK;
}

void SendCommand(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// ---- The modal run ----

bool DialogFilter(ModalLoop* loop, MSG* msg) { return IsDialogMessageW(loop->window, msg) != FALSE; }

void DialogCancel(ModalLoop* loop) {
    // The dialog may be gone already (its owner destroyed it): its loop just ends.
    DialogRec* d = DialogOf(loop->window);
    if (!d) return;
    if (d->hasCloseResult) EndDialog(loop->window, d->closeResult);
    else SendCommand(loop->window, IDCANCEL);
}

// Makes the dialog, hidden, with its controls, and sends WM_INITDIALOG. Null when a
// part cannot be made.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init) {
    RegisterControlClasses();
    if (!EnsureDialogClass()) return nullptr;
    DialogRec* d = new DialogRec{};
    if (t.style & DS_SETFONT) {
        LOGFONTW lf{};
        lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
        lf.lfWeight = FW_NORMAL;
        for (size_t i = 0; i < t.face.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = t.face[i];
        d->font = CreateFontIndirectW(&lf);
        d->ownFont = d->font != nullptr;
    }
    BaseUnits(d->font, &d->baseX, &d->baseY);

    RECT r{0, 0, MulDiv(t.cx, d->baseX, 4), MulDiv(t.cy, d->baseY, 8)};
    DWORD style = t.style & ~(DWORD)WS_VISIBLE;
    AdjustWindowRectEx(&r, style, FALSE, t.exStyle);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x, y;
    if (t.style & DS_CENTER) {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
        if (x < work.left) x = work.left;
        if (y < work.top) y = work.top;
    } else {
        POINT at{MulDiv(t.x, d->baseX, 4), MulDiv(t.y, d->baseY, 8)};
        if (owner) ClientToScreen(owner, &at);
        x = at.x;
        y = at.y;
    }
    LPCWSTR cls = t.className.isOrdinal || t.className.text.empty() ? WC_DIALOG : t.className.text.c_str();
    g_creating = d;
    HWND hwnd = CreateWindowExW(t.exStyle, cls, t.title.c_str(), style, x, y, width, height, owner, nullptr, instance,
                                nullptr);
    bool taken = g_creating == nullptr;  // else no DefDlgProcW took it: not a dialog class
    g_creating = nullptr;
    if (!hwnd || !taken) {
        if (hwnd) DestroyWindow(hwnd);
        if (!taken) FreeRecord(d);  // a window that took it freed it at WM_NCDESTROY
        PlatformSetError("DialogBox: the dialog window cannot be made");
        return nullptr;
    }
    if (d->font) SendMessageW(hwnd, WM_SETFONT, (WPARAM)d->font, FALSE);
    for (const DialogItemTemplate& it : t.items) {
        LPCWSTR itemClass = ControlClass(it.className);
        RECT c{it.x, it.y, it.x + it.cx, it.y + it.cy};
        MapDialogRect(hwnd, &c);
        LPCWSTR text = it.text.isOrdinal ? MAKEINTRESOURCEW(it.text.ordinal) : it.text.text.c_str();
        HWND control = itemClass ? CreateWindowExW(it.exStyle, itemClass, text, it.style | WS_CHILD, c.left, c.top,
                                                   c.right - c.left, c.bottom - c.top, hwnd,
                                                   (HMENU)(uintptr_t)it.id, instance, nullptr)
                                 : nullptr;
        if (!control) {
            DestroyWindow(hwnd);
            PlatformSetError("DialogBox: a control cannot be made");
            return nullptr;
        }
        if (d->font) SendMessageW(control, WM_SETFONT, (WPARAM)d->font, FALSE);
    }
    d->proc = proc;
    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)first, init) && IsWindow(hwnd)) {
        // The focus rule: the first tab stop, given when the dialog is activated.
        if ((first = GetNextDlgTabItem(hwnd, nullptr, FALSE))) {
            if (DlgCode(first, nullptr) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
            d->focus = first;
            if (GetActiveWindow() == hwnd) SetFocus(first);
        }
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

INT_PTR RunModal(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    ModalLoop loop{nullptr, top, true, MSGF_DIALOGBOX, DialogFilter, DialogCancel, IDCANCEL, nullptr, false, 0, false};
    // The owner is disabled before the dialog exists, so the focus never passes it.
    ModalLoopDisableOwner(&loop);
    HWND hwnd = CreateFromTemplate(instance, t, top, proc, init);
    DialogRec* d = hwnd ? DialogOf(hwnd) : nullptr;
    if (!d) {
        ModalLoopEnableOwner(&loop);
        return -1;
    }
    INT_PTR result;
    if (d->ended) {
        result = d->result;  // ended from WM_INITDIALOG: never shown
    } else {
        loop.window = hwnd;
        loop.data = d;
        if (d->hasCloseResult) loop.cancelResult = d->closeResult;
        d->loop = &loop;
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        result = ModalLoopRun(&loop);
        if ((d = DialogOf(hwnd))) d->loop = nullptr;
    }
    ModalLoopEnableOwner(&loop);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return result;
}

}  // namespace

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, DWORD size, HWND owner, DLGPROC proc,
                                LPARAM init) {
    DialogTemplate t;
    if (!DialogParseTemplate(dialogTemplate, size, &t)) {
        PlatformSetError("DialogBox: a missing or malformed template");
        return -1;
    }
    return RunModal(instance, t, owner, proc, init);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM init) {
    HRSRC res = FindResourceW(instance, name, MAKEINTRESOURCEW(RT_DIALOG));
    const void* bytes = LoadResource(instance, res);
    return DialogBoxIndirectParamW(instance, bytes, SizeofResource(instance, res), owner, proc, init);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogRec* d = DialogOf(dialog);
    if (!d) return FALSE;
    if (!d->ended) {
        d->ended = true;
        d->result = result;
    }
    if (d->loop) {
        ModalLoopEnableOwner(d->loop);
        ModalLoopEnd(d->loop, d->result);
    }
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void DialogSetCloseResult(HWND dialog, INT_PTR result) {
    DialogRec* d = DialogOf(dialog);
    if (!d) return;
    d->hasCloseResult = true;
    d->closeResult = result;
    if (d->loop) d->loop->cancelResult = result;
}

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogRec* d = DialogOf(hwnd);
    if (msg == WM_NCCREATE && !d && g_creating &&
        WindowLookup(hwnd)->extra.size() >= kRecordOffset + sizeof(DialogRec*)) {
        d = g_creating;
        g_creating = nullptr;
        Live().push_back(d);
        SetRecord(hwnd, d);
    }
    if (d && d->proc) {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = d->proc(hwnd, msg, wParam, lParam);
        if (!IsWindow(hwnd)) return handled;
        d = DialogOf(hwnd);
        if (handled) {
            switch (msg) {
                // These answer with the procedure's own result.
                case WM_INITDIALOG:
                case WM_CTLCOLORSTATIC: return handled;
            }
            return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
        }
    }
    switch (msg) {
        case WM_INITDIALOG: return FALSE;
        case WM_CLOSE:
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(hwnd, IDCANCEL));
            return 0;
        case WM_SETFONT:
            if (d) d->font = (HFONT)wParam;
            if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return d ? (LRESULT)d->font : 0;
        case WM_ACTIVATE:
            if (!d) break;
            if (LOWORD(wParam) == WA_INACTIVE) SaveFocus(hwnd, d);
            else RestoreFocus(hwnd, d);
            return 0;
        case WM_SETFOCUS:
            if (d && GetFocus() == hwnd && GetNextDlgTabItem(hwnd, nullptr, FALSE)) RestoreFocus(hwnd, d);
            return 0;
        case WM_SHOWWINDOW:
            if (d && !wParam) SaveFocus(hwnd, d);
            break;
        case WM_NEXTDLGCTL: {
            HWND to = lParam ? (HWND)wParam : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
            if (to && IsChild(hwnd, to)) FocusControl(to);
            return 0;
        }
        case DM_GETDEFID: return MAKELONG(DefaultId(hwnd, d), DC_HASDEFID);
        case DM_SETDEFID:
            if (d) d->defId = (int)wParam;
            return TRUE;
        case WM_NCDESTROY:
            if (d) {
                // Destroyed while its loop runs (with its owner): the loop ends with
                // the cancel result and no longer knows the record.
                if (d->loop) {
                    d->loop->data = nullptr;
                    ModalLoopEnd(d->loop, d->loop->cancelResult);
                }
                SetRecord(hwnd, nullptr);
                FreeRecord(d);
            }
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        HWND control = focus && IsChild(dialog, focus) ? focus : nullptr;
        UINT code = control ? DlgCode(control, msg) : 0;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (code & DLGC_WANTALLKEYS ? 0 : (int)msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                if (HWND next = GetNextDlgTabItem(dialog, control, shift)) {
                    FocusControl(next);
                    return TRUE;
                }
                break;
            case VK_RETURN: {
                int id = control && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                             ? GetDlgCtrlID(control)
                             : (int)LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
                SendCommand(dialog, id);
                return TRUE;
            }
            case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (!control || (code & DLGC_WANTARROWS)) break;
                if (HWND next = GetNextDlgGroupItem(dialog, control, msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
                    if (next != control) FocusControl(next);
                    return TRUE;
                }
                break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids || kids->empty()) return nullptr;
    const std::vector<HWND> list = *kids;
    int n = (int)list.size(), at = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == control) at = i;
    int step = previous ? -1 : 1;
    if (at < 0) at = previous ? 0 : n - 1;  // so the first step lands on the first (or last)
    for (int k = 1; k <= n; ++k) {
        HWND h = list[(at + step * k + 2 * n) % n];
        if ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) return h;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids || !control) return nullptr;
    const std::vector<HWND> list = *kids;
    int n = (int)list.size(), at = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == control) at = i;
    if (at < 0) return nullptr;
    auto group = [](HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_GROUP) != 0; };
    int first = at;
    while (first > 0 && !group(list[first])) --first;
    int end = at + 1;
    while (end < n && !group(list[end])) ++end;
    int size = end - first;
    for (int k = 1; k <= size; ++k) {
        int i = first + ((at - first) + (previous ? -k : k) + 2 * size) % size;
        HWND h = list[i];
        if (Usable(h) && !(DlgCode(h, nullptr) & DLGC_STATIC)) return h;
    }
    return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max) {
    if (text && max > 0) text[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? (UINT)GetWindowTextW(control, text, max) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return (UINT)SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0); }

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogRec* d = DialogOf(dialog);
    if (!d || !rect) return FALSE;
    rect->left = MulDiv(rect->left, d->baseX, 4);
    rect->right = MulDiv(rect->right, d->baseX, 4);
    rect->top = MulDiv(rect->top, d->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, d->baseY, 8);
    return TRUE;
}
