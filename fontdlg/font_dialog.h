// The "Choose Font" dialog: the machine's font families, a list of sizes and a live
// preview of 26 characters of the preview alphabet in the face and size chosen.
#pragma once

#include "platform/win_types.h"
#include "view/font_choice.h"

enum : WORD { kFontDialogId = 105 };  // the dialog template
// The controls of the template.
enum : int { kFontFaceListId = 1001, kFontPreviewId = 1002, kFontSizeListId = 1006 };
// UpdateFontChoice's modes.
enum : int { kFontChoiceRefresh = 0, kFontChoiceApply = 1 };

// Runs the dialog over `owner` on `font`, which is edited in place on OK. 1 for OK, 2
// for Cancel, -1 when the dialog cannot be made (`font` unchanged). An alphabet base of
// 0 becomes 97 whichever way the dialog ends.
INT_PTR ShowFontDialog(HWND owner, FontSpec* font);
// The dialog procedure; WM_INITDIALOG's lParam is the FontSpec.
INT_PTR FontDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The preview box shows the 26 characters base, base + 1, ... base + 25 (16 bits each).
void SetPreviewText(HWND dialog, int32_t base);
// Reads the selected face and size into the preview description. Refresh: the
// preview box gets a new font of them (none when it cannot be made: the system font
// shows). Apply: a size other than 0 and a face other than "" go into the FontSpec,
// and the preview font is deleted.
void UpdateFontChoice(HWND dialog, int apply);
