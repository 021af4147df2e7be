#include "app/startup.h"

#include <algorithm>
#include <cstring>

#include "app/frame_services.h"
#include "app/main_window.h"
#include "app/settings_lifecycle.h"
#include "platform/shell/commandbar.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/shell/shell.h"
#include "platform/shell/ui_resources.h"
#include "platform/window/window.h"

namespace {

constexpr WCHAR kClassName[] = u"Almarest-Velmora";
constexpr WCHAR kTitle[] = u"Velmora";
bool g_taskBarWasVisible;

}  // namespace

int ClampGutter(int32_t gutter) {
    // Any more would leave the text less than half of the smaller screen side.
    int most = std::min(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) / 4;
    return std::clamp(gutter, 0, std::max(most, 0));
}

void RegisterMainClass(HINSTANCE instance, LPCWSTR className) {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(101));
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
}

HWND CreateMainWindow(int show) {
    if (HWND running = FindWindowW(kClassName, kTitle)) {
        HWND front = GetForegroundWindow();
        HWND top = front;
        while (top && GetParent(top)) top = GetParent(top);
        if (running == front) SendMessageW(running, WM_COMMAND, 119, 0);
        if (running != top) SetForegroundWindow(running);
        return nullptr;
    }
    InitCommonControls();
    if (g_taskBarWindow) ShowWindow(g_taskBarWindow, SW_HIDE);
    LoadSettings();
    if (g_settingsSaved) {
        // Memory ran out while loading: the exit has run and stored nothing. End here,
        // releasing what loading made after it, rather than open a window to close it.
        SaveAndQuit();
        if (g_taskBarWindow && g_taskBarWasVisible) ShowWindow(g_taskBarWindow, SW_SHOW);
        return nullptr;
    }
    SetCurrentLesson(0);
    RegisterMainClass(g_app.instance, kClassName);
    DWORD style = WS_VISIBLE | ((g_app.flags & kFlagScrollBar) ? (DWORD)WS_VSCROLL : 0u);
    HWND hwnd = CreateWindowExW(WS_EX_WINDOWEDGE, kClassName, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_app.instance, nullptr);
    if (!hwnd) {
        if (g_taskBarWindow && g_taskBarWasVisible) ShowWindow(g_taskBarWindow, SW_SHOW);
        return nullptr;
    }
    if (g_fullScreen) {
        RECT r;
        GetWindowRect(hwnd, &r);
        SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
        // Up to the top of the screen, keeping the old bottom edge.
        MoveWindow(hwnd, r.left, 0, r.right, r.bottom, FALSE);
    }
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    return hwnd;
}

int StartUp(HINSTANCE instance, HINSTANCE, LPCWSTR, int show) {
    std::memset(&g_app, 0, sizeof g_app);
    g_app.instance = instance;
    g_settingsSaved = false;
    g_settingsLoaded = false;
    SetOutOfMemoryExit(SaveAndQuit);
    g_ignoreActivate = ReadRegistryNumber(kBootOptionsKey, u"IgnoreActivate", 0);
    g_fullScreen = ReadRegistryNumber(kBootOptionsKey, u"FullScreen", 0);
    g_allowSipInHebrewSearch = ReadRegistryNumber(kBootOptionsKey, u"AllowSipInHebrewSearch", 1);
    g_taskBarWindow = nullptr;
    g_taskBarWasVisible = false;
    if (g_fullScreen) {
        g_taskBarWindow = FindWindowW(u"HHTaskBar", u"");
        g_taskBarWasVisible = g_taskBarWindow && IsWindowVisible(g_taskBarWindow);
    }
    g_app.menuBarMode = ReadRegistryNumber(kBootOptionsKey, u"MenuBarOnBottom", 0) != 0;
    g_app.gutter = ClampGutter(ReadRegistryNumber(kBootOptionsKey, u"SurroundingGutter", 0));
    // Memory ran out reading a boot option: the exit has run before any setting was
    // read, so there is nothing to store and nothing to show.
    if (g_settingsSaved) return 0;
    if (!CreateMainWindow(show)) return 0;

    MSG msg = {};
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (g_taskBarWindow && g_taskBarWasVisible) ShowWindow(g_taskBarWindow, SW_SHOW);
    return got == 0 ? (int)msg.wParam : 0;
}
