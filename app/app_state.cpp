/*
 * Holds the global state and start-time values, with helpers that change the current lesson and
 * look it up among the bookmarks.
 */
#include "app/app_state.h"

AppState g_app;
int g_ignoreActivate;
int g_fullScreen;
int g_allowSipInHebrewSearch;
HWND g_taskBarWindow;
bool g_settingsSaved;
bool g_settingsLoaded;

void SetCurrentLesson(uint16_t lesson) {
    uint16_t before = g_app.lesson;
    if (lesson == 0) {
        if (g_app.lesson == 0) g_app.lesson = 1;
    } else if (lesson != g_app.lesson) {
        g_app.lesson = lesson;
    }
    // Comparing with the saved value covers both branches; for example, 0 becoming 1 also resets
    // the position.
    if (g_app.lesson != before) g_app.lastPosition = 0;
}

int IsBookmarked() {
    if (!g_app.bookmarks) return 0;
    for (const uint16_t* p = g_app.bookmarks; *p; ++p)
        if (*p == g_app.lesson) return 1;
    return 0;
}
