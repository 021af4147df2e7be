// Painting the outline's visible rows with their icons, and scrolling it.
#include "app/app_state.h"
#include "content/index_records.h"
#include "content/lesson_records.h"
#include "outline/outline_view.h"
#include "platform/gdi/gdi.h"
#include "view/text_paint.h"
#include "view/text_primitives.h"

namespace {

// g_app.outlineBitmaps holds resources 201 (plus), 202 (minus) and 203 (page).
enum : int { kPlusIcon = 0, kMinusIcon = 1, kPageIcon = 2 };

}  // namespace

OutlineRow* OutlineFirstPainted(OutlineView* view) {
    OutlineRow* row = view->rows;
    int passed = 0;
    while (row->style != 0 && passed < view->topRow) {
        if (row->style & kIndexStyleVisible) ++passed;
        ++row;
    }
    return row;
}

void OutlineDrawIcon(OutlineView* view, const OutlineRow* row, int y) {
    if (!view || !row) return;
    int icon = kPageIcon;
    if (row->key & kIndexKeySection) icon = (row->style & kIndexStyleOpen) ? kMinusIcon : kPlusIcon;
    HBITMAP bitmap = g_app.outlineBitmaps[icon];
    if (!bitmap) return;
    HDC memory = CreateCompatibleDC(view->dc);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    int middle = (row->height - kOutlineIconSize) / 2;
    int top = middle > 0 ? y + middle : y;
    BitBlt(view->dc, row->x - kOutlineIndent, top, kOutlineIconSize, kOutlineIconSize, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

int OutlinePaint(OutlineView* view) {
    if (!view || !view->text || !view->rows) return kOutlineNoView;
    HDC dc = view->dc;
    view->shownRows = 0;
    int available = view->height;
    // Past the maximum the view would end in white space, or show nothing at all.
    if (view->topRow > view->maxTopRow) view->topRow = view->maxTopRow;
    OutlineRow* start = OutlineFirstPainted(view);
    COLORREF oldColour = GetTextColor(dc);
    int c = start->style != 0 ? start->style : 1;
    HFONT kept = OutlineSelectStyle(view, c, true);
    ViewRect all = {view->x, view->y, view->width, view->height};
    FillViewRect(dc, &all, WHITE_BRUSH);
    int y = view->y;
    for (OutlineRow* row = start; row->style != 0; ++row) {
        if (available < row->height) break;
        if (!(row->style & kIndexStyleVisible)) continue;
        if ((row->style ^ c) & kStyleFontKeyMask) {
            OutlineSelectStyle(view, row->style, true);
            c = row->style;
        }
        // One icon a record, beside its first painted row: the rows of a record are
        // adjacent, share the visible bit, and no two adjacent records share a key.
        if (row == start || row[-1].key != row->key) OutlineDrawIcon(view, row, y);
        DrawTextRun(dc, view->text + row->offset, row->count, row->x, y, row->width, row->height);
        y += row->height;
        available -= row->height;
        ++view->shownRows;
    }
    SelectObject(dc, kept);
    SetTextColor(dc, oldColour);
    return kOutlineOk;
}

int OutlineScroll(OutlineView* view, int delta) {
    if (!view) return kOutlineNoView;
    int top = view->topRow + delta;
    if (top < 0)
        top = 0;
    else if (top > view->maxTopRow)
        top = view->maxTopRow;
    if (top == view->topRow) return kOutlineNothingChanged;
    view->topRow = (uint16_t)top;
    return OutlinePaint(view);
}
