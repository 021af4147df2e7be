// Message boxes. For now a box is not drawn: it returns its default button at once
// (or an answer a test queued) and is recorded in a log tests read. The interface is
// the Win32 one so the modal box with its own loop can take its place.
#pragma once

#include "platform/win_types.h"
#include "platform/window/dialog.h"

// Box types (the buttons), icons and the default button.
enum : UINT {
    MB_OK = 0x00000000,
    MB_OKCANCEL = 0x00000001,
    MB_YESNOCANCEL = 0x00000003,
    MB_YESNO = 0x00000004,
    MB_ICONHAND = 0x00000010,
    MB_ICONSTOP = 0x00000010,
    MB_ICONQUESTION = 0x00000020,
    MB_ICONEXCLAMATION = 0x00000030,
    MB_ICONASTERISK = 0x00000040,
    MB_SETFOREGROUND = 0x00010000,
    MB_TOPMOST = 0x00040000,
};
// Plain constants, so they combine with the MB_ values above without a warning.
constexpr UINT MB_DEFBUTTON1 = 0x00000000, MB_DEFBUTTON2 = 0x00000100, MB_DEFBUTTON3 = 0x00000200,
               MB_DEFMASK = 0x00000F00, MB_TYPEMASK = 0x0000000F, MB_RETRYCANCEL = 0x00000005,
               MB_ABORTRETRYIGNORE = 0x00000002;

// Returns the button pressed: IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT,
// IDIGNORE. The default button is the first of the type (MB_OK IDOK, MB_YESNOCANCEL
// IDYES, ...) unless MB_DEFBUTTON2/3 picks another.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

struct MessageBoxRecord {
    HWND owner;
    WCHAR text[512];    // cut at 511 units
    WCHAR caption[128];
    UINT type;
    int result;
};
// The boxes shown since the last MessageBoxClearLog, oldest first (at most 64 kept:
// the oldest are dropped). `count` gets how many.
const MessageBoxRecord* MessageBoxLog(int* count);
void MessageBoxClearLog();
// Test hook: the next box returns this button instead of its default (queued; up to 16).
void MessageBoxQueueAnswer(int button);
// Replaces how a box is shown; null restores the stand-in. The layer installs
// MessageBoxModal when a loop gets input (a script or a desktop window).
typedef int (*MessageBoxHandler)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
void MessageBoxSetHandler(MessageBoxHandler handler);
// The drawn box: a modal dialog built from a template at run time, with the text, an
// icon and a button for each answer. Return answers with the default button, Escape
// with Cancel (OK for a box with only OK); the orderly close with the answer that
// changes least (No where there is one).
int MessageBoxModal(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
