// The SDL backend: a resizable desktop window showing the composed screen, scaled by
// --scale or to suit the display's density; its events become the layer's input.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend/sdl/sdl_library.h"

#include "platform/backend/backend.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/sdl/desktop_window.h"
#include "platform/backend/sdl/display_loss.h"
#include "platform/instance/instance.h"
#include "platform/platform.h"
#include "platform/gdi/surface.h"
#include "platform/window/message.h"
#include "platform/window/screen.h"
#include "platform/heap.h"
#include "platform/utf.h"

namespace {

struct SdlState {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int textureW, textureH;
    int scale;       // what the window shows now
    int fixedScale;  // --scale N or the remembered one; 0: the display's density decides
    int display;     // the display the window is on, as last seen
    bool script;     // --window with --script: the script's lines come between events
    Surface frame;
    bool buttonDown;
    float wheel;  // a touchpad's scrolling, gathered until it makes whole notches
};

SdlState& Sdl() {
    static SdlState d;
    return d;
}

int KeyToVk(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
    }
    return 0;
}

bool EnsureTexture(int w, int h) {
    SdlState& d = Sdl();
    if (d.texture && d.textureW == w && d.textureH == h) return true;
    if (d.texture) SDL_DestroyTexture(d.texture);
    d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    // Whole pixels made larger, never blurred.
    if (d.texture) SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeNearest);
    d.textureW = w;
    d.textureH = h;
    return d.texture != nullptr;
}

