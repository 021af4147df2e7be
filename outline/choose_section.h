// The "Choose Section" dialog: the outline of the index, with the "Bookmarks" section
// first, opened on the path to the current lesson.
#pragma once

#include "outline/outline_view.h"
#include "platform/win_types.h"
#include "view/font_choice.h"

// The one dialog that can be open. All zero when it starts.
struct SectionDialogState {
    WORD result;           // the lesson to return; starts as the current lesson
    HWND dialog;
    HDC dc;                // the dialog's DC, held while it is open; the outline draws on it
    RECT rect;             // the client rectangle less a scroll bar's width: what erasing fills
    OutlineView* outline;  // owned
    const FontSpec* font;  // borrowed; the outline copies it
    int wheel;             // wheel distance not yet turned into rows
};

extern SectionDialogState g_sectionDialog;

// Runs dialog template 118 modally over `owner` and returns the lesson tapped, the
// current `lesson` for OK (or when the dialog cannot be made), or 0 for Cancel. 0 at
// once, with nothing shown, while the dialog is open already.
WORD ChooseSection(HINSTANCE instance, HWND owner, WORD lesson, const FontSpec* font);

// The dialog procedure.
INT_PTR ChooseSectionProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Loads the index, puts the "Bookmarks" section in front, lays the outline out on the
// dialog's DC and opens the path to the current lesson.
void BuildSectionOutline();

// The dialog's scroll bar: range 0 to the outline's maximum top row, position its top row.
void UpdateSectionScroll();
