// The shell's menu bar, built from a menu-bar resource: RCDATA words (menu id, button
// count, then seven words a button: image, command, state, style, label string id,
// reserved, popup index in the menu) and the menu they name.
#include "platform/window/menu.h"
#include "platform/platform.h"
#include "platform/resource.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "platform/shell/ui_resources.h"
#include "platform/shell/commandbar.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {
// A button takes seven words of the resource; a popup index of kNoPopup marks a plain button
// rather than a dropdown.
enum : int { kWordsPerButton = 7, kNoPopup = 0xFFFF };

// Reads the i-th little-endian word, counting in words rather than bytes: bytes 0x34, 0x12 give
// 0x1234.
WORD WordAt(const BYTE* p, size_t i) { return (WORD)(p[2 * i] | p[2 * i + 1] << 8); }

// Only one of the two is destroyed, because after ToolbarSetMenu the bar owns the menu and
// destroys it with itself.
BOOL Fail(HWND bar, HMENU menu, const char* why) {
    if (bar) DestroyWindow(bar);
    else if (menu) DestroyMenu(menu);
    PlatformSetError(why);
    return FALSE;
}
}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    ShellInit();
    if (!info) return FALSE;
    // Cleared first so that every failure below leaves hwndMB null.
    info->hwndMB = nullptr;
    if (!IsWindow(info->hwndParent)) return Fail(nullptr, nullptr, "SHCreateMenuBar: no parent window");
    const BYTE* words = nullptr;
    size_t count = 0;
    HMENU menu = nullptr;
    // An empty bar reads no resource: count stays 0 and menu stays null, so the loop adds nothing.
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        HRSRC res = FindResourceW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId), MAKEINTRESOURCEW(RT_RCDATA));
        DWORD size = SizeofResource(info->hInstRes, res);
        words = (const BYTE*)LoadResource(info->hInstRes, res);
        if (!words || size < 4) return Fail(nullptr, nullptr, "SHCreateMenuBar: no menu-bar resource");
        count = WordAt(words, 1);
        // Each button needs 14 bytes after the 4-byte header: three buttons need 4 + 3 * 7 * 2 =
        // 46 bytes.
        if (size < 4 + count * kWordsPerButton * 2) return Fail(nullptr, nullptr, "SHCreateMenuBar: menu-bar resource too short");
        menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(WordAt(words, 0)));
        // A missing menu is tolerated only when there are no buttons to take popups from it.
        if (!menu && count) return Fail(nullptr, nullptr, "SHCreateMenuBar: no menu resource");
    }
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The bar spans the screen width and sits at its bottom edge, kUiBarHeight tall.
    HWND bar = ToolbarCreate(kBarMenuBar, info->hwndParent, 0, sh - kUiBarHeight, sw, 0);
    if (!bar) return Fail(nullptr, menu, "SHCreateMenuBar: cannot create the bar");
    // Handed over before any button, so a later Fail(bar, ...) also frees the menu.
    ToolbarSetMenu(bar, menu);
    for (size_t i = 0; i < count; ++i) {
        // Button i starts after the two header words, at word 2 + 7i (button 1 at word 9); word 5
        // is never read.
        const size_t at = 2 + i * kWordsPerButton;
        WORD image = WordAt(words, at), command = WordAt(words, at + 1), state = WordAt(words, at + 2),
             style = WordAt(words, at + 3), label = WordAt(words, at + 4), popup = WordAt(words, at + 6);
        if (popup != kNoPopup) {
            HMENU sub = GetSubMenu(menu, popup);
            if (!sub) return Fail(bar, nullptr, "SHCreateMenuBar: no such popup in the menu");
            WCHAR text[64];
            if (!LoadStringW(info->hInstRes, label, text, 64)) {
                // Without its string the button shows the popup's own text.
                MenuItemInfo item;
                MenuGetItem(menu, popup, &item);
                // Clamped to 63 so the terminator still fits in the 64-character buffer.
                int n = item.length < 63 ? item.length : 63;
                for (int k = 0; k < n; ++k) text[k] = item.text[k];
                text[n] = 0;
            }
            ToolbarAddMenuButton(bar, text, command, sub);
        } else {
            // The image word is sign-extended through int16_t, so 0xFFFF becomes -1.
            TBBUTTON b{(int)(int16_t)image, (int)command, (BYTE)state, (BYTE)style, 0, -1};
            SendMessageW(bar, TB_ADDBUTTONS, 1, (LPARAM)&b);
        }
    }
    if (info->nBmpId && info->cBmpImages > 0) ToolbarAddBitmap(bar, info->hInstRes, (UINT)info->nBmpId, info->cBmpImages);
    if (!(info->dwFlags & SHCMBF_HIDDEN)) ShowWindow(bar, SW_SHOWNA);
    info->hwndMB = bar;
    return TRUE;
}
