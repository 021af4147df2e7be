// The drawn message box: a dialog built from a template at run time and run by
// DialogBoxIndirectParamW in the one modal loop. Its caption holds the title; the
// text (a STATIC) is word-wrapped beside the icon (a bitmap STATIC); a BUTTON stands
// for each answer. Return answers with the focused button (the default one at first),
// Escape with Cancel (OK for a box with only OK), Left, Right and Tab move between the
// buttons; the orderly close, a WM_QUIT or the owner going away answer with what
// changes least.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dialog.h"
#include "platform/window/dialog_template.h"
#include "platform/window/dump.h"
#include "platform/window/look.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace {

enum : int {
    kWidth = 320,
    kMargin = 12,
    kIcon = 32,
    kButtonWidth = 64,
    kButtonHeight = 24,
    kButtonGap = 8,
    kTextId = 0xFFFF,
    kIconId = 20,
    kPointSize = 10,  // 13 pixels: the interface font
};
const WCHAR kClass[] = u"HHMsgBox";
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;

struct Box {
    UINT type;
    std::vector<int> buttons;  // the answers, left to right
    int def;                   // index of the default button
};

void Buttons(UINT type, std::vector<int>* out) {
    static const int kinds[][3] = {
        {IDOK, 0, 0},          {IDOK, IDCANCEL, 0},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},   {IDRETRY, IDCANCEL, 0},
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    for (int id : kinds[kind])
        if (id) out->push_back(id);
}

const WCHAR* Label(int id) {
    static const WCHAR* const labels[] = {u"", u"OK", u"Cancel", u"Abort", u"Retry", u"Ignore", u"Yes", u"No"};
    return id >= 1 && id <= 7 ? labels[id] : u"";
}

// The answer of Escape, or 0 when the box has no way to cancel.
int EscapeAnswer(const Box& b) {
    for (int id : b.buttons)
        if (id == IDCANCEL) return IDCANCEL;
    return b.buttons.size() == 1 ? b.buttons[0] : 0;
}

// The orderly close must end the box whatever its buttons, with the answer that
// changes least: No where there is one (a Cancel may mean more than "leave it", as in
// "remove and don't ask again"), else Escape's answer, else the last button.
int CloseAnswer(const Box& b) {
    for (int id : b.buttons)
        if (id == IDNO) return IDNO;
    int e = EscapeAnswer(b);
    return e ? e : b.buttons.back();
}

bool IsBox(HWND hwnd) {
    WCHAR name[16];
    int n = GetClassNameW(hwnd, name, 16);
    return n == 8 && std::u16string(name, 8) == kClass;
}

// ---- The icon, drawn into a bitmap the icon static shows ----

void Circle(HDC dc, int cx, int cy, int radius, COLORREF colour) {
    for (int dy = -radius; dy < radius; ++dy) {
        int half = 0;
        while ((half + 1) * (half + 1) + (dy + 0.5) * (dy + 0.5) <= radius * radius) ++half;
        UiFill(dc, RECT{cx - half, cy + dy, cx + half, cy + dy + 1}, colour);
    }
}

void DrawIcon(HDC dc, UINT icon) {
    RECT r{0, 0, kIcon, kIcon};
    UiFill(dc, r, kUiLight);
    if (icon == MB_ICONEXCLAMATION) {
        // A yellow triangle with a black outline and "!".
        for (int row = 0; row < 28; ++row) {
            int half = row / 2 + 1;
            UiFill(dc, RECT{16 - half, 2 + row, 16 + half, 3 + row}, kUiBlack);
            if (row > 1 && row < 27) UiFill(dc, RECT{17 - half, 2 + row, 15 + half, 3 + row}, 0x00FFFF);
        }
        UiText(dc, u"!", 1, RECT{0, 10, kIcon, kIcon}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kUiBlack, true);
    } else if (icon == MB_ICONSTOP) {
        Circle(dc, 16, 16, 15, 0x0000C0);
        UiDrawCross(dc, r, kUiLight);
    } else {
        Circle(dc, 16, 16, 15, 0xC00000);
        const WCHAR* mark = icon == MB_ICONQUESTION ? u"?" : u"i";
        UiText(dc, mark, 1, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kUiLight, true);
    }
}

// The type's icon (MB_ICON*), or 0 for a box without one.
UINT IconOf(UINT type) {
    UINT icon = type & 0xF0;
    bool known = icon == MB_ICONEXCLAMATION || icon == MB_ICONSTOP || icon == MB_ICONQUESTION || icon == MB_ICONASTERISK;
    return known ? icon : 0;
}

// A new bitmap of the type's icon, or null for a box without one.
HBITMAP MakeIcon(UINT type) {
    UINT icon = IconOf(type);
    if (!icon) return nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(mem, kIcon, kIcon) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        DrawIcon(mem, icon);
        SelectObject(mem, old);
    }
    if (mem) DeleteDC(mem);
    return bitmap;
}

// ---- The dialog ----

