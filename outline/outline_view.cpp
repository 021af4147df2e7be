// The outline's engine: creation, its font cache, the layout of the records into rows,
// the maximum top row, and destruction.
#include "outline/outline_view.h"

#include <cstring>

#include "app/guarded_alloc.h"
#include "content/index_records.h"
#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "view/text_primitives.h"

namespace {

// The table grows by 128 rows at a time, and 128 is also the capacity the first layout makes when
// the view has no table.
enum : int { kTableStep = 128, kFirstTable = 128 };

// Zeroing the metrics makes the result 0 when GetTextMetricsW fills nothing in.
int SelectedHeight(HDC dc) {
    TEXTMETRICW tm;
    std::memset(&tm, 0, sizeof tm);
    GetTextMetricsW(dc, &tm);
    return (int)tm.tmHeight;
}

// The font now selected into dc, leaving the selection as it is.
HFONT CurrentFont(HDC dc) {
    // A DC reports its font only by swapping it out. The stock font is selected just to get the
    // current one back, and that one is selected again at once.
    HFONT current = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (current) SelectObject(dc, current);
    return current;
}

HFONT CreateOutlineFont(const FontSpec& choice, int key) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    if (choice.face[0]) {
        std::memcpy(lf.lfFaceName, choice.face, sizeof lf.lfFaceName);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;  // a face read from the registry may lack its NUL
    }
    // Larger is 5/4 of the size and smaller is 6/8 of it, so a size of 16 gives 20 or 12. A size
    // of 0 gives 20 or 14 instead of scaling, and with neither bit it stays as given.
    int64_t s = choice.size;
    int64_t height = s;
    if (key & kStyleLarger)
        height = s != 0 ? s * 5 / 4 : 20;
    else if (key & kStyleSmaller)
        height = s != 0 ? s * 6 / 8 : 14;
    lf.lfHeight = (LONG)height;
    lf.lfWeight = (key & kStyleBold) ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

bool AllocateTable(OutlineView* view, int capacity) {
    // The old rows are freed, not copied, and row 0 is zeroed so the new table reads as empty up
    // to the end row.
    OutlineRow* rows = (OutlineRow*)GuardedAlloc(((size_t)capacity + 1) * sizeof(OutlineRow));
    if (!rows) return false;
    std::memset(&rows[0], 0, sizeof rows[0]);
    LocalFree(view->rows);
    view->rows = rows;
    view->capacity = (uint16_t)capacity;
    return true;
}

// Enlarges the table by kTableStep rows, keeping the first `used`.
bool GrowTable(OutlineView* view, int used) {
    // For example, 128 becomes 256 and the first `used` rows are copied; the rest of the new block
    // is left unset until layout writes it.
    int capacity = view->capacity + kTableStep;
    // Row counts are 16-bit, and the table holds one row more than its capacity.
    if (capacity >= 0xFFFF) return false;
    OutlineRow* rows = (OutlineRow*)GuardedAlloc(((size_t)capacity + 1) * sizeof(OutlineRow));
    if (!rows) return false;
    std::memcpy(rows, view->rows, (size_t)used * sizeof(OutlineRow));
    LocalFree(view->rows);
    view->rows = rows;
    view->capacity = (uint16_t)capacity;
    return true;
}

// A table with no rows: painting and hit testing then find nothing.
void EmptyTable(OutlineView* view) {
    if (view->rows) std::memset(&view->rows[0], 0, sizeof view->rows[0]);
    view->rowCount = 0;
    view->visibleRows = 0;
}

}  // namespace

OutlineView* OutlineCreate(HDC dc, const RECT* rect, const FontSpec* font, int capacity) {
    if (!dc) return nullptr;
    // Null text, null table and no font nodes come from this zeroing. Without a rect, position and
    // size stay 0.
    OutlineView* view = (OutlineView*)GuardedAlloc(sizeof(OutlineView));
    if (!view) return nullptr;
    std::memset(view, 0, sizeof *view);
    view->dc = dc;
    if (font) view->font = *font;
    if (rect) {
        view->x = rect->left;
        view->y = rect->top;
        view->width = rect->right - rect->left;
        view->height = rect->bottom - rect->top;
    }
    // A table that cannot be had now is made by the first layout.
    if (capacity > 0 && capacity < 0xFFFF) AllocateTable(view, capacity);
    return view;
}

HFONT OutlineSelectStyle(OutlineView* view, int code, bool colour) {
    if (!view) return nullptr;
    // Only the font bits make the cache key, so codes that differ in other bits share one font.
    BYTE key = (BYTE)(code & kStyleFontKeyMask);
    StyleFont* node = view->styleFonts;
    StyleFont* failed = nullptr;
    for (; node; node = node->next) {
        if (node->key != key) continue;
        if (node->font) break;
        if (!failed) failed = node;
    }
    if (!node) {
        // A font that could not be made is tried again in its own node, so a failing
        // face does not grow the list at every paint.
        node = failed;
        if (!node) {
            node = (StyleFont*)GuardedAlloc(sizeof(StyleFont));
            if (node) {
                node->key = key;
                node->font = nullptr;
                node->next = view->styleFonts;
                view->styleFonts = node;
            }
        }
        if (node) node->font = CreateOutlineFont(view->font, key);
    }
    if (colour) SetTextColor(view->dc, (key & kStyleBlue) == kStyleBlue ? kColourHeadingBlue : kColourBlack);
    // With no font, the current font is returned and the selection is untouched. A caller that
    // selects the returned font back then changes nothing.
    if (!node || !node->font) return CurrentFont(view->dc);
    return SelectObject(view->dc, node->font);
}

