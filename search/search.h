// Searching the library for the stored search string, and the Search dialog that sets
// it. The string and the Match Case option live in AppState (searchString, kFlagMatchCase).
#pragma once

#include "platform/win_types.h"

// Finds the next occurrence of the search string: in the rest of the current lesson
// (after the highlight start), then in the following lessons with wrap-around after
// 131, and last in the current lesson again from its start. On a hit the lesson that
// holds it is shown with the match's line at the top, highlighted, and the result
// banner drawn: 1. On a miss "Not Found!" (title "Velmora"), owned by `owner`, and
// nothing changes: 0. An empty search string returns 0 silently. A lesson that cannot
// be loaded is passed over.
int SearchNext(HWND owner);

// The byte offset of the first match of the search string at or after `start` in a
// lesson's text, searched record by record (a match never spans two records), exact
// with Match Case, else as FindNoCase compares; 0 when there is none or the string is
// empty (no text byte lies below offset 2, so 0 is never a match).
int FindInLesson(const BYTE* text, int start);

// The leftmost occurrence of `pattern` in `text` (both NUL-terminated) when only the
// ASCII letters A-Z fold onto a-z; every other byte matches only itself. Null when
// there is none or text is empty.
const char* FindNoCase(const char* text, const char* pattern);

// The Search dialog's procedure (template 115): the edit box 1013 for the string (at
// most 33 characters) and the check box 1014 for Match Case. OK stores both and
// searches; the dialog stays open, its text selected, when nothing is found. Cancel
// changes nothing. Ends with the id of the command that closed it.
INT_PTR SearchDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// A typed UTF-16 unit as the byte the lessons use for it: the characters Windows-1252
// keeps at 0x80..0x9F become those bytes; any other unit keeps its low byte, except
// that a unit above 0xFF whose low byte is 0 becomes 0x1A (a byte no lesson holds),
// so it cannot end the string early.
BYTE SearchByteOfUnit(WCHAR unit);
