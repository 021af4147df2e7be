// Modal dialogs built from templates (resource type 5), and the calls a dialog
// procedure makes on its controls. Every modal thing runs the one modal loop.
#pragma once

#include "platform/win_types.h"
#include "platform/window/message.h"

// Dialog and message-box results: the command ids of the buttons.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The extra window bytes of a dialog class and the offsets in them.
enum : int { DLGWINDOWEXTRA = 32 };
enum : int { DWL_MSGRESULT = 0, DWL_USER = 8, DWLP_MSGRESULT = 0, DWLP_USER = 8 };

enum : DWORD {
    DS_SETFONT = 0x0040,
    DS_MODALFRAME = 0x0080,
    DS_CENTER = 0x0800,
};

enum : UINT {
    WM_NEXTDLGCTL = 0x0028,
    WM_DRAWITEM = 0x002B,
    WM_GETDLGCODE = 0x0087,
    DM_GETDEFID = WM_USER + 0,  // MAKELONG(id, DC_HASDEFID): the id Enter sends
    DM_SETDEFID = WM_USER + 1,
};
enum : WORD { DC_HASDEFID = 0x534B };

// The class of dialogs made from templates that name none: DefDlgProcW with
// DLGWINDOWEXTRA bytes and a white background. A template may name a class of its
// own registered the same way.
#define WC_DIALOG u"Dialog"

// WM_GETDLGCODE answers: which keys a control keeps for itself.
enum : UINT {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_HASSETSEL = 0x0008,
    DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020,
    DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100,
    DLGC_BUTTON = 0x2000,
};

enum : UINT { ODT_BUTTON = 4 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { ODS_SELECTED = 0x0001, ODS_DISABLED = 0x0004, ODS_FOCUS = 0x0010 };

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};

// Runs the dialog of template `name` (RT_DIALOG of `instance`) modally over `owner`'s
// top-level window (disabled meanwhile, still painting) with `proc`, in the one modal
// loop. Sizes are dialog units of the template's font (DS_SETFONT: its point size at
// 96 pixels per inch, the face through fontconfig; else the system font): x units of
// a quarter of the font's average letter width, y units of an eighth of its height.
// DS_CENTER centres the dialog on the work area; otherwise x, y are from the owner's
// client area. Controls are made by class (atoms 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC,
// 0x83 LISTBOX, or a name) and get WM_SETFONT with the dialog's font. WM_INITDIALOG
// gets the first WS_TABSTOP control as wParam and `init` as lParam; when it returns
// TRUE that control gets the focus (an edit box with its text selected). Keys go
// through IsDialogMessageW. The orderly close sends the dialog WM_COMMAND IDCANCEL
// (and ends it with IDCANCEL if it stays open). Returns the EndDialog result, or -1
// when the template is missing or malformed or the dialog or a control cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM init);
// The same from template bytes in memory (`size` of them).
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, DWORD size, HWND owner, DLGPROC proc,
                                LPARAM init);
// Ends the modal loop of `dialog` with `result` once its current message is handled:
// the owner is enabled again and the dialog hidden at once, so the activation goes
// back to the owner; the dialog is destroyed when its loop returns. The first result
// given counts. FALSE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of dialogs. It calls the dialog procedure first; TRUE from it
// means handled (the result is DWLP_MSGRESULT). Otherwise: WM_CLOSE posts WM_COMMAND
// IDCANCEL; WM_SETFONT / WM_GETFONT keep and give the dialog's font; WM_ACTIVATE
// keeps the focus control when the dialog goes inactive and gives it back when it
// comes back (the first tab stop the first time); DM_GETDEFID gives the
// BS_DEFPUSHBUTTON's id or IDOK; everything else goes to DefWindowProcW.
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog keys, for a message of `dialog` or one of its controls (asked
// WM_GETDLGCODE first, so a control keeps the keys it wants): Tab and Shift+Tab move
// between WS_TABSTOP controls, the arrows between the controls of a group, Return
// sends WM_COMMAND with the focused push button's id or DM_GETDEFID's, Escape
// WM_COMMAND IDCANCEL. Every other message of the dialog is translated and dispatched.
// TRUE when the message was the dialog's (handled either way); FALSE for another
// window's message.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

// GetDlgItem and GetDlgCtrlID are in window.h.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Copies at most max - 1 units and a NUL; returns the units copied (0 when no control).
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Dialog units of `dialog`'s font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The next (or previous) visible, enabled WS_TABSTOP control after `control`,
// wrapping; with a null control the first (or last). Null when there is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible, enabled control of `control`'s group (a group runs
// from a WS_GROUP control to the next), wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Layer additions -------------------------------------------------------------------
// The orderly close ends this dialog with `result` at once instead of sending it
// IDCANCEL, and a WM_QUIT taken in its loop gives it too (the message box: the answer
// that changes least).
void DialogSetCloseResult(HWND dialog, INT_PTR result);
