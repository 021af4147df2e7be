// The "Choose Section" dialog: the outline fills its client area; taps choose a lesson
// or open and close a section; keys, the scroll bar and the wheel scroll.
#include "outline/choose_section.h"

#include <cstring>
#include <string>

#include "app/frame_services.h"
#include "bookmarks/bookmarks.h"
#include "content/content_resource.h"
#include "content/index_records.h"
#include "outline/outline_expand.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"

SectionDialogState g_sectionDialog;

namespace {

enum : WORD { kChooseSectionDialogId = 118 };
enum : int { kInitialRows = 100, kWheelRows = 3 };
// Size the dialog, full screen, input panel down, no menu bar.
enum : DWORD { kSectionDialogFlags = 30 };

SectionDialogState& S() { return g_sectionDialog; }

RECT KeptRect(HWND dialog) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(dialog, &r);
    r.right -= GetSystemMetrics(SM_CXVSCROLL);
    return r;
}

void ScrollBy(int rows) {
    if (rows == 0) return;
    OutlineScroll(S().outline, rows);
    UpdateSectionScroll();
}

void Resize(HWND dialog, int width, int height) {
    S().rect = KeptRect(dialog);
    OutlineView* outline = S().outline;
    if (!outline) return;
    OutlineOpenState* open = OutlineSaveOpen(outline);
    OutlineResize(outline, width, height);
    if (open) {
        OutlineRestoreOpen(outline, open);
        LocalFree(open);
    }
    if (outline->maxTopRow == 0) outline->topRow = 0;
    OutlinePaint(outline);
    UpdateSectionScroll();
}

int VerticalScrollMove(const OutlineView* outline, int code, int thumb) {
    switch (code) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -outline->shownRows;
    case SB_PAGEDOWN: return outline->shownRows;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return thumb - outline->topRow;
    case SB_TOP: return -outline->topRow;
    case SB_BOTTOM: return 1;  // one row, as the arrow
    default: return 0;
    }
}

// The wheel: three rows a notch, positive away from the user (up). Distances smaller
// than a notch add up.
void Wheel(int delta) {
    S().wheel += delta;
    int notches = S().wheel / WHEEL_DELTA;
    S().wheel -= notches * WHEEL_DELTA;
    ScrollBy(-notches * kWheelRows);
}

// The dump's lines for the rows on screen:
//   row "TEXT" X,Y,W,H level=N section|lesson open|closed
void DumpSectionRows(HWND hwnd, DumpOut* out) {
    OutlineView* v = S().outline;
    if (hwnd != S().dialog || !v || !v->text || !v->rows) return;
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    int y = v->y;
    int available = v->height;
    for (const OutlineRow* row = OutlineFirstPainted(v); row->style != 0 && row->height <= available; ++row) {
        if (!(row->style & kIndexStyleVisible)) continue;
        std::u16string text;
        const BYTE* t = v->text + row->offset;
        for (int i = 0; i < row->count && t[i]; ++i) text += (char16_t)t[i];
        RECT screen = {origin.x + row->x, origin.y + y, origin.x + row->x + row->width, origin.y + y + row->height};
        std::string extra = "level=" + std::to_string(OutlineRowLevel(v, row)) +
                            ((row->key & kIndexKeySection) ? " section" : " lesson") +
                            ((row->style & kIndexStyleOpen) ? " open" : " closed");
        DumpPart(out, "row", text.c_str(), &screen, extra.c_str());
        y += row->height;
        available -= row->height;
    }
}

}  // namespace

WORD ChooseSection(HINSTANCE instance, HWND owner, WORD lesson, const FontSpec* font) {
    // A second start can ask again while the dialog is open (it saw the main window in
    // front just before): the open dialog stays as it is and this request chooses nothing.
    if (S().dialog) return 0;
    std::memset(&g_sectionDialog, 0, sizeof g_sectionDialog);
    S().result = lesson;
    S().font = font;
    DialogBoxParamW(instance, MAKEINTRESOURCEW(kChooseSectionDialogId), owner, ChooseSectionProc, 0);
    return S().result;
}

void BuildSectionOutline() {
    BYTE* index = LoadContentResource(kIndexLessonNumber, nullptr);
    index = AddBookmarksSection(index);
    S().outline = OutlineCreate(S().dc, &S().rect, S().font, kInitialRows);
    // The outline owns the buffer only once it is laid out.
    if (!S().outline || OutlineLayout(S().outline, index) != kOutlineOk) LocalFree(index);
    OutlineOpenPath(S().outline, S().result);
    UpdateSectionScroll();
}

void UpdateSectionScroll() {
    if (!S().dialog || !S().outline) return;
    SCROLLINFO si;
    std::memset(&si, 0, sizeof si);
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nMax = S().outline->maxTopRow;
    si.nPos = S().outline->topRow;
    SetScrollInfo(S().dialog, SB_VERT, &si, TRUE);
}

INT_PTR ChooseSectionProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        S().dialog = dialog;
        S().dc = GetDC(dialog);
        S().rect = KeptRect(dialog);
        BuildSectionOutline();
        InitDialogFrame(dialog, kSectionDialogFlags);
        // The frame's sizing reaches WM_SIZE only when the size changes: the outline is
        // laid out for the real client area before the first paint in every case.
        RECT client;
        GetClientRect(dialog, &client);
        if (S().outline && (S().outline->width != client.right || S().outline->height != client.bottom))
            Resize(dialog, client.right, client.bottom);
        DumpAddHook(DumpSectionRows);
        return FALSE;
    }
    case WM_SIZE:
        Resize(dialog, LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_PAINT:
        OutlinePaint(S().outline);
        return FALSE;
    case WM_ERASEBKGND:
        // Erasing comes after the outline was painted: fill, and ask for a paint again.
        FillRect((HDC)wParam, &S().rect, GetStockObject(WHITE_BRUSH));
        InvalidateRect(dialog, &S().rect, FALSE);
        return TRUE;
    case WM_SETTINGCHANGE:
        // A new screen size: the dialog takes the new work area as the main window
        // does, and the resize lays the outline out again.
        SHHandleWMSettingChange(dialog, wParam, lParam, nullptr);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE && g_taskBarWindow) ShowWindow(g_taskBarWindow, SW_HIDE);
        return FALSE;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_PRIOR:
        case VK_UP: OutlineScroll(S().outline, -1); break;
        case VK_NEXT:
        case VK_DOWN: OutlineScroll(S().outline, 1); break;
        default: return TRUE;
        }
        UpdateSectionScroll();
        return FALSE;
    case WM_VSCROLL:
        if (S().outline) ScrollBy(VerticalScrollMove(S().outline, LOWORD(wParam), (int16_t)HIWORD(wParam)));
        return TRUE;
    case WM_MOUSEWHEEL:
        Wheel((int16_t)HIWORD(wParam));
        return TRUE;
    case WM_LBUTTONDOWN: {
        int r = OutlineHitTest(S().outline, LOWORD(lParam), HIWORD(lParam));
        if (r > 0) {
            S().result = (WORD)r;
            EndDialog(dialog, IDOK);
        } else {
            // A toggle has repainted already; a section with id 0 toggles with the
            // result 0, so that refreshes the range too.
            UpdateSectionScroll();
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            S().result = 0;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DumpRemoveHook(DumpSectionRows);
        ReleaseDC(dialog, S().dc);
        OutlineDestroy(S().outline);
        S().dc = nullptr;
        S().outline = nullptr;
        S().dialog = nullptr;
        return FALSE;
    }
    return FALSE;
}
