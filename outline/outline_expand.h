// Which rows of the outline are shown: the path to the current lesson, sections opened
// and closed by taps, the open state kept across a re-layout, and a tap turned into a
// lesson, a toggle or nothing. Only the open and visible bits of the rows change, with
// the view's visible-row count and maximum top row. A section's children are found by
// indentation: the rows after its own that lie at least as far right as the first of
// them.
#pragma once

#include <cstdint>

#include "outline/outline_view.h"

// OutlineHitTest's result for a tap below the last painted row.
enum : int { kOutlineBelowRows = INT32_MIN };

// One pair of an open-state list: a visible record's key and its open bit (0 or
// kIndexStyleOpen). A list ends with key 0.
struct OutlineOpenState {
    uint16_t key;
    uint16_t open;
};

// Makes the hidden rows of the record holding `row` visible, walking from it by
// `direction` (+1 or -1); a section made visible so shows closed.
void OutlineShowRecord(OutlineView* view, OutlineRow* row, int direction);

// Shows the first occurrence of `lesson`, the record after it and every enclosing
// section (closed). Nothing when the lesson is not listed or already visible.
void OutlineOpenPath(OutlineView* view, int lesson);

// Opens a closed section (its first level of children shows) or closes an open one
// (every descendant is hidden and comes back closed), then repaints. `row` may be any
// row of the section's title. Returns minus the section id.
int OutlineToggle(OutlineView* view, OutlineRow* row);

// A tap at x, y (the view's DC coordinates): the lesson number for a tap on a lesson's
// icon or text; minus the section id after toggling a section tapped on its icon, its
// text or left of its icon; kOutlineBelowRows below the last painted row; else 0.
int OutlineHitTest(OutlineView* view, int x, int y);

// A new list (from GuardedAlloc) of the visible records in row order with their open
// bits; null when there is none. The caller frees it with LocalFree.
OutlineOpenState* OutlineSaveOpen(OutlineView* view);

// After a re-layout of the same text: makes each listed record visible again, open
// when it was, matching the pairs in order. Only sets bits. kOutlineNoView without
// text, table or list; else kOutlineOk.
int OutlineRestoreOpen(OutlineView* view, const OutlineOpenState* list);
