#include "fontdlg/font_dialog.h"

#include <cstdio>

#include "app/frame_services.h"
#include "fontdlg/font_face_list.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

const int32_t kSizes[] = {10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 52, 72};

// Sized to the screen, without the input panel or the menu bar.
constexpr DWORD kFrameFlags = SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_FULLSCREENNOMENUBAR;

// "%d" in UTF-16; room for any 32-bit number.
void SizeText(int32_t n, WCHAR (&out)[12]) {
    char digits[12];
    int length = snprintf(digits, sizeof digits, "%d", (int)n);
    for (int i = 0; i <= length; ++i) out[i] = (WCHAR)digits[i];
}

// The number a size entry spells. A stored size below 10 may be negative (a
// character height rather than a cell height), so its sign is read too.
int32_t SizeFromText(const WCHAR* text) {
    bool negative = text[0] == u'-';
    uint32_t n = 0;
    for (const WCHAR* p = text + negative; *p; ++p) n = n * 10 + (uint32_t)(*p - 48);
    return (int32_t)(negative ? 0u - n : n);
}

// The selected entry of a list, when one is selected and fits `size` units with its NUL.
bool SelectedText(HWND list, WCHAR* out, int size) {
    LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row < 0) return false;
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)row, 0);
    if (length < 0 || length >= size) return false;
    return SendMessageW(list, LB_GETTEXT, (WPARAM)row, (LPARAM)out) >= 0;
}

void DeletePreviewFont(HWND dialog) {
    if (!g_fontFaces.previewFont) return;
    // The box must not keep a handle that is going away.
    SendDlgItemMessageW(dialog, kFontPreviewId, WM_SETFONT, 0, FALSE);
    DeleteObject(g_fontFaces.previewFont);
    g_fontFaces.previewFont = nullptr;
}

void InitFontDialog(HWND dialog, FontSpec* spec) {
    HWND parent = GetParent(dialog);
    HDC dc = GetDC(parent);
    InitDialogFrame(dialog, kFrameFlags);
    // A dialog that went without ending (destroyed with its owner) left nothing behind.
    FreeFontFaceList(&g_fontFaces);
    ResetFontFaceList(&g_fontFaces);
    g_fontFaces.spec = spec;
    if (spec->alphabetBase == 0) spec->alphabetBase = 97;
    SetPreviewText(dialog, spec->alphabetBase);
    EnumFontFamiliesW(dc, nullptr, EnumFontFaceProc, (LPARAM)&g_fontFaces);
    ReleaseDC(parent, dc);

    HWND faces = GetDlgItem(dialog, kFontFaceListId);
    SendMessageW(faces, LB_RESETCONTENT, 0, 0);
    for (FontFaceNode* node = g_fontFaces.head; node; node = node->next)
        SendMessageW(faces, LB_ADDSTRING, 0, (LPARAM)node->face);
    SendMessageW(faces, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)spec->face);

    HWND sizes = GetDlgItem(dialog, kFontSizeListId);
    SendMessageW(sizes, LB_RESETCONTENT, 0, 0);
    WCHAR text[12];
    SizeText(spec->size, text);
    // A small stored size is offered first, so it can be kept.
    if (spec->size != 0 && spec->size < kSizes[0]) SendMessageW(sizes, LB_ADDSTRING, 0, (LPARAM)text);
    for (int32_t size : kSizes) {
        WCHAR entry[12];
        SizeText(size, entry);
        SendMessageW(sizes, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    if (spec->size != 0) SendMessageW(sizes, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)text);

    // The face list's focus notification draws the first preview.
    SetFocus(faces);
}

void LayoutFontDialog(HWND dialog, int width, int height) {
    int w = width - 14, h = height - 14;
    int d = 2 * w / 3, f = 2 * h / 3;
    MoveWindow(GetDlgItem(dialog, kFontFaceListId), 7, 7, d - 7, f - 7, TRUE);
    MoveWindow(GetDlgItem(dialog, kFontSizeListId), d + 7, 59, w - d, f - 59, TRUE);
    MoveWindow(GetDlgItem(dialog, kFontPreviewId), 7, f, w, h - f, TRUE);
}

}  // namespace

INT_PTR ShowFontDialog(HWND owner, FontSpec* font) {
    return DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(kFontDialogId), owner, FontDlgProc, (LPARAM)font);
}

void SetPreviewText(HWND dialog, int32_t base) {
    WCHAR text[27];
    for (uint32_t i = 0; i < 26; ++i) text[i] = (WCHAR)((uint32_t)base + i);
    text[26] = 0;
    SetDlgItemTextW(dialog, kFontPreviewId, text);
}

void UpdateFontChoice(HWND dialog, int apply) {
    LOGFONTW& preview = g_fontFaces.preview;
    SelectedText(GetDlgItem(dialog, kFontFaceListId), preview.lfFaceName, LF_FACESIZE);
    WCHAR size[8];
    if (SelectedText(GetDlgItem(dialog, kFontSizeListId), size, 8)) preview.lfHeight = SizeFromText(size);
    DeletePreviewFont(dialog);
    if (apply == kFontChoiceRefresh) {
        g_fontFaces.previewFont = CreateFontIndirectW(&preview);
        SendDlgItemMessageW(dialog, kFontPreviewId, WM_SETFONT, (WPARAM)g_fontFaces.previewFont, TRUE);
        return;
    }
    FontSpec* spec = g_fontFaces.spec;
    if (!spec) return;
    if (preview.lfHeight != 0) spec->size = preview.lfHeight;
    if (preview.lfFaceName[0]) {
        for (int i = 0; i < LF_FACESIZE; ++i) spec->face[i] = preview.lfFaceName[i];
        spec->face[LF_FACESIZE - 1] = 0;
    }
}

INT_PTR FontDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        InitFontDialog(dialog, (FontSpec*)lParam);
        return FALSE;
    case WM_SIZE:
        LayoutFontDialog(dialog, LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE && g_taskBarWindow) ShowWindow(g_taskBarWindow, SW_HIDE);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kFontFaceListId:
        case kFontSizeListId:
            UpdateFontChoice(dialog, kFontChoiceRefresh);
            return FALSE;
        case IDOK:
            UpdateFontChoice(dialog, kFontChoiceApply);
            FreeFontFaceList(&g_fontFaces);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            DeletePreviewFont(dialog);
            FreeFontFaceList(&g_fontFaces);
            EndDialog(dialog, 2);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DeletePreviewFont(dialog);
        // Also when the dialog goes without OK or Cancel (its owner destroyed).
        FreeFontFaceList(&g_fontFaces);
        return TRUE;
    }
    return FALSE;
}