int OutlineLayout(OutlineView* view, BYTE* text) {
    if (!view) return kOutlineNoView;
    view->visibleRows = 0;
    view->maxTopRow = 0;
    if (!text) {
        EmptyTable(view);
        return kOutlineNoText;
    }
    const BYTE* first = FirstIndexRecord(text, nullptr);
    if (!first || IndexRecordTitle(first)[0] == 0) {
        EmptyTable(view);
        return kOutlineMalformed;
    }
    // The table is first made here when creation made none or the view has none yet.
    if ((!view->rows || view->capacity == 0) && !AllocateTable(view, kFirstTable)) return kOutlineNoMemory;

    HDC dc = view->dc;
    // Layout starts in style 1's font, and `previous` starts at 1 too. The first record therefore
    // changes the font only when its font bits differ from style 1's.
    HFONT kept = OutlineSelectStyle(view, 1, false);
    int lineHeight = SelectedHeight(dc);
    int previous = 1;
    int i = 0;
    for (const BYTE* record = first; record; record = NextIndexRecord(record, nullptr)) {
        int indent = IndexRecordLevel(record) * kOutlineIndent;
        // A level whose indentation would use the whole width is drawn at the left edge, so its
        // text still has room.
        if (indent >= view->width) indent = 0;
        BYTE style = IndexRecordStyle(record);
        if ((style ^ previous) & kStyleFontKeyMask) {
            OutlineSelectStyle(view, style, false);
            lineHeight = SelectedHeight(dc);
        }
        previous = style;
        const BYTE* p = (const BYTE*)IndexRecordTitle(record);
        int remaining = (int)std::strlen((const char*)p);
        // Each pass makes one row from the rest of the title, until only spaces or nothing is
        // left.
        for (;;) {
            while (*p == ' ') {
                ++p;
                --remaining;
            }
            if (*p == 0) break;
            // Growing only when i reaches capacity keeps index capacity free for the end row,
            // which is written on every exit path.
            if (i >= view->capacity && !GrowTable(view, i)) {
                view->rows[i] = OutlineRow{};
                // Rows into a buffer the view does not own would outlive it.
                if (text != view->text) EmptyTable(view);
                else view->rowCount = (uint16_t)i;
                SelectObject(dc, kept);
                return kOutlineNoMemory;
            }
            int width = view->width - indent;
            int fit = remaining;
            MeasureText(dc, p, &width, &fit);
            int take = fit;
            if (fit == 0) {
                // Not even one character fits: the row takes one anyway, so the
                // layout moves on.
                width = 0x7FFFFFFF;
                take = 1;
                MeasureText(dc, p, &width, &take);
                if (take == 0) take = 1;
            } else if (p[fit] != 0 && p[fit] != ' ') {
                int k = fit - 1;
                while (k >= 1 && p[k] != ' ') --k;
                if (k >= 1) {
                    take = k;
                    width = MeasuredPrefixWidth(k);
                }
            }
            OutlineRow& row = view->rows[i];
            row.offset = (uint32_t)(p - text);
            row.count = (uint16_t)take;
            row.x = (uint16_t)(view->x + indent);
            // Row widths are 16-bit, so a wider measure is clamped to 0xFFFF.
            row.width = (uint16_t)(width > 0xFFFF ? 0xFFFF : width);
            row.height = (uint16_t)lineHeight;
            row.key = IndexRecordKey(record);
            row.style = style;
            if (style & kIndexStyleVisible) ++view->visibleRows;
            p += take;
            remaining -= take;
            ++i;
        }
    }
    // The style-0 end row marks where painting and hit testing stop.
    view->rows[i] = OutlineRow{};
    view->rowCount = (uint16_t)i;
    // OutlineResize lays out the view's own buffer again, so that buffer must not be freed.
    if (view->text && view->text != text) LocalFree(view->text);
    view->text = text;
    OutlineMaxTop(view);
    SelectObject(dc, kept);
    return kOutlineOk;
}

int OutlineResize(OutlineView* view, int width, int height) {
    if (!view) return kOutlineNoView;
    view->width = width;
    view->height = height;
    return OutlineLayout(view, view->text);
}

// For example: height 100, ten visible rows 20 pixels high. The last five fit, so k is 5 and the
// maximum top row is 5.
int OutlineMaxTop(OutlineView* view) {
    if (!view || !view->rows || view->visibleRows == 0 || view->rowCount == 0) return -1;
    int available = view->height;
    int k = 0;
    for (int i = view->rowCount - 1; i >= 0; --i) {
        const OutlineRow& row = view->rows[i];
        // A hidden row that does not fit ends the count as a visible one does.
        if (row.height > available) break;
        if (row.style & kIndexStyleVisible) {
            available -= row.height;
            ++k;
        }
    }
    view->maxTopRow = (uint16_t)(view->visibleRows - k);
    return view->maxTopRow;
}

int OutlineRowLevel(const OutlineView* view, const OutlineRow* row) {
    if (!view || !view->text || !row) return 0;
    size_t at = 0;
    // Record sizes are added up from 0 until the row's offset falls below the running end; that
    // record's level is returned.
    for (const BYTE* r = FirstIndexRecord(view->text, nullptr); r; r = NextIndexRecord(r, nullptr)) {
        size_t size = IndexRecordSize(r);
        if (row->offset < at + size) return IndexRecordLevel(r);
        at += size;
    }
    return 0;
}

void OutlineDestroy(OutlineView* view) {
    if (!view) return;
    LocalFree(view->text);
    LocalFree(view->rows);
    // Each cached font is deleted before its node is freed. A node whose font could not be made
    // holds null and is only freed.
    for (StyleFont* node = view->styleFonts; node;) {
        StyleFont* next = node->next;
        if (node->font) DeleteObject(node->font);
        LocalFree(node);
        node = next;
    }
    LocalFree(view);
}
