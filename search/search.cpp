#include "search/search.h"
#include "platform/window/dialog.h"

// Search is not built yet: nothing is found and no dialog opens.
int SearchNext(HWND) { return 0; }
INT_PTR ShowSearchDialog(HWND) { return IDCANCEL; }
