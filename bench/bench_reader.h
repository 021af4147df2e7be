// The reader's window inside a benchmark process: a folder of the run's own for its
// settings and instance socket, and the message pump the figures wait on. Header-only,
// and kept out of bench_rounds.h, which the whole-process benchmark uses without the platform.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "platform/window/message.h"

namespace bench {

// Points the settings and the single-instance socket at a new folder of this run
// only, /tmp/<prefix>-<pid>, so a benchmark never meets the user's reader.
inline std::string UseRunFolder(const std::string& prefix) {
    std::string folder = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    RegistrySetFolder(folder.c_str());
    return folder;
}

// Handles everything queued; a WM_QUIT is dropped, so the window stays for the next round.
inline void Pump() {
    MSG m;
    for (int guard = 0; guard < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (m.message == WM_QUIT) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace bench
