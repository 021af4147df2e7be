// The article view as the frame shows it: a lesson put in view, painting, the scroll
// bar and the Bookmark check mark that follow it.
#include "app/command_ids.h"
#include "app/frame_services.h"
#include "content/content_resource.h"
#include "platform/heap.h"
#include "platform/shell/commandbar.h"
#include "platform/shell/shell.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "view/text_paint.h"
#include "view/text_view.h"

int ShowLesson(HWND window, int lesson, int topLine) {
    if (!window) window = g_app.mainWindow;
    // Other numbers would reach the index (31767) or wrap to another lesson's id.
    if (lesson < 1 || lesson > kLessonCount) return kFrameFailed;
    BYTE* text = LoadContentResource(lesson, nullptr);
    if (!text) return kFrameFailed;
    SetCurrentLesson((uint16_t)lesson);
    TextView* view = g_app.view;
    if (!view) {
        LocalFree(text);
    } else {
        if (LayoutText(view, text, 1) != kViewOk) LocalFree(text);
        if (topLine < 0) topLine = 0;
        view->topLine = (uint16_t)(topLine > view->maxTopLine ? view->maxTopLine : topLine);
        // While the window is being made it is not on screen yet; its first paint follows.
        if (IsWindowVisible(window))
            RepaintView(window, 1);
        else
            UpdateScrollBar(g_app.mainWindow);
    }
    UpdateBookmarkCheck(window);
    return kFrameOk;
}

void PaintMain(HDC dc, HWND window, int erase) {
    PAINTSTRUCT ps;
    if (!dc) BeginPaint(window, &ps);
    // Always through the view's own DC, never the paint or the given one.
    PaintTextView(g_app.view, erase);
    if (!dc) EndPaint(window, &ps);
}

void RepaintView(HWND window, int erase) {
    if (!window) window = g_app.mainWindow;
    HDC dc = GetDC(window);
    PaintMain(dc, window, erase);
    ReleaseDC(window, dc);
    UpdateScrollBar(g_app.mainWindow);
}

void UpdateScrollBar(HWND window) {
    if (!(g_app.flags & kFlagScrollBar) || !g_app.view) return;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nMax = (uint16_t)g_app.view->maxTopLine;
    si.nPos = (uint16_t)g_app.view->topLine;
    SetScrollInfo(window, SB_VERT, &si, TRUE);
}

void UpdateBookmarkCheck(HWND) {
    HMENU menu = g_app.menuBarMode
                     ? (HMENU)SendMessageW(g_app.barWindow, SHCMBM_GETSUBMENU, 0, kCmdGoMenu)
                     : CommandBar_GetMenu(g_app.barWindow, 0);
    CheckMenuItem(menu, kCmdBookmark, MF_BYCOMMAND | (IsBookmarked() ? MF_CHECKED : MF_UNCHECKED));
}
