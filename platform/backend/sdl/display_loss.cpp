#include "platform/backend/sdl/display_loss.h"

#include <dlfcn.h>

// Before Xlib's headers, whose macros (InputFocus, None, ...) would rename its names.
#include "platform/backend/backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

volatile int g_lost;

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib first calls the I/O error handler, whose default prints and exits, then the
// exit handler, whose default exits. Returning from both leaves the connection marked
// dead, so later Xlib calls on it return at once; the close is only requested here,
// as a signal's is, because this runs deep inside an SDL call.
int OnXIoError(Display*) { return 0; }

void OnXConnectionLost(Display*, void*) {
    if (!g_lost) InputRequestCloseFromSignal();
    g_lost = 1;
}
#endif

}  // namespace

void WatchDisplayLoss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Both libraries are loaded by now (SDL by the backend, Xlib by SDL's X11 driver);
    // nothing is loaded here that is not already there.
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    auto getInfo = sdl ? (SDL_bool(*)(SDL_Window*, SDL_SysWMinfo*))dlsym(sdl, "SDL_GetWindowWMInfo") : nullptr;
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    bool x11 = getInfo && getInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
    if (sdl) dlclose(sdl);
    if (!x11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    // Xlib 1.7 and later; with an older one the process still ends as before.
    auto setExitHandler = (void (*)(Display*, XIOErrorExitHandler, void*))dlsym(xlib, "XSetIOErrorExitHandler");
    auto setIoHandler = (XIOErrorHandler(*)(XIOErrorHandler))dlsym(xlib, "XSetIOErrorHandler");
    if (setExitHandler && setIoHandler) {
        setExitHandler(info.info.x11.display, OnXConnectionLost, nullptr);
        setIoHandler(OnXIoError);
    }
    dlclose(xlib);
#else
    (void)window;
#endif
}

bool DisplayLost() { return g_lost != 0; }

void DisplayLossReset() { g_lost = 0; }
