// Showing and hiding the outline's rows: the path to a lesson, section toggles, taps,
// and the open state carried across a re-layout.
#include "outline/outline_expand.h"

#include "app/guarded_alloc.h"
#include "content/index_records.h"
#include "platform/heap.h"

namespace {

bool Visible(const OutlineRow& row) { return (row.style & kIndexStyleVisible) != 0; }

void Show(OutlineView* view, OutlineRow& row) {
    if (Visible(row)) return;
    row.style |= kIndexStyleVisible;
    ++view->visibleRows;
}

}  // namespace

void OutlineShowRecord(OutlineView* view, OutlineRow* row, int direction) {
    if (!view || !view->rows || !row) return;
    WORD key = row->key;
    for (int i = (int)(row - view->rows); i >= 0 && i < view->rowCount; i += direction) {
        OutlineRow& r = view->rows[i];
        if (r.style == 0 || r.key != key) break;
        if (Visible(r)) continue;
        Show(view, r);
        if (key & kIndexKeySection) r.style &= (uint8_t)~kIndexStyleOpen;
    }
}

void OutlineOpenPath(OutlineView* view, int lesson) {
    if (!view || !view->text || !view->rows || lesson == 0) return;
    OutlineRow* rows = view->rows;
    int i = 0;
    while (rows[i].style != 0 &&
           ((rows[i].key & kIndexKeySection) || (rows[i].key & kIndexKeyNumberMask) != lesson))
        ++i;
    if (rows[i].style == 0 || Visible(rows[i])) return;
    OutlineShowRecord(view, &rows[i], +1);
    int after = i;
    while (rows[after].style != 0 && rows[after].key == rows[i].key) ++after;
    if (rows[after].style != 0) OutlineShowRecord(view, &rows[after], +1);
    // Each row further left than every row below it is the last row of an ancestor.
    int least = rows[i].x;
    for (int m = i - 1; m >= 0; --m) {
        if (rows[m].x >= least) continue;
        least = rows[m].x;
        OutlineShowRecord(view, &rows[m], -1);
    }
    OutlineMaxTop(view);
}

int OutlineToggle(OutlineView* view, OutlineRow* row) {
    if (!view || !view->rows || !row) return 0;
    OutlineRow* rows = view->rows;
    int id = row->key & kIndexKeyNumberMask;
    int before = view->visibleRows;
    int first = (int)(row - rows), last = first;
    while (first > 0 && rows[first - 1].key == row->key) --first;
    while (rows[last + 1].style != 0 && rows[last + 1].key == row->key) ++last;
    bool closing = (row->style & kIndexStyleOpen) != 0;
    for (int i = first; i <= last; ++i) rows[i].style ^= kIndexStyleOpen;
    const OutlineRow& next = rows[last + 1];
    // A section whose next row is not deeper (a Bookmarks section without entries)
    // has no children: only its icon changes.
    if (next.style != 0 && next.x > rows[first].x) {
        int childX = next.x;
        for (int i = last + 1; rows[i].style != 0 && rows[i].x >= childX; ++i) {
            OutlineRow& r = rows[i];
            if (closing) {
                if (Visible(r)) {
                    r.style &= (uint8_t)~kIndexStyleVisible;
                    --view->visibleRows;
                }
                // Hidden closed, so a subsection shown again by its parent shows a
                // plus beside its hidden rows.
                r.style &= (uint8_t)~kIndexStyleOpen;
            } else if (r.x == childX) {
                Show(view, r);
            }
        }
    }
    if (view->visibleRows != before) OutlineMaxTop(view);
    OutlinePaint(view);
    return -id;
}

int OutlineHitTest(OutlineView* view, int x, int y) {
    if (!view || !view->text || !view->rows) return 0;
    if (x < view->x || x > view->x + view->width || y < view->y || y > view->y + view->height) return 0;
    int bottom = view->y;
    int available = view->height;
    OutlineRow* row = OutlineFirstPainted(view);
    for (;; ++row) {
        if (row->style == 0 || row->height > available) return kOutlineBelowRows;
        if (!Visible(*row)) continue;
        available -= row->height;
        bottom += row->height;
        // A y on the line between two rows hits the upper one.
        if (y <= bottom) break;
    }
    int left = row->x - kOutlineIndent, right = row->x + row->width;
    if (x >= left && x <= right) {
        if (row->key & kIndexKeyLesson) return row->key & kIndexKeyNumberMask;
        return OutlineToggle(view, row);
    }
    // The whole width left of a section's icon belongs to the section.
    if (x < left && (row->key & kIndexKeySection)) return OutlineToggle(view, row);
    return 0;
}

OutlineOpenState* OutlineSaveOpen(OutlineView* view) {
    if (!view || !view->text || !view->rows || view->rows[0].style == 0) return nullptr;
    // A record starts where the key changes: its rows are adjacent and no two adjacent
    // records share a key. A key of 0 would end the list, so such a record is left out.
    auto starts = [view](int i) {
        const OutlineRow* rows = view->rows;
        return Visible(rows[i]) && rows[i].key != 0 && (i == 0 || rows[i - 1].key != rows[i].key);
    };
    int count = 0;
    for (int i = 0; view->rows[i].style != 0; ++i)
        if (starts(i)) ++count;
    if (count == 0) return nullptr;
    OutlineOpenState* list = (OutlineOpenState*)GuardedAlloc(((size_t)count + 1) * sizeof(OutlineOpenState));
    if (!list) return nullptr;
    int n = 0;
    for (int i = 0; view->rows[i].style != 0; ++i)
        if (starts(i)) list[n++] = {view->rows[i].key, (uint16_t)(view->rows[i].style & kIndexStyleOpen)};
    list[n] = {0, 0};
    return list;
}

int OutlineRestoreOpen(OutlineView* view, const OutlineOpenState* list) {
    if (!view || !view->text || !view->rows || !list) return kOutlineNoView;
    OutlineRow* rows = view->rows;
    int from = 0;
    for (const OutlineOpenState* pair = list; pair->key != 0; ++pair) {
        int i = from;
        while (rows[i].style != 0 && rows[i].key != pair->key) ++i;
        // Pairs are matched in order: one that is not found ends the list.
        if (rows[i].style == 0) break;
        for (; rows[i].style != 0 && rows[i].key == pair->key; ++i) {
            OutlineRow& r = rows[i];
            if (!Visible(r) || ((pair->open & kIndexStyleOpen) && !(r.style & kIndexStyleOpen))) {
                Show(view, r);
                r.style |= (uint8_t)(pair->open & kIndexStyleOpen);
            }
        }
        from = i - 1;
    }
    OutlineMaxTop(view);
    return kOutlineOk;
}
