// "Copy" and "Append to ClipBoard": the lesson shown, as plain text, onto the
// clipboard, alone or after the text already there.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

struct TextView;

// Puts the view's whole lesson on the clipboard (append 0), or after the clipboard's
// text with nothing between (append 1). 0 when the clipboard got it; 1 when there is
// no view or no lesson, or it failed (see PutClipboardText; a render buffer that
// cannot be allocated has taken the out-of-memory exit).
int CopyLessonToClipboard(TextView* view, int append);

// The render buffer for `lesson` from GuardedAlloc, LessonTextUnits of it; *bytes gets
// its size. Null (and *bytes 0) after the out-of-memory path.
WCHAR* EstimateTextSize(const BYTE* lesson, size_t* bytes);

// A copy (from GuardedAlloc) of the clipboard's text without its NUL, and in *bytes
// its length in bytes (2 a unit). Null with *bytes 0 when the clipboard cannot be
// opened or holds no text, or after the out-of-memory path.
WCHAR* ReadClipboardText(size_t* bytes);

// Puts `text` on the clipboard, with `append` after the clipboard's text. 0 when done.
// 1 with the clipboard left as it was when it cannot be opened, the new block cannot
// be allocated, or, appending, its text is there but could not be read (so the
// append never costs the text already there).
int PutClipboardText(const WCHAR* text, int append);
