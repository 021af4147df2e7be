// The message queue of the one thread, sending, and the default window procedure.
//
// GetMessageW takes, in this order: a posted message; WM_QUIT once PostQuitMessage
// was called; WM_PAINT for the first window (parents first) with an update region;
// WM_TIMER of a due timer. When none is there the program is idle: the screen is
// presented and the backend is asked for input (the SDL backend waits for events or
// the next timer, the headless backend feeds the next script line).
#pragma once

#include "platform/win_types.h"

// Window messages.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_SETTINGCHANGE = 0x001A,
    WM_ACTIVATEAPP = 0x001C,
    WM_CANCELMODE = 0x001F,
    WM_MOUSEACTIVATE = 0x0021,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_ENTERIDLE = 0x0121,  // a modal loop (wParam: MSGF_*) went idle; to its owner
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_CAPTURECHANGED = 0x0215,
    WM_HIBERNATE = 0x03FF,
    WM_USER = 0x0400,
};
enum : WPARAM { MSGF_DIALOGBOX = 0, MSGF_MENU = 2 };

// WM_ACTIVATE: how the window was activated (low word of wParam).
enum : int { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// PeekMessage options.
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Mouse message wParam.
enum : WPARAM { MK_LBUTTON = 0x0001 };
// WM_SIZE wParam.
enum : UINT { SIZE_RESTORED = 0 };
// WM_SETTINGCHANGE wParam of a screen change.
enum : UINT { SETTINGCHANGE_RESET = 0x3002 };

// Virtual keys.
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F3 = 0x72,
    VK_F12 = 0x7B,
};
// The punctuation keys of a US layout.
enum : int {
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
};

// Returns 0 on WM_QUIT (msg->wParam is the exit code), 1 otherwise. A non-null hwnd
// takes only messages of that window and its children; min/max (both 0 = all) filter
// the message number; WM_QUIT passes every filter.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max);
// As GetMessageW without waiting: FALSE when nothing is there. PM_REMOVE takes the
// message off the queue. Polls the backend for pending input without blocking.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
// WM_KEYDOWN of a key with a character (letters, digits, space, punctuation,
// Return, Escape, Tab, Backspace) posts WM_CHAR with it; Shift held gives the
// shifted character. With Ctrl held a letter gives its control character (Ctrl+C is
// 3, Ctrl+V 0x16) and other keys none. TRUE when a WM_CHAR was posted.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure; 0 for a message without a valid window.
LRESULT DispatchMessageW(const MSG* msg);
// Calls the window procedure at once and returns its result; sends may nest. 0 for
// an invalid window.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues a message; a null hwnd posts a message of the thread. FALSE for an invalid
// non-null window.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// GetMessageW returns 0 with this code once the posted messages before it are taken.
void PostQuitMessage(int exitCode);
// WM_NCCREATE: takes the title, TRUE. WM_CLOSE: DestroyWindow. WM_ERASEBKGND: fills
// the client area with the class brush, 1 (0 without a brush). WM_PAINT: validates.
// WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH: the window's text. WM_ACTIVATE (active):
// the focus to the window. Everything else: 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The state of a key as of the last message taken from the queue: bit 15 down.
// VK_SHIFT and VK_CONTROL are what key presses of the modifiers made them.
short GetKeyState(int vk);
// The mouse wheel: wParam's high word the signed distance (WHEEL_DELTA a notch,
// positive away from the user), its low word MK_ flags; lParam the screen point.
enum : UINT { WM_MOUSEWHEEL = 0x020A };
enum : int { WHEEL_DELTA = 120 };
enum : WPARAM { MK_SHIFT = 0x0004, MK_CONTROL = 0x0008 };
// A timer of the window (or of the thread, with a null window: the id is then chosen
// and returned) that makes WM_TIMER (wParam: id, lParam: proc) each `ms` (10 at
// least) while the queue is otherwise idle; DispatchMessageW hands WM_TIMER with a
// proc to it instead of the window procedure. Setting an existing id again re-arms
// it with the new period. The window's timers end with it. 0 for an invalid window.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
// FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds since the layer started; the time stamp of queued messages.
DWORD GetMessageTime();
