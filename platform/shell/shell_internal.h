// The shell's own records and helpers, shared by its files (shell_*, toolbar*,
// commandbar*). Nothing outside platform/shell/ includes it.
#pragma once

#include "platform/win_types.h"
#include "platform/window/look.h"
#include "platform/window/menu_internal.h"

// ---- Start (shell_taskbar.cpp) ----
// Creates the task bar (again after PlatformShutdown destroyed it). Every shell entry
// point calls it.
void ShellInit();
// The task bar shows the current foreground window's title.
void ShellTaskBarRefresh();

// ---- The input panel (input_panel.cpp) ----
// Shows or hides the input-panel button at the right end of the menu bar (the panel
// itself stays as it is).
void InputPanelShowButton(bool show);

// ---- Bars (toolbar.cpp) ----
enum : int { kBarMenuBar = 0, kBarCommandBar = 1 };
// A bar window: a top-level window owned by `owner` (the menu bar) or a child of it
// (the command bar). Commands go to `owner`.
HWND ToolbarCreate(int kind, HWND owner, int x, int y, int width, int id);
// A dropdown button with its popup; `label` is copied.
bool ToolbarAddMenuButton(HWND bar, LPCWSTR label, UINT command, HMENU popup);
// The menu the bar destroys with itself (and CommandBar_GetMenu returns).
void ToolbarSetMenu(HWND bar, HMENU menu);
HMENU ToolbarGetMenu(HWND bar);
// The popup of the dropdown button with this command; null when there is none.
HMENU ToolbarSubMenu(HWND bar, UINT command);
// Adds images from a bitmap resource; the index of the first, or -1.
int ToolbarAddBitmap(HWND bar, HINSTANCE instance, UINT bitmapId, int count);
bool ToolbarAddClose(HWND bar);
bool ToolbarIsBar(HWND bar);
