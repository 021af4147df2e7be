/*
 * FrameWindowTest adds to FrameTest a private runtime folder and a main window driven by hand.
 * Start resets the globals from BootValues, creates the window and pumps its queue; Stop destroys
 * the window, pumps again and returns the quit code seen. Send and Tap pump after their input so
 * follow-on messages are handled before the test reads state. The remaining helpers read
 * g_app.view, the scroll bar, the Bookmark check, the message box log and button bounds from the
 * window dump, so they need a window made by Start.
 */
#include "tests/app/frame_window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/settings_lifecycle.h"
#include "app/startup.h"
#include "content/content_resource.h"
#include "platform/backend/backend.h"
#include "platform/shell/commandbar.h"
#include "platform/window/dump.h"
#include "platform/heap.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/window/scrollbar.h"
#include "platform/shell/shell.h"
#include "platform/window/window.h"
#include "view/text_view.h"

void FrameWindowTest::SetUp() {
    FrameTest::SetUp();
    // A private runtime folder: FindWindowW also looks at the other instances of this
    // user, and a reader running elsewhere must not answer for ours.
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The old value is kept so TearDown can restore it, or unset it when there was none.
    runtime_ = old ? old : "";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    quitCode_ = -1;
}

void FrameWindowTest::TearDown() {
    Stop();
    PlatformShutdown();
    MessageBoxClearLog();
    if (runtime_.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    FrameTest::TearDown();
}

HWND FrameWindowTest::Start(const BootValues& boot) {
    // Zeroed again here because a test may start the window more than once.
    std::memset(&g_app, 0, sizeof g_app);
    g_settingsSaved = false;
    g_settingsLoaded = false;
    // An allocation failure while the window runs saves the settings and quits.
    SetOutOfMemoryExit(SaveAndQuit);
    g_ignoreActivate = boot.ignoreActivate;
    g_fullScreen = boot.fullScreen;
    g_allowSipInHebrewSearch = 1;
    g_taskBarWindow = nullptr;
    g_app.menuBarMode = boot.menuBarOnBottom != 0;
    g_app.gutter = ClampGutter(boot.gutter);
    quitCode_ = -1;
    HWND hwnd = CreateMainWindow(SW_SHOW);
    Pump();
    return hwnd;
}

int FrameWindowTest::Stop() {
    quitCode_ = -1;
    // The window may already be gone, for example after its close button, so it is destroyed only
    // if it still exists.
    if (g_app.mainWindow && IsWindow(g_app.mainWindow)) DestroyWindow(g_app.mainWindow);
    Pump();
    return quitCode_;
}

void FrameWindowTest::Pump() {
    MSG m;
    // At most 10000 messages, so a queue that keeps refilling cannot hang the test; WM_QUIT
    // records its code and is not dispatched.
    for (int guard = 0; guard < 10000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (m.message == WM_QUIT) {
            quitCode_ = (int)m.wParam;
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

LRESULT FrameWindowTest::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = SendMessageW(g_app.mainWindow, msg, wParam, lParam);
    Pump();
    return r;
}

void FrameWindowTest::StoreNumber(const WCHAR* name, DWORD value) { Store(name, REG_DWORD, &value, 4); }

long long FrameWindowTest::StoredNumber(const WCHAR* name) {
    DWORD type = 0;
    std::string bytes;
    // Returns -1 for a missing value, a type other than REG_DWORD or a size other than 4; the long
    // long return keeps -1 apart from any DWORD.
    if (!Stored(name, &type, &bytes) || type != REG_DWORD || bytes.size() != 4) return -1;
    DWORD v;
    std::memcpy(&v, bytes.data(), 4);
    return v;
}

void FrameWindowTest::ShowAt(int topLine) {
    g_app.view->topLine = (uint16_t)topLine;
    g_app.view->pagedTo = 0;  // not reached by a page forward
    RepaintView(nullptr, 1);
}

bool FrameWindowTest::ShowsLesson(int n) {
    if (!g_app.view || !g_app.view->text) return false;
    BYTE* text = LoadContentResource(n, nullptr);
    if (!text) return false;
    // Only the first 64 bytes are compared.
    bool same = std::memcmp(text, g_app.view->text, 64) == 0;
    LocalFree(text);
    return same;
}

int FrameWindowTest::Top() { return g_app.view ? g_app.view->topLine : -1; }

void FrameWindowTest::ScrollBar(int* max, int* pos) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    GetScrollInfo(g_app.mainWindow, SB_VERT, &si);
    *max = si.nMax;
    *pos = si.nPos;
}

UINT FrameWindowTest::BookmarkCheck() {
    // In mode 1 the Go submenu comes from the menu bar; in mode 0 the first menu of the command
    // bar is used. (UINT)-1, for an item not found, is passed through; otherwise only the check
    // bit is kept.
    HMENU menu = g_app.menuBarMode ? (HMENU)SendMessageW(g_app.barWindow, SHCMBM_GETSUBMENU, 0, kCmdGoMenu)
                                   : CommandBar_GetMenu(g_app.barWindow, 0);
    UINT state = GetMenuState(menu, kCmdBookmark, MF_BYCOMMAND);
    return state == (UINT)-1 ? state : (state & MF_CHECKED);
}

int FrameWindowTest::Boxes() {
    int count = 0;
    MessageBoxLog(&count);
    return count;
}

std::u16string FrameWindowTest::BoxText(int i) { return std::u16string(MessageBoxLog(nullptr)[i].text); }

bool FrameWindowTest::ButtonRect(int id, const std::string& text, RECT* out) {
    std::string dump = DumpWindowTree();
    // The trailing space keeps a longer text or ID from matching; the four numbers after it are x,
    // y, width and height.
    std::string key = "button id=" + std::to_string(id) + " \"" + text + "\" ";
    size_t at = dump.find(key);
    if (at == std::string::npos) return false;
    int x, y, w, h;
    if (sscanf(dump.c_str() + at + key.size(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return false;
    *out = RECT{x, y, x + w, y + h};
    return true;
}

void FrameWindowTest::Tap(const RECT& r) {
    // Down and up at the centre of the rectangle, then a pump so the click is handled.
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    InputMouse(WM_LBUTTONDOWN, x, y);
    InputMouse(WM_LBUTTONUP, x, y);
    Pump();
}
