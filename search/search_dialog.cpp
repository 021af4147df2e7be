// The Search dialog: the string to look for and Match Case, and the first search.
#include "app/frame_services.h"
#include "platform/controls/controls.h"
#include "platform/cp1252.h"
#include "platform/heap.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "search/search.h"
#include "view/text_primitives.h"

namespace {

// Control IDs of the search string's edit box and the Match Case check box in the dialog's
// template.
enum : int { kEditId = 1013, kMatchCaseId = 1014 };
// One less than the search buffer, so the edit box's limit always leaves room for the terminating
// 0.
enum : int { kMostCharacters = kSearchStringSize - 1 };

// Ends the dialog, then takes the input panel and its button away again.
INT_PTR CloseSearchDialog(HWND dialog, INT_PTR result) {
    // Returns TRUE so the dialog procedure reports the command as handled; the input panel is
    // lowered and its button hidden only after EndDialog.
    EndDialog(dialog, result);
    SHSipPreference(g_app.mainWindow, SIP_FORCEDOWN);
    SipShowIM(SIPF_OFF);
    SHFullScreen(g_app.mainWindow, SHFS_HIDESIPBUTTON);
    return TRUE;
}

void InitSearchDialog(HWND dialog) {
    // A null from WidenText shows as an empty box; the wide copy is freed once the control holds
    // its own text.
    WCHAR* wide = WidenText(g_app.searchString, nullptr, kMostCharacters);
    SendDlgItemMessageW(dialog, kEditId, EM_LIMITTEXT, kMostCharacters, 0);
    SetDlgItemTextW(dialog, kEditId, wide ? wide : u"");
    LocalFree(wide);
    SendDlgItemMessageW(dialog, kMatchCaseId, BM_SETCHECK, (g_app.flags & kFlagMatchCase) ? BST_CHECKED : BST_UNCHECKED,
                        0);
}

INT_PTR OnSearchOk(HWND dialog) {
    // Match Case is stored before the string is read, so the choice sticks even when the string is
    // empty or nothing is found.
    if (SendDlgItemMessageW(dialog, kMatchCaseId, BM_GETCHECK, 0, 0) == BST_CHECKED)
        g_app.flags |= kFlagMatchCase;
    else
        g_app.flags &= ~(uint32_t)kFlagMatchCase;
    // Zero-filled, and copied up to and including the first 0; the store after the loop ends the
    // string even if no 0 was met.
    WCHAR typed[kSearchStringSize] = {};
    GetDlgItemTextW(dialog, kEditId, typed, kSearchStringSize);
    for (int i = 0; i < kSearchStringSize; ++i) {
        g_app.searchString[i] = (char)SearchByteOfUnit(typed[i]);
        if (!typed[i]) break;
    }
    g_app.searchString[kSearchStringSize - 1] = 0;
    // An empty string closes as OK without searching.
    if (!g_app.searchString[0]) return CloseSearchDialog(dialog, IDOK);
    if (SearchNext(dialog)) return CloseSearchDialog(dialog, IDOK);
    // Nothing found ("Not Found!" has been shown): ready for another attempt.
    SendDlgItemMessageW(dialog, kEditId, EM_SETSEL, 0, -1);
    return TRUE;
}

}  // namespace

// A unit with no code page 1252 byte keeps its low byte, except that a low byte of 0, as in
// 0x0100, becomes 0x1A so it cannot end the search string early.
BYTE SearchByteOfUnit(WCHAR unit) {
    int b = Cp1252ByteOf(unit);
    if (b >= 0) return (BYTE)b;
    if (unit > 0xFF && (unit & 0xFF) == 0) return 0x1A;
    return (BYTE)(unit & 0xFF);
}

INT_PTR SearchDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        InitSearchDialog(dialog);
        return TRUE;
    case WM_ACTIVATE:
        // Deactivation is ignored; returning FALSE lets default activation run, and the task bar
        // is hidden on WA_ACTIVE but not on a click activation.
        if (LOWORD(wParam) == WA_INACTIVE) return FALSE;
        if (g_allowSipInHebrewSearch) SHFullScreen(g_app.mainWindow, SHFS_SHOWSIPBUTTON);
        if (LOWORD(wParam) == WA_ACTIVE && g_taskBarWindow) ShowWindow(g_taskBarWindow, SW_HIDE);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: return OnSearchOk(dialog);
        case IDCANCEL: return CloseSearchDialog(dialog, IDCANCEL);
        default: return FALSE;
        }
    default:
        return FALSE;
    }
}
