// The main window: its procedure and the operations on the article view it owns.
#pragma once

#include "platform/win_types.h"

// The main window's timer: about two seconds after the last input that may change a
// setting, the settings are saved if anything changed.
enum : UINT_PTR { kIdleSaveTimer = 1 };

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Builds the article view in the client area less the bar and the gutter, and shows
// the current lesson at LastPosition ("Resource not found" when it is missing).
void CreateArticleView();
void ResizeArticleView(int width, int height);
// A tap at client x, y pages the view back or forward.
void TapPage(int x, int y);
