// The desktop backend brought up inside a test that runs under a virtual display, and
// its messages answered while the test waits on another process.
#pragma once

#include <cstring>

#include "platform/backend/backend.h"
#include "platform/platform.h"
#include "platform/window/message.h"

inline void PumpDesktop() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// True only when the desktop backend came up: without it there is no shared clipboard.
inline bool StartDesktop(const char* programName) {
    char name[64];
    std::strncpy(name, programName, sizeof name - 1);
    name[sizeof name - 1] = 0;
    char* argv[] = {name, nullptr};
    int argc = 1;
    return PlatformInit(&argc, argv) == PLATFORM_RUN && std::strcmp(BackendCurrent()->name, "sdl") == 0;
}
