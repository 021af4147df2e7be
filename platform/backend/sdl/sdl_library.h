// SDL is loaded when the desktop window is first asked for, not when the program
// starts: a headless run then maps none of the desktop libraries SDL brings with it
// (X11, Wayland, sound), which would cost more than the rest of its start-up. The
// backend's SDL calls go through a table filled from the library; include this header
// after <SDL.h> and call SdlLibraryLoad before the first SDL call.
#pragma once

#include <SDL.h>

// Every SDL function the backend calls.
#define VELMORA_SDL_FUNCTIONS(X)                                                                     \
    X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_GetCurrentVideoDriver) X(SDL_getenv) X(SDL_strcmp) \
    X(SDL_strcasecmp) X(SDL_free) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_CreateRenderer)     \
    X(SDL_DestroyRenderer) X(SDL_CreateTexture) X(SDL_DestroyTexture) X(SDL_UpdateTexture)           \
    X(SDL_SetTextureScaleMode) X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderCopy)        \
    X(SDL_RenderPresent) X(SDL_PollEvent) X(SDL_WaitEventTimeout) X(SDL_GetMouseState)               \
    X(SDL_StartTextInput) X(SDL_GetClipboardText) X(SDL_SetClipboardText) X(SDL_GetDisplayDPI)       \
    X(SDL_GetDisplayUsableBounds) X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowSize)                  \
    X(SDL_SetWindowSize) X(SDL_SetWindowMinimumSize)

struct SdlLibrary {
#define VELMORA_SDL_POINTER(name) decltype(&::name) name;
    VELMORA_SDL_FUNCTIONS(VELMORA_SDL_POINTER)
#undef VELMORA_SDL_POINTER
};
extern SdlLibrary g_sdl;

// Loads the SDL library and every function above, once; true when all are there.
// Otherwise false, with *why (when given) saying what is missing.
bool SdlLibraryLoad(const char** why);

#ifndef VELMORA_SDL_LIBRARY_DEFINES_TABLE
#define SDL_Init g_sdl.SDL_Init
#define SDL_Quit g_sdl.SDL_Quit
#define SDL_GetError g_sdl.SDL_GetError
#define SDL_GetCurrentVideoDriver g_sdl.SDL_GetCurrentVideoDriver
#define SDL_getenv g_sdl.SDL_getenv
#define SDL_strcmp g_sdl.SDL_strcmp
#define SDL_strcasecmp g_sdl.SDL_strcasecmp
#define SDL_free g_sdl.SDL_free
#define SDL_CreateWindow g_sdl.SDL_CreateWindow
#define SDL_DestroyWindow g_sdl.SDL_DestroyWindow
#define SDL_CreateRenderer g_sdl.SDL_CreateRenderer
#define SDL_DestroyRenderer g_sdl.SDL_DestroyRenderer
#define SDL_CreateTexture g_sdl.SDL_CreateTexture
#define SDL_DestroyTexture g_sdl.SDL_DestroyTexture
#define SDL_UpdateTexture g_sdl.SDL_UpdateTexture
#define SDL_SetTextureScaleMode g_sdl.SDL_SetTextureScaleMode
#define SDL_SetRenderDrawColor g_sdl.SDL_SetRenderDrawColor
#define SDL_RenderClear g_sdl.SDL_RenderClear
#define SDL_RenderCopy g_sdl.SDL_RenderCopy
#define SDL_RenderPresent g_sdl.SDL_RenderPresent
#define SDL_PollEvent g_sdl.SDL_PollEvent
#define SDL_WaitEventTimeout g_sdl.SDL_WaitEventTimeout
#define SDL_GetMouseState g_sdl.SDL_GetMouseState
#define SDL_StartTextInput g_sdl.SDL_StartTextInput
#define SDL_GetClipboardText g_sdl.SDL_GetClipboardText
#define SDL_SetClipboardText g_sdl.SDL_SetClipboardText
#define SDL_GetDisplayDPI g_sdl.SDL_GetDisplayDPI
#define SDL_GetDisplayUsableBounds g_sdl.SDL_GetDisplayUsableBounds
#define SDL_GetWindowDisplayIndex g_sdl.SDL_GetWindowDisplayIndex
#define SDL_GetWindowSize g_sdl.SDL_GetWindowSize
#define SDL_SetWindowSize g_sdl.SDL_SetWindowSize
#define SDL_SetWindowMinimumSize g_sdl.SDL_SetWindowMinimumSize
#endif