// The density of a display, as VELMORA_DISPLAY_DPI or the display itself says; 0 when
// neither knows.
float DisplayDensity(int display) {
    if (float dpi = DensityOverride()) return dpi;
    float diagonal = 0;
    if (SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return diagonal;
}

int ScaleOn(int display) {
    SdlState& d = Sdl();
    return d.fixedScale ? d.fixedScale : ScaleForDensity(DisplayDensity(display));
}

// The window shows the screen `scale` times larger: it is sized to match, and can
// never be made smaller than the smallest screen.
void ApplyScale(int scale) {
    SdlState& d = Sdl();
    d.scale = scale;
    int w, h;
    ScreenGetSize(&w, &h);
    SDL_SetWindowMinimumSize(d.window, 16 * scale, 16 * scale);
    SDL_SetWindowSize(d.window, w * scale, h * scale);
    ScreenMarkDirty();
}

// Moved to another display: the scale follows that display's density, and the
// program's screen keeps its size.
void FollowDisplay() {
    SdlState& d = Sdl();
    int display = SDL_GetWindowDisplayIndex(d.window);
    if (display < 0 || display == d.display) return;
    d.display = display;
    int scale = ScaleOn(display);
    if (scale != d.scale) ApplyScale(scale);
}

void SdlPresent() {
    SdlState& d = Sdl();
    if (!d.renderer || DisplayLost() || !ScreenCompose(&d.frame)) return;
    // The screen was resized from inside (a script's `resize`): the window follows.
    int ww, wh;
    SDL_GetWindowSize(d.window, &ww, &wh);
    if (ww / d.scale != d.frame.width || wh / d.scale != d.frame.height)
        SDL_SetWindowSize(d.window, d.frame.width * d.scale, d.frame.height * d.scale);
    if (!EnsureTexture(d.frame.width, d.frame.height)) return;
    SDL_UpdateTexture(d.texture, nullptr, d.frame.pixels, d.frame.width * 4);
    SDL_SetRenderDrawColor(d.renderer, 0x40, 0x40, 0x40, 255);
    SDL_RenderClear(d.renderer);
    SDL_Rect dst{0, 0, d.frame.width * d.scale, d.frame.height * d.scale};
    SDL_RenderCopy(d.renderer, d.texture, nullptr, &dst);
    SDL_RenderPresent(d.renderer);
}

void HandleEvent(const SDL_Event& e) {
    SdlState& d = Sdl();
    int s = d.scale;
    switch (e.type) {
        case SDL_QUIT: InputClose(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: InputClose(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = e.window.data1 / s, h = e.window.data2 / s;
                    if (w >= 16 && h >= 16) InputResize(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_GAINED: InputFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: InputFocus(false); break;
                case SDL_WINDOWEVENT_EXPOSED: ScreenMarkDirty(); break;
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: FollowDisplay(); break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                d.buttonDown = true;
                InputMouse(WM_LBUTTONDOWN, e.button.x / s, e.button.y / s);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                d.buttonDown = false;
                InputMouse(WM_LBUTTONUP, e.button.x / s, e.button.y / s);
            }
            break;
        case SDL_MOUSEMOTION: InputMouse(WM_MOUSEMOVE, e.motion.x / s, e.motion.y / s); break;
        case SDL_MOUSEWHEEL: {
            float y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            d.wheel += y;
            int notches = (int)d.wheel;  // toward zero: a part of a notch waits for the rest
            if (notches) {
                d.wheel -= (float)notches;
                int mx, my;
                SDL_GetMouseState(&mx, &my);
                InputWheel(mx / s, my / s, notches);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int vk = KeyToVk(e.key.keysym.sym)) InputKey(vk, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: {
            std::u16string text = Utf16FromUtf8(e.text.text);
            for (char16_t c : text) InputChar(c);
            break;
        }
    }
}

void SayNoDisplay(const char* why) {
    if (why)
        fprintf(stderr, "velmora: no display available (%s); use --headless --script FILE\n", why);
    else
        fprintf(stderr, "velmora: no display available; use --headless --script FILE\n");
}

// The names desktops match the window with: the menu entry's StartupWMClass on X11,
// the entry's own name as the Wayland application id. SDL reads them once, from the
// environment, while it opens the display and the window; what the user set wins.
const char* const kWindowNames[][2] = {
    {"SDL_VIDEO_X11_WMCLASS", "velmora"},
    {"SDL_VIDEO_WAYLAND_WMCLASS", "org.velmora.velmora"},
};

void SetWindowNames(bool set) {
    static bool ours[2];
    for (int i = 0; i < 2; ++i) {
        if (set) {
            ours[i] = !getenv(kWindowNames[i][0]);
            if (ours[i]) setenv(kWindowNames[i][0], kWindowNames[i][1], 0);
        } else if (ours[i]) {
            // Not handed on to the programs the reader starts (the web-link opener).
            unsetenv(kWindowNames[i][0]);
            ours[i] = false;
        }
    }
}

bool SdlOpen(const PlatformOptions* o) {
    SdlState& d = Sdl();
    d = SdlState{};
    DisplayLossReset();
    // A script is checked whole before anything opens, as in a headless run.
    if (o && o->script[0]) {
        if (!kHeadlessBackend.Open(o)) return false;
        d.script = true;
        // A script's sleep still lets the window be redrawn, closed or lost.
        HeadlessSetSleepSlice(50);
    }
    const char* missing = nullptr;
    if (!SdlLibraryLoad(&missing)) {
        SayNoDisplay(missing);
        return false;
    }
    SetWindowNames(true);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SayNoDisplay(SDL_GetError());
        SetWindowNames(false);
        return false;
    }
    // SDL falls back to drivers that show nothing; without a real display, say so,
    // unless such a driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy")) &&
        !(asked && !SDL_strcasecmp(asked, driver))) {
        SayNoDisplay(nullptr);
        SDL_Quit();
        SetWindowNames(false);
        return false;
    }

    // The size: --screen, else the one the window was left at, else the default;
    // the scale: --scale, else a remembered --scale N, else the display's density.
    WindowMemory memory = WindowMemoryLoad();
    d.fixedScale = o && o->scaleGiven ? o->scale : memory.scale;
    int w = o ? o->screenWidth : 480, h = o ? o->screenHeight : 640;
    if (!(o && o->screenGiven) && memory.width) {
        w = memory.width;
        h = memory.height;
    }
    d.display = 0;  // where SDL opens a window it is not told where to put
    d.scale = ScaleOn(d.display);
    // Only a size the user asked for may be larger than the display.
    SDL_Rect area{0, 0, 0, 0};
    if (!(o && o->screenGiven) && SDL_GetDisplayUsableBounds(d.display, &area) == 0)
        FitToArea(&w, &h, d.scale, area.w, area.h);
    ScreenSetSize(w, h);

    d.window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w * d.scale,
                                h * d.scale, SDL_WINDOW_RESIZABLE);
    SetWindowNames(false);
    if (d.window) d.renderer = SDL_CreateRenderer(d.window, -1, 0);
    if (!d.renderer && d.window) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.window || !d.renderer) {
        fprintf(stderr, "velmora: cannot open a desktop window (%s); use --headless --script FILE\n", SDL_GetError());
        if (d.window) SDL_DestroyWindow(d.window);
        SDL_Quit();
        d = SdlState{};
        return false;
    }
    SDL_SetWindowMinimumSize(d.window, 16 * d.scale, 16 * d.scale);
    WatchDisplayLoss(d.window);
    // The window manager may have put it on another display than SDL's first.
    FollowDisplay();
    InputSetBackendText(true);
    SDL_StartTextInput();
    return true;
}

void SdlClose() {
    SdlState& d = Sdl();
    if (d.window) {
        // Kept for the next start, even when the display has gone.
        int w, h;
        ScreenGetSize(&w, &h);
        WindowMemorySave(WindowMemory{w, h, d.fixedScale});
    }
    if (d.script) {
        kHeadlessBackend.Close();
        HeadlessSetSleepSlice(0);
    }
    // With the display gone SDL's resources are left to the process's end.
    if (!DisplayLost()) {
        if (d.texture) SDL_DestroyTexture(d.texture);
        if (d.renderer) SDL_DestroyRenderer(d.renderer);
        if (d.window) SDL_DestroyWindow(d.window);
        if (d.window) SDL_Quit();
    }
    if (d.frame.pixels) SurfaceDestroy(&d.frame);
    d = SdlState{};
    InputSetBackendText(false);
}

void SdlPollInput() {
    SDL_Event e;
    if (DisplayLost()) return;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

bool SdlWaitInput() {
    SdlState& d = Sdl();
    if (DisplayLost()) {
        // The orderly close is under way; nothing will come from the display again.
        usleep(10 * 1000);
        return true;
    }
    // The script's lines come when the window's own events are done.
    if (d.script) {
        SdlPollInput();
        return kHeadlessBackend.WaitInput();
    }
    SDL_Event e;
    // A bounded wait, so a signal's close request and other instances are seen soon.
    if (InstanceServe(0)) return true;
    int wait = InstanceListenFd() >= 0 ? 50 : 250;
    int timer = TimerNextDueMs();
    if (timer >= 0 && timer < wait) wait = timer;
    if (SDL_WaitEventTimeout(&e, wait)) {
        HandleEvent(e);
        while (!DisplayLost() && SDL_PollEvent(&e)) HandleEvent(e);
    }
    return true;
}

// The desktop clipboard holds UTF-8; the program's texts are UTF-16.
bool SdlClipboardSetText(LPCWSTR text) {
    if (!Sdl().window || DisplayLost()) return false;
    return SDL_SetClipboardText(Utf8FromUtf16(text).c_str()) == 0;
}

WCHAR* SdlClipboardGetText() {
    if (!Sdl().window || DisplayLost()) return nullptr;
    char* utf8 = SDL_GetClipboardText();  // "" when there is none or it cannot be read
    std::u16string text = Utf16FromUtf8(utf8);
    SDL_free(utf8);
    if (text.empty()) return nullptr;
    WCHAR* block = (WCHAR*)LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR));
    if (!block) return nullptr;
    text.copy(block, text.size());
    block[text.size()] = 0;
    return block;
}

}  // namespace

const Backend kSdlBackend = {
    "sdl", SdlOpen, SdlClose, SdlWaitInput, SdlPollInput, SdlPresent, SdlClipboardSetText, SdlClipboardGetText,
};
