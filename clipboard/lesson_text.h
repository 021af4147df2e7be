// A lesson as plain UTF-16 text: one line per paragraph with CR LF line ends, an empty
// line after a paragraph that has the blank-row bit, and rules as rows of dashes. The
// export of "Copy", "Append to ClipBoard" and --export.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Units the rendered text of `lesson` may need, its NUL included, found in one pass
// over the records: 1.5 a byte of the records, the exact dashes and line ends, and the
// indents. RenderLessonText never needs more. 1 for a null or empty lesson.
size_t LessonTextUnits(const BYTE* lesson);

// Writes the text of `lesson` (NUL-terminated) into `buffer` of `size` bytes (whole
// units count). 0 when it fits; otherwise 1 after the message "(obuf > (start +
// size))" (no title) to the main window, with nothing written past the buffer's end.
// Text bytes become their Windows-1252 characters (the glyphs the view draws); a
// rule's text is not output.
int RenderLessonText(const BYTE* lesson, WCHAR* buffer, size_t size);

// The dashes of one rule record: its width code w when w <= 160, else 2 * (w - 160);
// none for 0. Writes them at `out` and returns the position after them, or null
// (nothing written) when they would reach `end`.
WCHAR* RenderRule(const BYTE* record, WCHAR* out, const WCHAR* end);
