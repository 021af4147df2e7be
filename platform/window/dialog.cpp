// Stand-ins until the dialog manager lands: no dialog can be made.
#include "platform/window/dialog.h"

INT_PTR DialogBoxParamW(HINSTANCE, LPCWSTR, HWND, DLGPROC, LPARAM) { return -1; }
BOOL EndDialog(HWND, INT_PTR) { return FALSE; }
LRESULT SendDlgItemMessageW(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
BOOL SetDlgItemTextW(HWND, int, LPCWSTR) { return FALSE; }
UINT GetDlgItemTextW(HWND, int, LPWSTR text, int max) {
    if (text && max > 0) text[0] = 0;
    return 0;
}
BOOL CheckDlgButton(HWND, int, UINT) { return FALSE; }
UINT IsDlgButtonChecked(HWND, int) { return 0; }
BOOL MapDialogRect(HWND, RECT*) { return FALSE; }
HWND GetNextDlgTabItem(HWND, HWND, BOOL) { return nullptr; }
