// The bar, the command table and the lesson changes commands make.
#pragma once

#include "app/command_ids.h"
#include "platform/win_types.h"

// Builds the shell menu bar (shell 4.21 and later, or MenuBarOnBottom) or the command
// bar, with the tooltips, the toolbar strip and the six buttons.
void CreateBars();
// 0 when the command was one of the table's, 1 otherwise.
int OnCommand(HWND hwnd, WPARAM wParam);
// Shows lesson n from its top; 1 (nothing changed) when it is not one of 1..131 or its
// resource is missing.
int GoToLesson(HWND hwnd, int lesson);
// The next (+1) or previous (-1) lesson, wrapping over the 131 lessons.
int StepLesson(HWND hwnd, int step);
