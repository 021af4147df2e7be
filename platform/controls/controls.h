// The dialog controls: STATIC, BUTTON, EDIT and LISTBOX, their styles, messages and
// notifications. Each control keeps its state with its window.
#pragma once

#include "platform/win_types.h"

// Registers the four control classes (the layer does it once at start).
void RegisterControlClasses();
// Each class on its own ("EDIT", "LISTBOX"); true when the class is there afterwards
// (registered now or before). Each adds the dump hook that shows its state.
bool RegisterEditClass();
bool RegisterListBoxClass();

// Class atoms of a dialog template's item.
enum : WORD { CTL_ATOM_BUTTON = 0x80, CTL_ATOM_EDIT = 0x81, CTL_ATOM_STATIC = 0x82, CTL_ATOM_LISTBOX = 0x83 };

// STATIC
enum : DWORD { SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_BITMAP = 0xE, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100 };
enum : UINT { STM_SETIMAGE = 0x0172, STM_GETIMAGE = 0x0173 };
enum : UINT { IMAGE_BITMAP = 0 };

// BUTTON
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF,
};
enum : UINT { BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3, BM_CLICK = 0x00F5 };
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_PUSHED = 4, BST_FOCUS = 8 };
enum : UINT { BN_CLICKED = 0, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// EDIT
enum : DWORD {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_MULTILINE = 0x0004,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
    ES_WANTRETURN = 0x1000,
};
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,  // wParam row (-1: the caret's); its first character, or -1
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
    EM_GETFIRSTVISIBLELINE = 0x00CE,
    EM_SETREADONLY = 0x00CF,
    EM_GETLIMITTEXT = 0x00D5,
};
enum : UINT { EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_MAXTEXT = 0x0501 };
// An edit box answers WM_GETDLGCODE with DLGC_WANTCHARS | DLGC_WANTARROWS |
// DLGC_HASSETSEL. Its dump line carries " sel=START,END". A single-line box sends
// EN_CHANGE for WM_SETTEXT too, a multi-line one does not. Rows wrap at spaces (or
// inside a word too wide for a row) in a multi-line box; Ctrl+C, Ctrl+X, Ctrl+V and
// Ctrl+A arrive as their control characters (WM_CHAR 3, 0x18, 0x16, 1).
enum : UINT { WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303 };

// LISTBOX
enum : DWORD { LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_HASSTRINGS = 0x0040, LBS_NOINTEGRALHEIGHT = 0x0100 };
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_SELECTSTRING = 0x018C,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_SETTOPINDEX = 0x0197,
};
enum : int { LB_ERR = -1, LB_ERRSPACE = -2 };
enum : UINT { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };
// A list box answers WM_GETDLGCODE with DLGC_WANTARROWS | DLGC_WANTCHARS. LBS_SORT
// orders rows without regard to case (ASCII and Latin-1 letters), a new row after those
// equal to it. LB_FINDSTRING and LB_SELECTSTRING look for a prefix in any case from the
// row after wParam (-1: from the top), wrapping round; an empty prefix matches the first
// row looked at. LB_SETCURSEL with -1 clears the selection and answers LB_ERR; only
// changes the user makes send LBN_SELCHANGE (with LBS_NOTIFY). Created with WS_VSCROLL,
// it draws its own bar inside its client area when the rows overflow (the style bit is
// taken off the window, so the window keeps no bar column). Its dump parts: every row as
// `item "text"[ selected]`, then `scrollbar "" X,Y,W,H min=0 max=LAST_TOP pos=TOP`.
