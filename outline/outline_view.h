// The outline of the Choose Section dialog: the index records laid out as indented,
// word-wrapped rows with an icon beside each record, painted from a top row and
// scrolled. Which rows are visible and open is changed by outline_expand.h; this part
// only reads those bits.
//
// Ownership: the view owns its row table, its fonts and, from its first successful
// layout on, the record buffer (a LocalAlloc block, freed by OutlineDestroy). It
// borrows the device context and the row icons in g_app.outlineBitmaps. The view, the
// table and the font nodes come from GuardedAlloc, which ends the program on failure.
#pragma once

#include "platform/win_types.h"
#include "view/font_choice.h"
#include "view/style_font.h"

// One laid-out row. All rows of one record are consecutive and agree in key, x,
// height, font bits and the open and visible bits. A table ends with a row whose
// style is 0.
struct OutlineRow {
    uint32_t offset;  // of the row's first character from the start of the buffer
    uint16_t count;   // characters
    uint16_t x;       // left edge of the text: rectangle x + the record's indentation
    uint16_t width;   // measured width of the characters
    uint16_t height;  // the text height of the record's font
    uint16_t key;     // the record's key
    uint8_t style;    // the record's style; kIndexStyleOpen and kIndexStyleVisible change
};

struct OutlineView {
    OutlineRow* rows;       // capacity + 1 rows
    HDC dc;                 // borrowed
    BYTE* text;             // the record buffer, owned once laid out
    int32_t shownRows;      // rows drawn by the last paint: the dialog's page
    FontSpec font;          // copy of the caller's font choice
    StyleFont* styleFonts;  // the view's own font cache
    int32_t x, y, width, height;
    uint16_t topRow;        // visible rows above the first painted row
    uint16_t visibleRows;   // rows with the visible bit
    uint16_t rowCount;      // rows laid out, the end row not counted
    uint16_t capacity;      // rows the table holds besides the end row
    uint16_t maxTopRow;     // largest top row that still fills the view to its bottom
};

// Results of the outline's operations.
enum : int {
    kOutlineNoView = -1,           // no view, or a view without its text or row table
    kOutlineOk = 0,                // done
    kOutlineNothingChanged = 1,    // scrolling: the top row stayed, nothing was painted
    kOutlineNoText = 2,            // layout: no record buffer given
    kOutlineMalformed = 0xFFFC,    // layout: the first record ends the buffer or has no title
    kOutlineNoMemory = 0xFFFE,     // layout: the row table could not be made or grown
};

// Pixels of indentation per level; also the room left of a row's text for its icon
// (9 pixels of icon and a 4-pixel gap).
enum : int { kOutlineIndent = 13, kOutlineIconSize = 9 };

// A view on `dc` for the rectangle left, top, right, bottom, with a copy of `font` and a
// row table of `capacity` rows (0: the first layout makes one). Null without a dc.
OutlineView* OutlineCreate(HDC dc, const RECT* rect, const FontSpec* font, int capacity);

// Lays the records of `text` out for the view's width: each record's title broken at
// spaces (a word wider than the row is cut), indented by level x 13 pixels unless that
// leaves no room. Visible and open bits start as the records store them. Results:
// kOutlineOk (the view owns text; a previous text that is not `text` is freed),
// kOutlineNoView, kOutlineNoText, kOutlineMalformed or kOutlineNoMemory; on every
// result but kOutlineOk the caller still owns `text` unless it was the view's own.
int OutlineLayout(OutlineView* view, BYTE* text);

// New width and height (x and y stay), then the view's own buffer laid out again, which
// resets the visible and open bits to the records'. Returns OutlineLayout's result, or
// kOutlineNoView.
int OutlineResize(OutlineView* view, int width, int height);

// Recomputes, stores and returns the maximum top row: visible rows less those that
// fit below it, counted from the last row up to the first row (hidden ones too) that
// no longer fits. -1, nothing stored, without view, table, visible row or row.
int OutlineMaxTop(OutlineView* view);

// Fills the rectangle white and draws each visible row that fits completely, from the
// top row down (a top row past the maximum first becomes the maximum), with an icon
// beside the first painted row of each record. Sets shownRows. kOutlineNoView without
// view, text or table; else kOutlineOk.
int OutlinePaint(OutlineView* view);

// Moves the top row by delta visible rows within 0..the maximum top row and paints.
// kOutlineNothingChanged (nothing painted) when the top row stays; kOutlineNoView.
int OutlineScroll(OutlineView* view, int delta);

// Selects the font of style `code` into the view's DC, making it on first use; with
// `colour` also sets the text colour (heading blue for bits 2 and 3, else black).
// Returns the font selected before.
HFONT OutlineSelectStyle(OutlineView* view, int code, bool colour);

// Draws the icon of `row`'s record (plus or minus for a closed or open section, a page
// for a lesson) in the 13 pixels left of its text, centred on a row at y. Nothing when
// the bitmap was not loaded.
void OutlineDrawIcon(OutlineView* view, const OutlineRow* row, int y);

// The first row to paint: the row after `topRow` visible rows (the end row when there
// are not that many). Painting, hit testing and the dump agree on it.
OutlineRow* OutlineFirstPainted(OutlineView* view);

// The level of the record `row` was laid out from (0 when it cannot be found).
int OutlineRowLevel(const OutlineView* view, const OutlineRow* row);

// Frees the text, the row table, the fonts and the view. Null is ignored.
void OutlineDestroy(OutlineView* view);
