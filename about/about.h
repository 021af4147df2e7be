// The About dialog with its link to the home page, and the update check: the two ways
// out of the program to its web site. Nothing is downloaded here; the browser does it.
#pragma once

#include "platform/win_types.h"

struct DRAWITEMSTRUCT;

enum : int { kAboutDialogId = 103, kAboutLinkId = 1025 };

// The home page, also the web root the update URL starts with.
extern const WCHAR kHomePage[];

// Runs the About dialog (template 103) modally over `owner`; its result is not used.
INT_PTR ShowAboutDialog(HWND owner);
// WM_INITDIALOG makes the link font, WM_DRAWITEM draws the link, the link opens the
// home page and leaves the dialog open, OK or Cancel ends it and deletes the font.
INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The link button's font made bold (800) and underlined ("Tahoma" for an unnamed
// face, 10 points for a height of 0), given to the button, which is sized to its text
// plus SM_CXEDGE / SM_CYEDGE on each side. Null, with the button as it was, when
// there is no link button or the font cannot be made.
HFONT CreateLinkFont(HWND dialog);
// The control's text in blue, transparent, at SM_CXEDGE / 2 from the left, clipped to
// the item; the same in every state.
void DrawLinkButton(HWND dialog, int id, const DRAWITEMSTRUCT* item);

// Hands `url` to the shell to open, with no error interface; the outcome is not
// examined (a URL that cannot be opened fails silently).
void OpenUrl(HWND window, LPCWSTR url);
void OpenHomePage(HWND window);
// Opens web root + "/cgi-bin/upgrade?p=arm/" + the encoded product path + "&v=1.84c".
void CheckForUpdates(HWND window);
