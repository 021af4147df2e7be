// The calls the window manager makes into the shell: the shell draws and handles the
// non-client scroll bar and keeps the task bar's title up to date.
#pragma once

#include "platform/win_types.h"

// Called first by InputMouse with every mouse message from the backend (screen
// pixels). True when the shell took it: a press on a window's scroll bar, a thumb
// drag under way. The window manager then delivers nothing.
bool ShellInputMouse(UINT message, int x, int y);
// Called at the end of PaintNonClient: draws the window's scroll bar over its place.
void ShellPaintNonClient(HWND hwnd);
// Called when the active (foreground) window changed or a top-level window's title
// changed: the task bar redraws.
void ShellActiveChanged();
