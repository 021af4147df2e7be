// The shell's URL opening: ShellExecuteEx with the verb "Open" hands an http:// or
// https:// URL to the desktop's opener, `xdg-open`, or the program named by the
// environment variable VELMORA_URL_OPENER. The opener is started with the argument
// vector [opener, URL] (never through a shell), is not waited for, and is reaped when
// it ends. Nothing is ever shown: a refused URL or a missing opener is a FALSE result,
// with PlatformLastError saying why.
#pragma once

#include "platform/win_types.h"

enum : DWORD { SEE_MASK_FLAG_NO_UI = 0x00000400 };

// hInstApp after the call: above 32 for success, else one of these.
enum : uintptr_t { SE_ERR_FNF = 2, SE_ERR_ACCESSDENIED = 5, SE_ERR_NOASSOC = 31, SE_OK = 33 };

struct SHELLEXECUTEINFOW {
    DWORD cbSize;  // sizeof, or 60: the record's size on the handheld
    DWORD fMask;   // SEE_MASK_FLAG_NO_UI is the only flag; errors are never shown anyway
    HWND hwnd;
    LPCWSTR lpVerb;  // "Open" (any letter case) or null
    LPCWSTR lpFile;  // the URL
    LPCWSTR lpParameters;  // ignored: nothing but the URL reaches the opener
    LPCWSTR lpDirectory;   // ignored
    int nShow;
    HINSTANCE hInstApp;  // out: SE_OK, or an SE_ERR_ value
    // The rest of the record is not used here.
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    void* hIcon;
    void* hProcess;
};

// TRUE when the opener was started. FALSE for a null or mis-sized record, another
// verb, a URL that is not http:// or https:// (scheme in any letter case), or an
// opener that cannot be started.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

// Openers started and not yet reaped (tests wait for 0).
int ShellOpenersRunning();
