// Stand-ins until the clipboard lands: it never opens.
#include "platform/window/clipboard.h"

BOOL OpenClipboard(HWND) { return FALSE; }
BOOL CloseClipboard() { return FALSE; }
BOOL EmptyClipboard() { return FALSE; }
void* GetClipboardData(UINT) { return nullptr; }
void* SetClipboardData(UINT, void*) { return nullptr; }
BOOL IsClipboardFormatAvailable(UINT) { return FALSE; }
