// The moments settings move: loaded at start, saved at exit.
#include "app/settings_lifecycle.h"

#include <algorithm>

#include "app/frame_services.h"
#include "bookmarks/bookmarks.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "platform/registry/registry.h"
#include "platform/shell/ui_resources.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "view/text_view.h"

namespace {

// What a save writes, to tell whether anything changed since the last one. The
// bookmark list is kept as its length and a 64-bit hash of its entries.
struct SettingsImage {
    char searchString[kSearchStringSize];
    WCHAR face[32];
    int32_t size;
    int32_t alphabetBase;
    int32_t lastPosition;
    uint32_t flags;
    uint16_t lesson;
    uint16_t bookmarkCount;
    uint64_t bookmarkHash;
    bool operator==(const SettingsImage&) const = default;
};

SettingsImage g_saved;

SettingsImage CaptureSettings() {
    SettingsImage image = {};
    for (int i = 0; i + 1 < kSearchStringSize && g_app.searchString[i]; ++i) image.searchString[i] = g_app.searchString[i];
    for (int i = 0; i < 31 && g_app.font.face[i]; ++i) image.face[i] = g_app.font.face[i];
    image.size = g_app.font.size;
    image.alphabetBase = g_app.font.alphabetBase;
    // Without a lesson in view the position is the stored one, which a save keeps.
    image.lastPosition = g_app.view && g_app.view->text ? g_app.view->topLine : g_app.lastPosition;
    image.flags = g_app.flags;
    image.lesson = g_app.lesson;
    image.bookmarkCount = g_app.bookmarkCount;
    uint64_t hash = 14695981039346656037ull;
    for (const uint16_t* p = g_app.bookmarks; p && *p; ++p) hash = (hash ^ *p) * 1099511628211ull;
    image.bookmarkHash = hash;
    return image;
}

}  // namespace

void LoadSettings() {
    WCHAR path[260];
    if (GetModuleFileNameW(nullptr, path, 260) > 0 && path[0]) WriteSettingString(u"Program Path", path);

    DWORD units = 0;
    if (WCHAR* face = ReadSettingString(u"FontName", &units)) {
        if (units > 0 && face[0]) {
            DWORD n = 0;
            while (n < units && n < 31 && face[n]) {
                g_app.font.face[n] = face[n];
                ++n;
            }
            g_app.font.face[n] = 0;
        }
        LocalFree(face);
    }
    LoadByteStringSetting(u"SearchString", g_app.searchString, kSearchStringSize);
    // A font taller than the screen shows nothing, and far larger ones cost the font
    // engine dearly.
    int32_t tallest = GetSystemMetrics(SM_CYSCREEN);
    g_app.font.size = std::clamp(ReadSettingNumber(u"FontSize", 0), -tallest, tallest);
    g_app.font.alphabetBase = ReadSettingNumber(u"FontAsciiBase", 97);
    g_app.lastPosition = (uint16_t)ReadSettingNumber(u"LastPosition", 0);
    g_app.flags = (uint32_t)ReadSettingNumber(u"Flags", (int32_t)kDefaultFlags);
    g_app.lesson = (uint16_t)ReadSettingNumber(u"Lesson", 0);
    for (int i = 0; i < 3; ++i) g_app.outlineBitmaps[i] = LoadBitmapW(g_app.instance, MAKEINTRESOURCEW(201 + i));
    InitBookmarks();
    g_settingsLoaded = true;
    g_saved = CaptureSettings();
}

void SaveSettings() {
    if (!g_settingsLoaded || g_settingsSaved) return;
    g_saved = CaptureSettings();
    // One file replacement for all of them: a kill mid-save must not pair a new
    // position with the old lesson.
    RegBeginBatch();
    if (g_app.searchString[0]) WriteSettingByteString(u"SearchString", g_app.searchString);
    if (g_app.font.face[0]) WriteSettingString(u"FontName", g_app.font.face);
    if (g_app.font.size != 0) WriteSettingNumber(u"FontSize", g_app.font.size);
    if (g_app.font.alphabetBase != 0) WriteSettingNumber(u"FontAsciiBase", g_app.font.alphabetBase);
    // A view that shows no lesson (missing, or out of memory) has no position worth
    // more than the stored one.
    if (g_app.view && g_app.view->text) WriteSettingNumber(u"LastPosition", g_app.view->topLine);
    WriteSettingNumber(u"Flags", (int32_t)g_app.flags);
    if (g_app.lesson != 0) WriteSettingNumber(u"Lesson", g_app.lesson);
    SaveBookmarks();
    RegCommitBatch();
}

int SaveSettingsIfChanged() {
    if (!g_settingsLoaded || g_settingsSaved || CaptureSettings() == g_saved) return 0;
    SaveSettings();
    return 1;
}

void SaveAndQuit() {
    for (HBITMAP& bitmap : g_app.outlineBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    SaveSettings();
    // From here on nothing of this run is stored: a second run (the window destroyed
    // after the out-of-memory exit) would find the bookmark list already freed.
    g_settingsSaved = true;
    if (g_app.view) {
        DestroyTextView(g_app.view, 1);
        g_app.view = nullptr;
    }
    FreeBookmarks();
    PostQuitMessage(0);
}