// Places the text beside the icon, the buttons centred under them, and the box in the
// middle of the work area.
void Layout(HWND dialog, bool icon) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongW(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongW(dialog, GWL_EXSTYLE));
    int width = std::min((int)kWidth, GetSystemMetrics(SM_CXSCREEN) - 2 * kMargin);
    int clientWidth = width - (frame.right - frame.left);
    int left = kMargin + (icon ? kIcon + kMargin : 0);
    HWND textItem = GetDlgItem(dialog, kTextId);
    int n = GetWindowTextLengthW(textItem);
    std::u16string text((size_t)n + 1, u'\0');
    GetWindowTextW(textItem, text.data(), n + 1);
    RECT measured{left, kMargin, clientWidth - kMargin, kMargin};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(dialog, WM_GETFONT, 0, 0));
    DrawTextW(dc, text.c_str(), n, &measured, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int textHeight = measured.bottom - measured.top;
    MoveWindow(textItem, left, kMargin, clientWidth - kMargin - left, textHeight, FALSE);
    if (HWND iconItem = GetDlgItem(dialog, kIconId)) MoveWindow(iconItem, kMargin, kMargin, kIcon, kIcon, FALSE);

    int y = kMargin + std::max(textHeight, icon ? (int)kIcon : 0) + kMargin;
    std::vector<HWND> buttons;
    for (HWND k = GetWindow(dialog, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
        if (GetDlgCtrlID(k) != kTextId && GetDlgCtrlID(k) != kIconId) buttons.push_back(k);
    int count = (int)buttons.size();
    int x = (clientWidth - (count * kButtonWidth + (count - 1) * kButtonGap)) / 2;
    for (HWND k : buttons) {
        MoveWindow(k, x, y, kButtonWidth, kButtonHeight, FALSE);
        x += kButtonWidth + kButtonGap;
    }
    int height = y + kButtonHeight + kMargin + (frame.bottom - frame.top);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Box* b = (const Box*)GetWindowLongPtrW(dialog, DWLP_USER);
    switch (msg) {
        case WM_INITDIALOG: {
            b = (const Box*)lParam;
            SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)b);
            DialogSetCloseResult(dialog, CloseAnswer(*b));
            HWND icon = GetDlgItem(dialog, kIconId);
            if (icon) SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)MakeIcon(b->type));
            Layout(dialog, icon != nullptr);
            SetFocus(GetDlgItem(dialog, b->buttons[(size_t)b->def]));
            return FALSE;
        }
        case WM_COMMAND: {
            if (!b) return FALSE;
            int id = LOWORD(wParam);
            // Escape (and the dialog's close) come as IDCANCEL, also to a box without it.
            if (id == IDCANCEL) id = EscapeAnswer(*b);
            if (std::find(b->buttons.begin(), b->buttons.end(), id) != b->buttons.end()) EndDialog(dialog, id);
            return TRUE;
        }
        case WM_DESTROY:
            // The icon's bitmap is the box's: the static hands it back.
            if (HWND icon = GetDlgItem(dialog, kIconId)) {
                HBITMAP bitmap = (HBITMAP)SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, 0);
                if (bitmap) DeleteObject(bitmap);
            }
            return FALSE;
    }
    return FALSE;
}

// The box's message, as a part of its line: `text "..."`.
void DumpBox(HWND hwnd, DumpOut* out) {
    if (!IsBox(hwnd)) return;
    HWND textItem = GetDlgItem(hwnd, kTextId);
    int n = GetWindowTextLengthW(textItem);
    std::u16string text((size_t)n + 1, u'\0');
    GetWindowTextW(textItem, text.data(), n + 1);
    DumpPart(out, "text", text.c_str(), nullptr, nullptr);
}

bool EnsureClass() {
    WNDCLASSW wc{};
    if (GetClassInfoW(nullptr, kClass, &wc)) return true;
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
}

DialogItemTemplate Item(DWORD style, WORD id, WORD atom, const std::u16string& text) {
    DialogItemTemplate it{};
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.id = id;
    it.className.isOrdinal = true;
    it.className.ordinal = atom;
    it.text.text = text;
    return it;
}

}  // namespace

int MessageBoxModal(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (!EnsureClass()) return 0;
    DumpAddHook(DumpBox);
    Box box{type, {}, 0};
    Buttons(type, &box.buttons);
    UINT def = (type & MB_DEFMASK) >> 8;
    box.def = def < box.buttons.size() ? (int)def : 0;

    DialogTemplate t{};
    t.style = kBoxStyle;
    t.className.text = kClass;
    t.title = caption ? caption : u"";
    t.pointSize = kPointSize;
    t.items.push_back(Item(SS_LEFT | SS_NOPREFIX | WS_GROUP, kTextId, CTL_ATOM_STATIC, text ? text : u""));
    if (IconOf(type)) t.items.push_back(Item(SS_BITMAP, kIconId, CTL_ATOM_STATIC, u""));
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        DWORD style = (DWORD)WS_TABSTOP | (DWORD)((int)i == box.def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                      (i == 0 ? (DWORD)WS_GROUP : 0u);
        t.items.push_back(Item(style, (WORD)box.buttons[i], CTL_ATOM_BUTTON, Label(box.buttons[i])));
    }
    std::vector<BYTE> bytes;
    if (!DialogWriteTemplate(t, &bytes)) return 0;
    HWND top = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    INT_PTR result = DialogBoxIndirectParamW(nullptr, bytes.data(), (DWORD)bytes.size(), top, BoxProc, (LPARAM)&box);
    return result < 0 ? 0 : (int)result;
}
