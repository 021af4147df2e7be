// The STATIC control: a text, left-aligned, centred or right-aligned and word-wrapped
// ('&' marks an underlined letter unless SS_NOPREFIX), or a bitmap (SS_BITMAP) from
// STM_SETIMAGE or from the resource a dialog template names by its ordinal.
#include <cstdio>
#include <new>

#include "platform/controls/control_class.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/resource.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

const COLORREF kGreyText = RGB(128, 128, 128);

struct Static {
    HWND hwnd;
    HFONT font;
    HBITMAP image;
    bool ownImage;  // loaded from the template's resource: deleted with the control
};

Static* Get(HWND hwnd) { return (Static*)ControlState(hwnd); }
DWORD Style(const Static* s) { return (DWORD)GetWindowLongW(s->hwnd, GWL_STYLE); }
bool IsBitmap(const Static* s) { return (Style(s) & SS_TYPEMASK) == SS_BITMAP; }

void DropImage(Static* s) {
    if (s->ownImage && s->image) DeleteObject(s->image);
    s->image = nullptr;
    s->ownImage = false;
}

// A bitmap static takes the size of its bitmap, at the same place.
void SetImage(Static* s, HBITMAP image, bool own) {
    DropImage(s);
    s->image = image;
    s->ownImage = own && image;
    BITMAP bm{};
    if (image && GetObjectW(image, sizeof bm, &bm))
        SetWindowPos(s->hwnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

HBITMAP LoadTemplateBitmap(HINSTANCE instance, LPCWSTR name) {
    HRSRC res = FindResourceW(instance, name, MAKEINTRESOURCEW(RT_BITMAP));
    return GdiBitmapFromImage(LoadResource(instance, res), SizeofResource(instance, res));
}

void PaintBitmap(Static* s, HDC dc) {
    if (!s->image) return;
    BITMAP bm{};
    GetObjectW(s->image, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, s->image);
    // A monochrome bitmap: black where its bits are 0, white where 1.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    if (old) SelectObject(mem, old);
    DeleteDC(mem);
}

void PaintText(Static* s, HDC dc, RECT rc) {
    int n = GetWindowTextLengthW(s->hwnd);
    WCHAR stackText[256];
    WCHAR* text = n < 256 ? stackText : (WCHAR*)LocalAlloc(LMEM_FIXED, (size_t)(n + 1) * sizeof(WCHAR));
    if (!text) return;
    GetWindowTextW(s->hwnd, text, n + 1);
    DWORD style = Style(s);
    UINT format = DT_WORDBREAK;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format |= DT_CENTER; break;
        case SS_RIGHT: format |= DT_RIGHT; break;
        default: format |= DT_LEFT; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(s->hwnd)) SetTextColor(dc, kGreyText);
    DrawTextW(dc, text, n, &rc, format);
    if (old) SelectObject(dc, old);
    if (text != stackText) LocalFree(text);
}

void Paint(Static* s, HDC dc) {
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    ControlEraseStatic(s->hwnd, dc, rc);
    if (IsBitmap(s)) PaintBitmap(s, dc);
    else PaintText(s, dc, rc);
}

// A bitmap static says which bitmap it shows: `bitmap=WxH`, or `bitmap=none`.
void DumpStatic(HWND hwnd, DumpOut* out) {
    if (!ControlIs(hwnd, kStaticClass)) return;
    const Static* s = Get(hwnd);
    if (!s || !IsBitmap(s)) return;
    BITMAP bm{};
    char flag[48] = "bitmap=none";
    if (s->image && GetObjectW(s->image, sizeof bm, &bm))
        snprintf(flag, sizeof flag, "bitmap=%ldx%ld", (long)bm.bmWidth, (long)bm.bmHeight);
    DumpWindowFlag(out, flag);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Static* s = Get(hwnd);
    if (msg == WM_NCCREATE) {
        void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(Static));
        if (!mem) return FALSE;
        s = new (mem) Static{};
        s->hwnd = hwnd;
        ControlSetState(hwnd, s);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE: {
            // A template's bitmap static names its bitmap resource by ordinal.
            const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lParam;
            if (IsBitmap(s) && cs && cs->lpszName && IS_INTRESOURCE(cs->lpszName))
                SetImage(s, LoadTemplateBitmap(cs->hInstance, cs->lpszName), true);
            return 0;
        }
        case WM_NCDESTROY:
            ControlSetState(hwnd, nullptr);
            DropImage(s);
            s->~Static();
            LocalFree(s);
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                Paint(s, dc);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_SETFONT:
            s->font = (HFONT)wParam;
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return (LRESULT)s->font;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? (LRESULT)s->image : 0;
        case STM_SETIMAGE: {
            if (wParam != IMAGE_BITMAP || !IsBitmap(s)) return 0;
            // The caller keeps what it gives and gets back what it gave before; a bitmap
            // the control loaded itself is deleted here, never handed out.
            HBITMAP previous = s->ownImage ? nullptr : s->image;
            SetImage(s, (HBITMAP)lParam, false);
            return (LRESULT)previous;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

const ControlClass kStaticClass = {u"STATIC", StaticProc, 0, DumpStatic};
