#include "about/about.h"
#include "platform/window/dialog.h"

// The About dialog and the update check are not built yet.
INT_PTR ShowAboutDialog(HWND) { return IDOK; }
void CheckForUpdates(HWND) {}
