// What the features may use of the frame: the state record, the settings store,
// GuardedAlloc, and the few frame operations they call back. Includes no feature, and
// the files that define these call no feature either.
#pragma once

#include "app/app_state.h"
#include "app/guarded_alloc.h"
#include "app/settings_registry.h"

// Shows lesson n (1..131) in the article view: makes it the current lesson (see
// SetCurrentLesson), loads and lays it out in place of the text shown, puts the top
// line at `topLine` (held within 0..the max top line), paints it when the window is on
// screen, and brings the scroll bar and the Bookmark check mark up to date. Without a
// view only the lesson and the check mark change. kFrameFailed, with nothing changed,
// when n is outside 1..131 or its resource is missing; else kFrameOk.
int ShowLesson(HWND window, int lesson, int topLine);
// Paints the view through its own DC; with dc null a paint begins and ends on `window`
// (validating its update region).
void PaintMain(HDC dc, HWND window, int erase);
// Paints the article view at once through a fresh DC of `window` (null: the main
// window), then brings the scroll bar up to date.
void RepaintView(HWND window, int erase);
// Sets the main window's vertical scroll bar from the view's top line and max top line.
void UpdateScrollBar(HWND window);
// Sets the check mark of the Bookmark menu item from the current lesson.
void UpdateBookmarkCheck(HWND window);
// The shell set-up of a full-screen dialog (Choose Section, font).
void InitDialogFrame(HWND dialog, DWORD flags);
