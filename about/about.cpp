#include "about/about.h"

#include "app/frame_services.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell_execute.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

const WCHAR kHomePage[] = u"https://velmora.org";

namespace {

// The maker's key, a slash and the product: the names of the settings key.
const WCHAR kProductPath[] = u"Orlavex/Almarest-Velmora";
const WCHAR kUpdatePath[] = u"/cgi-bin/upgrade?p=arm/";
const WCHAR kVersionQuery[] = u"&v=1.84c";

enum : int { kUrlUnits = 200, kLinkTextUnits = 100, kLinkWeight = 800, kLinkPoints = 10 };

// Held while the About dialog is open.
HFONT g_linkFont;

// Copies `text` to url[*at...], leaving room for the NUL; false when it does not fit.
bool Append(WCHAR* url, int* at, const WCHAR* text) {
    for (; *text; ++text) {
        if (*at >= kUrlUnits - 1) return false;
        url[(*at)++] = *text;
    }
    return true;
}

bool IsKept(WCHAR c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'.' ||
           c == u'/';
}

// A query value: a space as "+", letters, digits, "." and "/" as they are, every other
// unit as "%" and at least two upper-case hex digits.
bool AppendEncoded(WCHAR* url, int* at, const WCHAR* text) {
    for (; *text; ++text) {
        WCHAR piece[8] = {};
        if (*text == u' ') {
            piece[0] = u'+';
        } else if (IsKept(*text)) {
            piece[0] = *text;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            int digits = *text > 0xFFF ? 4 : *text > 0xFF ? 3 : 2;
            piece[0] = u'%';
            for (int d = 0; d < digits; ++d) piece[1 + d] = (WCHAR)kHex[(*text >> (4 * (digits - 1 - d))) & 0xF];
        }
        if (!Append(url, at, piece)) return false;
    }
    return true;
}

// The button goes back to the dialog's font first, so it never holds a deleted one.
void DeleteLinkFont(HWND dialog) {
    if (!g_linkFont) return;
    if (HWND link = GetDlgItem(dialog, kAboutLinkId))
        SendMessageW(link, WM_SETFONT, (WPARAM)SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    DeleteObject(g_linkFont);
    g_linkFont = nullptr;
}

}  // namespace

INT_PTR ShowAboutDialog(HWND owner) {
    return DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(kAboutDialogId), owner, AboutDlgProc, 0);
}

INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_linkFont = CreateLinkFont(dialog);
        return FALSE;
    case WM_DRAWITEM:
        DrawLinkButton(dialog, (int)wParam, (const DRAWITEMSTRUCT*)lParam);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            DeleteLinkFont(dialog);
            return TRUE;
        case kAboutLinkId:
            OpenHomePage(GetDlgItem(dialog, kAboutLinkId));
            return FALSE;
        }
        return FALSE;
    case WM_DESTROY:
        // Ended some other way (its owner destroyed while it was open): the font still goes.
        DeleteLinkFont(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

HFONT CreateLinkFont(HWND dialog) {
    HWND link = GetDlgItem(dialog, kAboutLinkId);
    if (!link) return nullptr;
    HDC dc = GetDC(link);
    LOGFONTW lf = {};
    if (HGDIOBJ current = (HGDIOBJ)SendMessageW(link, WM_GETFONT, 0, 0)) GetObjectW(current, sizeof lf, &lf);
    lf.lfUnderline = 1;
    if (!lf.lfFaceName[0]) {
        const WCHAR tahoma[] = u"Tahoma";
        for (int i = 0; tahoma[i]; ++i) lf.lfFaceName[i] = tahoma[i];
    }
    if (lf.lfHeight == 0) lf.lfHeight = -(kLinkPoints * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
    lf.lfWeight = kLinkWeight;
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        ReleaseDC(link, dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR text[kLinkTextUnits] = {};
    int n = GetWindowTextW(link, text, kLinkTextUnits);
    SendMessageW(link, WM_SETFONT, (WPARAM)font, TRUE);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, n, &size);
    SetWindowPos(link, nullptr, 0, 0, size.cx + 2 * GetSystemMetrics(SM_CXEDGE),
                 size.cy + 2 * GetSystemMetrics(SM_CYEDGE), SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // Selected back out, so the font can be deleted when the dialog ends.
    SelectObject(dc, old);
    ReleaseDC(link, dc);
    return font;
}

void DrawLinkButton(HWND dialog, int id, const DRAWITEMSTRUCT* item) {
    WCHAR text[kLinkTextUnits] = {};
    int n = (int)GetDlgItemTextW(dialog, id, text, kLinkTextUnits);
    SetTextColor(item->hDC, RGB(0, 0, 255));
    SetBkMode(item->hDC, TRANSPARENT);
    SetBkColor(item->hDC, RGB(255, 255, 255));
    ExtTextOutW(item->hDC, GetSystemMetrics(SM_CXEDGE) / 2, 0, ETO_CLIPPED, &item->rcItem, text, (UINT)n, nullptr);
}

void OpenUrl(HWND window, LPCWSTR url) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = 60;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = window;
    info.lpVerb = u"Open";
    info.lpFile = url;
    info.nShow = 0;
    ShellExecuteExW(&info);
}

void OpenHomePage(HWND window) { OpenUrl(window, kHomePage); }

void CheckForUpdates(HWND window) {
    WCHAR url[kUrlUnits] = {};
    int at = 0;
    // The parts are constants that fit; a root too long for the buffer opens nothing
    // rather than a cut-off address.
    if (!Append(url, &at, kHomePage) || !Append(url, &at, kUpdatePath) || !AppendEncoded(url, &at, kProductPath) ||
        !Append(url, &at, kVersionQuery))
        return;
    OpenUrl(window, url);
}
