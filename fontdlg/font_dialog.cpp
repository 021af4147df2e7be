#include "fontdlg/font_dialog.h"
#include "platform/window/dialog.h"

// The font dialog is not built yet: it ends as if cancelled.
INT_PTR ShowFontDialog(HWND, FontSpec*) { return IDCANCEL; }
