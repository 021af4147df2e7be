// The shell set-up the full-screen dialogs share with the main window's placement.
#include "app/frame_services.h"
#include "platform/shell/shell.h"
#include "platform/window/window.h"

void InitDialogFrame(HWND dialog, DWORD flags) {
    SHINITDLGINFO info = {SHIDIM_FLAGS, dialog, flags | (g_fullScreen ? 0u : (DWORD)SHIDIF_DONEBUTTON)};
    SHInitDialog(&info);
    if (g_fullScreen) {
        RECT r;
        GetWindowRect(dialog, &r);
        MoveWindow(dialog, r.left, 0, r.right, r.bottom, FALSE);
    }
}
