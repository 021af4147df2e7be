/*
 * Builds the main window's bar and dispatches its menu and toolbar commands to the features.
 * CreateBars switches to the shell menu bar on shell 4.21 and later, otherwise makes a command
 * bar, then gives either kind the same tooltips, bitmap strip and six buttons. The buttons'
 * command ids are among those OnCommand handles. Lesson moves go from StepLesson through
 * GoToLesson to ShowLesson, which loads, lays out and paints.
 */
#include "app/commands.h"

#include "about/about.h"
#include "app/frame_services.h"
#include "bookmarks/bookmarks.h"
#include "clipboard/copy_lesson.h"
#include "fontdlg/font_dialog.h"
#include "outline/choose_section.h"
#include "platform/shell/commandbar.h"
#include "platform/window/dialog.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/platform.h"
#include "platform/shell/shell.h"
#include "platform/window/window.h"
#include "search/search.h"
#include "view/text_view.h"
#include "view/view_font.h"

namespace {

enum : WORD { kMenuId = 102, kToolbarBitmapId = 114 };

// Seven strings for six buttons, the first empty; the rest follow the button order of kButtons.
const WCHAR* const kTooltips[7] = {u"",          u"Previous Article", u"Choose Article", u"Next Article",
                                   u"Choose Font", u"Search",         u"Search Again"};

// Each button's first field, 0..5, is its image in the six-image, 16x16 strip that CreateBars adds
// before the buttons.
const TBBUTTON kButtons[6] = {
    {0, kCmdPreviousArticle, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
    {1, kCmdChooseArticle, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
    {2, kCmdNextArticle, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
    {3, kCmdFont, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
    {4, kCmdSearch, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
    {5, kCmdSearchAgain, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, -1},
};

}  // namespace

void CreateBars() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    // Version 4.21 or later (5.0, for one) selects the shell menu bar; an older version such as
    // 4.20 keeps the mode already set.
    if ((version.dwMajorVersion == 4 && version.dwMinorVersion >= 21) || version.dwMajorVersion > 4)
        g_app.menuBarMode = 1;

    HWND bar;
    if (g_app.menuBarMode == 0) {
        bar = CommandBar_Create(g_app.instance, g_app.mainWindow, 1);
        g_app.barWindow = bar;
        g_app.barHeight = CommandBar_Height(bar);
        CommandBar_InsertMenubar(bar, g_app.instance, kMenuId, 0);
    } else {
        SHMENUBARINFO info = {};
        info.cbSize = sizeof info;
        info.hwndParent = g_app.mainWindow;
        info.dwFlags = SHCMBF_HIDESIPBUTTON;
        info.nToolBarId = kMenuId;
        info.hInstRes = g_app.instance;
        // Without a bar, barHeight 0 lets the article view take the whole client area, and no
        // tooltips or buttons are added.
        if (!SHCreateMenuBar(&info)) {
            g_app.barWindow = nullptr;
            g_app.barHeight = 0;
            return;
        }
        bar = info.hwndMB;
        g_app.barWindow = bar;
        RECT r;
        GetWindowRect(bar, &r);
        // The height is measured from the created bar, unlike the command bar's fixed height.
        g_app.barHeight = r.bottom - r.top;
        // Leave the scroll bar's column free.
        MoveWindow(bar, r.left, r.top, (r.right - GetSystemMetrics(SM_CXVSCROLL)) - r.left, g_app.barHeight, TRUE);
    }
    // Both bar kinds reach here and take the same toolbar messages.
    SendMessageW(bar, TB_SETTOOLTIPS, 7, (LPARAM)kTooltips);
    CommandBar_AddBitmap(bar, g_app.instance, kToolbarBitmapId, 6, 16, 16);
    SendMessageW(bar, TB_ADDBUTTONS, 6, (LPARAM)kButtons);
    if (g_fullScreen && g_app.menuBarMode == 0) CommandBar_AddAdornments(bar, 0, 0);
    CommandBar_Show(bar, TRUE);
}

int OnCommand(HWND hwnd, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case kCmdAbout:
        ShowAboutDialog(hwnd);
        return 0;
    case kCmdCheckForUpdates:
        CheckForUpdates(g_app.mainWindow);
        return 0;
    case kCmdChooseArticle:
    case kCmdChooseArticleToo: {
        // A result of 0, or the lesson already shown, changes nothing, so the view keeps its
        // position.
        WORD lesson = ChooseSection(g_app.instance, g_app.mainWindow, g_app.lesson, &g_app.font);
        if (lesson != 0 && lesson != g_app.lesson) GoToLesson(hwnd, lesson);
        return 0;
    }
    case kCmdFont:
        if (ShowFontDialog(hwnd, &g_app.font) == 1) {
            SetViewFont(g_app.view, &g_app.font);
            // The new font changes the number of rows, and so the scroll range.
            UpdateScrollBar(g_app.mainWindow);
        }
        return 0;
    case kCmdCopy:
        CopyLessonToClipboard(g_app.view, 0);
        return 0;
    case kCmdAppend:
        CopyLessonToClipboard(g_app.view, 1);
        return 0;
    case kCmdExit:
        DestroyWindow(hwnd);
        return 0;
    case kCmdBookmark:
        // ToggleBookmark is told whether the lesson is already marked; the check mark is then read
        // again from the list.
        ToggleBookmark(IsBookmarked());
        UpdateBookmarkCheck(hwnd);
        return 0;
    case kCmdPreviousArticle:
        StepLesson(hwnd, -1);
        return 0;
    case kCmdNextArticle:
        StepLesson(hwnd, +1);
        return 0;
    case kCmdSearch:
        // The search dialog, template 115, runs modally; its result is not examined.
        DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(115), g_app.mainWindow, SearchDlgProc, 0);
        return 0;
    case kCmdSearchAgain:
        SearchNext(g_app.mainWindow);
        return 0;
    // 1 makes MainWndProc pass the command on to DefWindowProcW.
    default:
        return 1;
    }
}

int GoToLesson(HWND hwnd, int lesson) {
    // 0 keeps the current lesson, as SetCurrentLesson takes it.
    if (lesson == 0) lesson = g_app.lesson ? g_app.lesson : 1;
    return ShowLesson(hwnd, lesson, 0);
}

int StepLesson(HWND hwnd, int step) {
    // Wraps at both ends: from 131, +1 gives 132 and so 1; from 1, -1 gives 0 and so 131.
    int n = g_app.lesson + step;
    if (n > kLessonCount)
        n = 1;
    else if (n < 1)
        n = kLessonCount;
    return GoToLesson(hwnd, n);
}
