#include "view/text_paint.h"

namespace {

// A display row of the line table: a line, or the blank row after a line with bit 7.
struct Row {
    const LineRecord* line;
    bool blank;
    int number;
};

void NextRow(Row* row) {
    if (!row->blank && (row->line->style & kStyleBlankRow)) {
        row->blank = true;
    } else {
        row->blank = false;
        ++row->line;
    }
    ++row->number;
}

// The lowest top line whose page still holds the first line now drawn whole, so that
// line ends the page back; at least one row above the top line.
int PageBackTop(const TextView* view) {
    const int top = view->topLine;
    if (!view->lines) return top - 1;
    Row first = {view->lines, false, 0};
    Row last = first;
    int height = 0;  // of the rows first..last
    while (last.line->style != 0) {
        height += last.line->height;
        while (height > view->height && first.number < last.number) {
            height -= first.line->height;
            NextRow(&first);
        }
        // A blank top row is passed over: the line below it is the first one drawn.
        if (last.number >= top && !last.blank) break;
        NextRow(&last);
    }
    return first.number < top ? first.number : top - 1;
}

}  // namespace

int ScrollTextView(TextView* view, int delta, int repaint, int clamp) {
    if (!view) return kViewNoView;
    int t = view->topLine + delta;
    if (t < 0) {
        t = 0;
    } else if (clamp) {
        // Every request ends within 0..the max top line, so the view never shows less
        // than the lesson's last page; down at the max top line does nothing.
        if (t > view->maxTopLine) t = view->maxTopLine;
        if (t == view->topLine && t == view->maxTopLine) return kViewNothingChanged;
    } else if (t > view->displayLines) {
        // Scrolling down while already at the end does nothing.
        if (t >= view->topLine && view->topLine >= view->maxTopLine) return kViewNothingChanged;
        t = view->maxTopLine;
    }
    if (repaint == 1 && t == view->topLine) return kViewNothingChanged;
    bool moved = t != view->topLine;
    if (moved) view->topLine = (uint16_t)t;
    if (repaint) return PaintTextView(view, 1);
    return moved ? kViewMovedNoPaint : kViewNothingChanged;
}

int PageTextView(TextView* view, int direction, int half) {
    if (!view) return kViewNoView;
    const int top = view->topLine;
    half = half != 0;
    int size = half ? view->linesShown / 2 : view->linesShown - 1;
    if (size < 1) size = 1;
    int target;
    if (direction > 0)
        target = top + size;
    else if (view->pagedTo != 0 && view->pagedTo == top && view->pagedHalf == half)
        target = view->pagedFrom;
    else
        target = half ? top - size : PageBackTop(view);
    int result = ScrollTextView(view, target - top, 1, 1);
    if (direction > 0 && view->topLine > top) {
        view->pagedFrom = (uint16_t)top;
        view->pagedTo = view->topLine;
        view->pagedHalf = (uint8_t)half;
    }
    return result;
}
