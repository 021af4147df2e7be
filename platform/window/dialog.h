// Modal dialogs built from templates (resource type 5), and the calls a dialog
// procedure makes on its controls. Every modal thing runs the one modal loop.
#pragma once

#include "platform/win_types.h"

enum : DWORD {
    DS_SETFONT = 0x0040,
    DS_MODALFRAME = 0x0080,
    DS_CENTER = 0x0800,
};

enum : UINT {
    WM_NEXTDLGCTL = 0x0028,
    WM_DRAWITEM = 0x002B,
    WM_GETDLGCODE = 0x0087,
};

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

// Runs the dialog of template `name` modally over `owner` (disabled meanwhile, still
// painting) with `proc`; WM_INITDIALOG gets `init` as lParam. Returns the EndDialog
// result, or -1 when the template is missing or malformed or the dialog cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM init);
// Ends the modal loop of `dialog` with `result` once its current message is handled.
BOOL EndDialog(HWND dialog, INT_PTR result);

// GetDlgItem and GetDlgCtrlID are in window.h.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Copies at most max - 1 units and a NUL; returns the units copied (0 when no control).
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Dialog units of `dialog`'s font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The next (or previous) WS_TABSTOP control after `control`, wrapping.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
