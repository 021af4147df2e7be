// Menus as the window manager keeps them, for the popup menus and the shell's bars.
#pragma once

#include "platform/win_types.h"

struct MenuItemInfo {
    UINT id;
    UINT flags;  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP
    LPCWSTR text;  // label, 0x08, shortcut text
    int length;
    HMENU popup;
};
// Null for a stale or foreign handle.
bool MenuIsValid(HMENU menu);
// The item at a position; false past the end.
bool MenuGetItem(HMENU menu, int position, MenuItemInfo* out);
// Parses a menu template (the bytes of an RT_MENU resource); null when malformed.
HMENU MenuFromTemplate(const void* data, DWORD size);

// ---- Popup menus (popup_menu.cpp) ----
// Runs `menu` as a popup at screen x, y (its bottom at y when `above`), kept on the
// screen; the chosen command, or 0 when dismissed. `owner` is disabled for nothing:
// the popup takes the mouse and keys while it is open.
UINT PopupMenuRun(HMENU menu, int x, int y, bool above, HWND owner);
