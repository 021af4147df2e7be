// The dialog controls: STATIC, BUTTON, EDIT and LISTBOX, their styles, messages and
// notifications, with the Win32 names and values. Each control keeps its state with
// its window (freed at WM_NCDESTROY), takes WM_SETFONT / WM_GETFONT (the system font
// until told), paints itself whole (WM_ERASEBKGND does nothing), greys itself while
// disabled, and adds its state to the dump (dump.h). Notifications reach the parent
// as WM_COMMAND (LOWORD(wParam) the control's id, HIWORD the code, lParam the
// control).
#pragma once

#include "platform/win_types.h"
#include "platform/window/message.h"

// Registers the four classes (the layer does it at start, the dialog manager before
// each dialog); true when every class is there afterwards.
bool RegisterControlClasses();

// Class atoms of a dialog template's item.
enum : WORD { CTL_ATOM_BUTTON = 0x80, CTL_ATOM_EDIT = 0x81, CTL_ATOM_STATIC = 0x82, CTL_ATOM_LISTBOX = 0x83 };

// WM_CTLCOLORSTATIC goes to the parent before a STATIC or a check box paints (wParam
// its DC, lParam the control): the answer is a brush to fill the background with, or
// 0 for white; the parent may set the DC's text colour (black by default) meanwhile.

// ---- STATIC ------------------------------------------------------------------------
// SS_LEFT, SS_CENTER, SS_RIGHT: the window text, word-wrapped in the client area, with
// '&' underlining the next letter unless SS_NOPREFIX. SS_BITMAP: a bitmap at the
// top-left; the control takes the bitmap's size. A dialog template names the bitmap
// resource by the item's text ordinal (0xFFFF, id): the control loads it and deletes
// it with itself. STM_SETIMAGE (wParam IMAGE_BITMAP, lParam the bitmap, which stays
// the caller's) returns the bitmap set before by STM_SETIMAGE, or 0 (one the control
// loaded itself is deleted, never handed out); STM_GETIMAGE returns the bitmap shown.
// WM_GETDLGCODE: DLGC_STATIC (the dialog keys pass it over). Dump: a bitmap static
// adds `bitmap=WxH` (or `bitmap=none`).
enum : DWORD {
    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_RIGHT = 0x2,
    SS_BITMAP = 0xE,
    SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80,
    SS_NOTIFY = 0x100,
};
enum : UINT { STM_SETIMAGE = 0x0172, STM_GETIMAGE = 0x0173 };
enum : UINT { IMAGE_BITMAP = 0 };

// ---- BUTTON ------------------------------------------------------------------------
// BS_PUSHBUTTON and BS_DEFPUSHBUTTON: grey with light and dark edges, the label
// centred; the push button that has the focus (else the BS_DEFPUSHBUTTON) is framed
// in black as the one Return presses. BS_AUTOCHECKBOX: a box with a check mark and
// the label beside it; a click toggles it. BS_CHECKBOX: the same, checked only by
// BM_SETCHECK. BS_OWNERDRAW: the client is filled white and the parent gets
// WM_DRAWITEM (ODT_BUTTON; itemAction ODA_DRAWENTIRE, ODA_SELECT when pressed or
// released, ODA_FOCUS when the focus came or went; itemState ODS_SELECTED,
// ODS_FOCUS, ODS_DISABLED) with the button's font selected into the DC.
// A tap presses a button: it takes the focus and captures the pointer, shows pressed
// while the pointer is over it, and clicks when released over it. Space pressed and
// released while it has the focus clicks it too; BM_CLICK clicks an enabled button. A
// click toggles an auto check box, then sends BN_CLICKED.
// BM_GETCHECK / BM_SETCHECK (BST_CHECKED or BST_UNCHECKED; check boxes only),
// BM_GETSTATE (the check, BST_PUSHED, BST_FOCUS), BM_SETSTATE (wParam: pressed),
// BM_SETSTYLE (the type; LOWORD(lParam) redraws). WM_GETDLGCODE: DLGC_BUTTON, with
// DLGC_UNDEFPUSHBUTTON or DLGC_DEFPUSHBUTTON for push buttons (so Return in a dialog
// presses a focused push button, else the default). Dump: `checked` on a checked box,
// `default` on the push button framed as the default.
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF,
};
enum : UINT {
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_GETSTATE = 0x00F2,
    BM_SETSTATE = 0x00F3,
    BM_SETSTYLE = 0x00F4,
    BM_CLICK = 0x00F5,
};
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_PUSHED = 4, BST_FOCUS = 8 };
enum : UINT { BN_CLICKED = 0, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// ---- EDIT ----------------------------------------------------------------------------
// A single-line box that scrolls sideways under the caret (ES_AUTOHSCROLL), or a
// multi-line one (ES_MULTILINE) whose rows wrap at spaces (or inside a word too wide
// for a row), scrolled by ES_AUTOVSCROLL and the wheel; ES_READONLY takes no typing.
// Keys: characters, Backspace, Delete, Left, Right, Home, End (Up, Down, Page Up,
// Page Down in a multi-line box), with Shift extending the selection; Ctrl+C, Ctrl+X,
// Ctrl+V and Ctrl+A arrive as their control characters (WM_CHAR 3, 0x18, 0x16, 1) and
// copy, cut, paste and select all (the clipboard's CF_UNICODETEXT). A press places
// the caret, a drag selects. WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH, EM_GETSEL,
// EM_SETSEL (0, -1 selects all; -1 as the start drops the selection), EM_REPLACESEL,
// EM_LIMITTEXT (0: the most), EM_GETLIMITTEXT, EM_SETREADONLY, EM_GETLINECOUNT,
// EM_LINEINDEX, EM_GETFIRSTVISIBLELINE, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR.
// Notifications: EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE (a single-line box sends it for
// WM_SETTEXT too, a multi-line one does not), EN_MAXTEXT. WM_GETDLGCODE:
// DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL. Dump: ` sel=START,END` before
// ` focus`.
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
enum : UINT { WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303 };

// ---- LISTBOX -------------------------------------------------------------------------
// Text rows with one selection (navy, white text), sorted without regard to case
// (LBS_SORT: ASCII and Latin-1 letters; a new row after those equal to it) or kept in
// the order given. LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
// LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL (-1 clears the selection and answers
// LB_ERR), LB_GETTEXT, LB_GETTEXTLEN, LB_FINDSTRING and LB_SELECTSTRING (a prefix in
// any case, from the row after wParam, -1: from the top, wrapping round; an empty
// prefix matches the first row looked at), LB_GETTOPINDEX, LB_SETTOPINDEX. Keys: Up,
// Down, Page Up, Page Down, Home, End, and a typed character selects the next row
// beginning with it; taps and drags select, the wheel scrolls. Created with
// WS_VSCROLL it draws its own scroll bar inside its client area whenever the rows
// overflow (the style bit is taken off the window). Notifications: LBN_SELCHANGE for
// a change the user made (with LBS_NOTIFY), LBN_SETFOCUS and LBN_KILLFOCUS always.
// WM_GETDLGCODE: DLGC_WANTARROWS | DLGC_WANTCHARS. Dump parts: every row as
// `item "text"[ selected]`, then `scrollbar "" X,Y,W,H min=0 max=LAST_TOP pos=TOP`
// while the bar shows.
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
