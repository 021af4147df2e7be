// Finding SDL at run time; see sdl_library.h.
#define VELMORA_SDL_LIBRARY_DEFINES_TABLE
#include "platform/backend/sdl/sdl_library.h"

#include <dlfcn.h>

SdlLibrary g_sdl;

bool SdlLibraryLoad(const char** why) {
    static int state = 0;  // 0 not tried, 1 loaded, 2 missing
    static const char* reason = "";
    if (state == 0) {
        // The library stays loaded until the process ends: SDL keeps state in it.
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        state = library ? 1 : 2;
        if (!library) reason = "the SDL2 library libSDL2-2.0.so.0 cannot be loaded";
#define VELMORA_SDL_RESOLVE(name)                                                      \
    if (state == 1) {                                                                  \
        g_sdl.name = reinterpret_cast<decltype(g_sdl.name)>(dlsym(library, #name));    \
        if (!g_sdl.name) state = 2, reason = "the SDL2 library lacks " #name;          \
    }
        VELMORA_SDL_FUNCTIONS(VELMORA_SDL_RESOLVE)
#undef VELMORA_SDL_RESOLVE
    }
    if (why) *why = reason;
    return state == 1;
}
