// Controls under test: a parent window of an ordinary class that records the
// notifications its children send, the test face for exact widths, and key presses
// that travel the queue as the backends deliver them (modifiers held around the key,
// TranslateMessage making the characters).
#pragma once

#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

struct Notice {
    int id;
    UINT code;
    bool operator==(const Notice& o) const { return id == o.id && code == o.code; }
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{" << n.id << ", 0x" << std::hex << n.code << std::dec << "}";
}

struct ControlHost {
    HWND parent = nullptr;
    HFONT font = nullptr;
    std::vector<Notice> notices;
};

inline ControlHost& Host() {
    static ControlHost h;
    return h;
}

inline LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && lParam) Host().notices.push_back(Notice{LOWORD(wParam), HIWORD(wParam)});
    if (msg == WM_DESTROY && hwnd == Host().parent) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A clean layer, the control classes, and a visible, active parent window.
inline HWND StartHost() {
    PlatformShutdown();
    if (Host().font) DeleteObject(Host().font);
    Host() = ControlHost{};
    EXPECT_TRUE(RegisterControlClasses());
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"Host";
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    Host().parent = CreateWindowExW(0, u"Host", u"Host", WS_VISIBLE, 0, 26, 480, 614, nullptr, nullptr, nullptr, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = 16;
    std::u16string face = GDI_TEST_FACE;
    face.copy(lf.lfFaceName, face.size());
    Host().font = CreateFontIndirectW(&lf);
    return Host().parent;
}

inline void StopHost() {
    PlatformShutdown();
    if (Host().font) DeleteObject(Host().font);
    Host() = ControlHost{};
}

// A child control in the test face, not yet focused.
inline HWND MakeControl(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, Host().parent,
                             (HMENU)(uintptr_t)id, nullptr, nullptr);
    if (c) SendMessageW(c, WM_SETFONT, (WPARAM)Host().font, TRUE);
    return c;
}

// Takes and dispatches everything queued, paints included.
inline void Pump() {
    MSG m;
    for (int guard = 0; guard < 10000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (m.message == WM_QUIT) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// One key: "LEFT", "shift+HOME", "ctrl+v", "ctrl+shift+LEFT", "BACK", "'x'" (a typed
// character). Modifiers go down before the key and up after it.
inline void Press(const std::string& spec) {
    if (spec.size() == 3 && spec[0] == '\'') {
        InputChar((WCHAR)(unsigned char)spec[1]);
        Pump();
        return;
    }
    static const struct { const char* name; int vk; } keys[] = {
        {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"UP", VK_UP},       {"DOWN", VK_DOWN},
        {"HOME", VK_HOME},     {"END", VK_END},     {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT},
        {"DELETE", VK_DELETE}, {"BACK", VK_BACK},   {"RETURN", VK_RETURN},
    };
    std::string rest = spec;
    std::vector<int> mods;
    for (;;) {
        if (rest.rfind("shift+", 0) == 0) mods.push_back(VK_SHIFT), rest.erase(0, 6);
        else if (rest.rfind("ctrl+", 0) == 0) mods.push_back(VK_CONTROL), rest.erase(0, 5);
        else break;
    }
    int vk = 0;
    for (const auto& k : keys)
        if (rest == k.name) vk = k.vk;
    if (!vk && rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') vk = rest[0] - 32;
    ASSERT_NE(vk, 0) << spec;
    for (int m : mods) InputKey(m, true);
    InputKey(vk, true);
    InputKey(vk, false);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) InputKey(*it, false);
    Pump();
}

inline void PressAll(const std::vector<std::string>& specs) {
    for (const std::string& s : specs) Press(s);
}

inline std::u16string TextOf(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    std::u16string s(n + 1, 0);
    GetWindowTextW(hwnd, s.data(), n + 1);
    s.resize(n);
    return s;
}

inline POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

// A press at the first client point of `hwnd`, moves to the others, and the release
// at the last, through the backend's door.
inline void Drag(HWND hwnd, std::vector<POINT> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        POINT p = ScreenPoint(hwnd, points[i].x, points[i].y);
        InputMouse(i == 0 ? WM_LBUTTONDOWN : WM_MOUSEMOVE, p.x, p.y);
        Pump();
    }
    POINT last = ScreenPoint(hwnd, points.back().x, points.back().y);
    InputMouse(WM_LBUTTONUP, last.x, last.y);
    Pump();
}

inline void Tap(HWND hwnd, int x, int y) { Drag(hwnd, {POINT{x, y}}); }
