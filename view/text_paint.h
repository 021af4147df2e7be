// Painting the laid-out lesson of a TextView, its search highlight, and scrolling.
#pragma once

#include "platform/win_types.h"
#include "view/text_view.h"

// A rectangle as x, y, width and height.
struct ViewRect {
    int32_t x, y, width, height;
};

// Paints every line that fits completely, from the top line down (a top line beyond
// the max top line first becomes the max top line); with `erase` the rectangle is
// filled white first. Sets linesShown to the display rows from the top line through
// the last line drawn whole: blank rows between drawn lines and a blank row at the top
// count, a blank row after the last drawn line does not; 0 when no line fits. Then the
// highlight, if one is set. -1 (nothing drawn) without view, text or table; else 0.
int PaintTextView(TextView* view, int erase);

// Draws the highlighted characters of the visible lines in blue on yellow. -1 without
// view, text or table; else 0.
int PaintHighlight(TextView* view);

// Draws the part of the run of n characters at `segment` (a pointer into the view's
// text), drawn at x, y, that lies inside the highlight range.
void HighlightSegment(TextView* view, const BYTE* segment, int n, int x, int y);

// Moves the top line by delta display rows, never above row 0. With clamp the new top
// line is held within 0..the max top line (so the last page is a full one); without,
// only a target beyond the display-line total becomes the max top line. repaint 0:
// never paint; 1: paint (erasing) only if the top line changed; other: always paint.
// Returns -1 for a null view, 1 when nothing changed and nothing was painted (also for
// any downward request at the max top line), 3 when the top line moved without
// painting, else PaintTextView's result.
int ScrollTextView(TextView* view, int delta, int repaint, int clamp);

// Pages forward (direction > 0) or back, with repaint 1 and clamp 1. A page is a page
// less one line (linesShown - 1), so the last line drawn whole becomes the first line
// of the next page; with `half` it is linesShown / 2; never less than one row. A page
// back right after a page forward of the same size, from where that one ended, returns
// to where it started; any other page back shows a page that ends with the first line
// now drawn (at least one row up). Results as ScrollTextView.
int PageTextView(TextView* view, int direction, int half);

// Fills the rectangle with the stock brush of that index (WHITE_BRUSH, BLACK_BRUSH...).
void FillViewRect(HDC dc, const ViewRect* rect, int brush);
