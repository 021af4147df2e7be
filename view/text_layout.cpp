/*
 * Lays paragraph-record text out into the TextView's table of LineRecords and keeps the scroll
 * limit that follows from it. CreateTextView and DestroyTextView own the view, its text, its line
 * table and its style-font nodes. LayoutText walks the records, selects each style's font and
 * breaks each paragraph into lines that fit the width using MeasureText. It ends the table with a
 * zeroed record. ComputeMaxTopLine then counts from the end how many rows fill the height.
 * FindLineOfOffset scrolls to the line holding a text offset by walking the table up to that zero
 * record.
 */
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "view/style_font.h"
#include "view/text_primitives.h"
#include "view/text_view.h"

namespace {

// Tables grow by this many records, always allocated with one more slot for the zeroed end record.
enum : int { kTableStep = 128 };

struct FontMetrics {
    int height;
    int widest;
};

// The TEXTMETRICW is zeroed first, so a failed query yields height and widest of 0.
FontMetrics SelectedMetrics(HDC dc) {
    TEXTMETRICW tm;
    std::memset(&tm, 0, sizeof tm);
    GetTextMetricsW(dc, &tm);
    return {(int)tm.tmHeight, (int)tm.tmMaxCharWidth};
}

// True when only spaces (or nothing) follow: the line then ends its paragraph even if
// the trailing spaces did not fit, so the paragraph keeps its blank row.
bool OnlySpacesFrom(const BYTE* s) {
    while (*s == ' ') ++s;
    return *s == 0;
}

// m is the left margin (indent plus hang). Right alignment with view x 10, width 400, m 20 and
// line width 300 gives 10 + 400 − 20 − 300 = 90.
int AlignedX(const TextView* view, int style, int indent, int m, int width) {
    int x;
    switch (style & kStyleAlignMask) {
    case kStyleAlignRight: x = view->x + view->width - m - width; break;
    case kStyleAlignCentre: x = view->x + indent + (view->width - m - width) / 2; break;
    default: x = view->x + m; break;
    }
    // Only a line forced wider than its room can land left of the view.
    return x < view->x ? view->x : x;
}

}  // namespace

// The label is the first word. For "1. Item" the length is 2 and LabelSpan, which adds the spaces
// after it, is 3.
int LabelLength(const BYTE* text) {
    int n = 0;
    while (text[n] && text[n] != ' ') ++n;
    return n;
}

int LabelSpan(const BYTE* text) {
    int n = LabelLength(text);
    while (text[n] == ' ') ++n;
    return n;
}

// The view is zero-filled, so fields not set here start at 0. If the table allocation fails,
// capacity stays 0 and LayoutText makes a table later.
TextView* CreateTextView(HDC dc, const RECT* rect, const FontSpec* font, WORD capacity) {
    if (!dc) return nullptr;
    TextView* view = (TextView*)LocalAlloc(LPTR, sizeof(TextView));
    if (!view) return nullptr;
    view->dc = dc;
    if (font) view->font = *font;
    if (rect) {
        view->x = rect->left;
        view->y = rect->top;
        view->width = rect->right - rect->left;
        view->height = rect->bottom - rect->top;
    }
    if (capacity != 0) {
        view->lines = (LineRecord*)LocalAlloc(LMEM_FIXED, ((size_t)capacity + 1) * sizeof(LineRecord));
        if (view->lines) {
            std::memset(&view->lines[0], 0, sizeof(LineRecord));
            view->capacity = capacity;
        }
    }
    return view;
}

int ResizeTextView(TextView* view, int width, int height) {
    if (!view) return kViewNoView;
    if (width <= 0 || height <= 0) return kViewBadSize;
    view->width = width;
    view->height = height;
    // Relays out the current text with replace 0, so the text is kept.
    return LayoutText(view, view->text, 0);
}

// With release 0 only the contents are freed, and the zeroed TextView can be laid out again.
int DestroyTextView(TextView* view, int release) {
    if (!view) return kViewNoView;
    LocalFree(view->text);
    view->text = nullptr;
    LocalFree(view->lines);
    view->lines = nullptr;
    view->capacity = 0;
    view->lineCount = 0;
    view->displayLines = 0;
    view->maxTopLine = 0;
    ReleaseStyleFonts(view);
    for (StyleFont* node = view->styleFonts; node;) {
        StyleFont* next = node->next;
        LocalFree(node);
        node = next;
    }
    view->styleFonts = nullptr;
    if (release) LocalFree(view);
    return kViewOk;
}

// Copies capacity records into a table one step larger. On failure the record at index is zeroed,
// so the table stays terminated where the layout stopped.
int GrowLineTable(TextView* view, int index) {
    if (!view || !view->lines) return kViewNoView;
    LineRecord* fresh = nullptr;
    // Line numbers are 16-bit: a table past 65,535 lines cannot be described.
    if ((int)view->capacity + kTableStep <= 0xFFFF)
        fresh = (LineRecord*)LocalAlloc(LMEM_FIXED, ((size_t)view->capacity + kTableStep + 1) * sizeof(LineRecord));
    if (!fresh) {
        if (index >= 0 && index <= view->capacity) std::memset(&view->lines[index], 0, sizeof(LineRecord));
        return kViewGrowFailed;
    }
    std::memcpy(fresh, view->lines, (size_t)view->capacity * sizeof(LineRecord));
    LocalFree(view->lines);
    view->lines = fresh;
    view->capacity += kTableStep;
    return kViewOk;
}

// Lays out text, taking ownership of it only once it is valid. replace frees the previous text,
// but only after the check for malformed text. Every exit after the style font is selected
// restores the DC's previous font.
int LayoutText(TextView* view, BYTE* text, int replace) {
    if (!view) return kViewNoView;
    view->highlightStart = 0;
    view->highlightEnd = 0;
    view->displayLines = 0;
    view->maxTopLine = 0;
    view->pagedTo = 0;
    // Releasing the text about to be laid out would leave the layout reading freed memory.
    if (text == view->text) replace = 0;
    if (!text) {
        if (replace) {
            LocalFree(view->text);
            view->text = nullptr;
        }
        return kViewNoText;
    }
    const BYTE* first = FirstParagraphRecord(text, nullptr);
    // Text is malformed when it has no first record, or when its first record is not a rule and
    // has empty text.
    if (!first || (!IsRuleRecord(first) && ParagraphText(first)[0] == 0)) return kViewMalformed;
    if (replace) {
        LocalFree(view->text);
        view->text = nullptr;
    }
    if (!view->lines || view->capacity == 0) {
        LineRecord* table = (LineRecord*)LocalAlloc(LMEM_FIXED, (kTableStep + 1) * sizeof(LineRecord));
        if (!table) return kViewNoMemory;
        LocalFree(view->lines);
        view->lines = table;
        view->capacity = kTableStep;
    }

    HDC dc = view->dc;
    HFONT kept = SelectStyleFont(view, 1);
    FontMetrics metrics = SelectedMetrics(dc);
    int h = metrics.height;
    int i = 0;
    int total = 0;        // blank rows so far; the lines are added at the end
    uint16_t R = 0;       // running indent
    int previousStyle = 1;
    int d = 0;            // parameter byte of the previous record

    for (const BYTE* record = first; record; record = NextParagraphRecord(record, nullptr)) {
        int style = ParagraphStyle(record);
        int a = ParagraphParam(record);
        const BYTE* s = (const BYTE*)ParagraphText(record);
        int textLength = (int)std::strlen((const char*)s);
        int L = LabelLevel((BYTE)a);

        // Worked case: an item indented 20 followed by a continuation indented 30 moves the
        // running column R, which already includes the item's hang, by 10.
        if (L != 0 && s[0] == ' ' && i > 0) {
            // A continuation paragraph goes on at the column the item before it left,
            // moved by the difference of the two indents.
            if ((a ^ d) & kParamIndentMask) R = (uint16_t)(R + IndentOf((BYTE)a) - IndentOf((BYTE)d));
            L = 0;
        } else {
            R = (uint16_t)a;
        }
        d = a;

        if (IsRuleStyle(style)) {
            if (a != 0) {
                if (i >= view->capacity && GrowLineTable(view, i) != kViewOk) {
                    SelectObject(dc, kept);
                    return kViewNoMemory;
                }
                int W = (uint16_t)view->width;
                // A parameter of up to 160 is a width in pixels, and above that 2·(a − 160)
                // percent of the view width. So 185 gives half the width, and anything past 210 is
                // capped at the full width.
                int ruleWidth = a <= 160 ? a : 2 * (a - 160) * W / 100;
                if (ruleWidth > W) ruleWidth = W;
                LineRecord* line = &view->lines[i];
                line->offset = (uint16_t)(s - text);
                line->count = 0;
                line->hang = 0;
                line->width = (uint16_t)ruleWidth;
                line->height = (uint16_t)h;
                line->style = (uint8_t)style;
                int x = view->x;
                if ((style & kStyleAlignMask) == kStyleAlignRight)
                    x = view->x + W - ruleWidth;
                else if ((style & kStyleAlignMask) == kStyleAlignCentre)
                    x = view->x + (W - ruleWidth) / 2;
                line->x = (uint16_t)x;
                ++i;
                if (style & kStyleBlankRow) ++total;
            }
            continue;
        }

        // The font and metrics change only when the font-key bits differ from the previous
        // paragraph's.
        if ((style ^ previousStyle) & kStyleFontKeyMask) {
            SelectStyleFont(view, style);
            metrics = SelectedMetrics(dc);
            h = metrics.height;
        }
        previousStyle = style;
        int f = textLength;
        int g = 0;
        if (L != 0) {
            R = (uint16_t)IndentOf((BYTE)a);
            // The hang grows with the label level: level 1 with a widest character of 12 gives (1
            // + 1)·12/2 = 12 pixels.
            g = (L + 1) * metrics.widest / 2;
        }
        // An indent that leaves no room is dropped to 0.
        if (R >= view->width) R = 0;

        for (;;) {
            while (*s == ' ') {
                ++s;
                --f;
            }
            if (*s == 0) break;
            if (i >= view->capacity && GrowLineTable(view, i) != kViewOk) {
                SelectObject(dc, kept);
                return kViewNoMemory;
            }
            int count = f;
            int A = view->width - R;
            const BYTE* label = nullptr;
            int labelSpan = 0;
            // The label is stepped over for measuring, and the text after it gets the room left
            // after the hang.
            if (g != 0) {
                label = s;
                labelSpan = LabelSpan(s);
                count -= labelSpan;
                s += labelSpan;
                A -= g;
                if (A < 0) A = 0;
            }
            if (MeasureText(dc, s, &A, &count) != 0) {
                std::memset(&view->lines[i], 0, sizeof(LineRecord));
                SelectObject(dc, kept);
                return kViewNoMemory;
            }
            // Worked case: "ab cd-ef" with a fit of 7 ends at 'f'. The scan back stops at '-' in
            // position 5, so the line becomes the 6 characters "ab cd-".
            if (s[count] != 0 && s[count] != ' ') {
                // The fit ends inside a word: break after the last hyphen or before the
                // last space, never at the line's first position.
                int k = count - 1;
                while (k >= 1 && s[k] != ' ' && s[k] != '-') --k;
                if (k >= 1) {
                    count = s[k] == '-' ? k + 1 : k;
                    // A now comes from the last measurement, for the shorter prefix.
                    A = MeasuredPrefixWidth(count);
                }
            }
            if (count == 0 && !label && *s) {
                // Not even one character fits: place one anyway so the layout ends.
                int wide = 0x7FFF;
                count = 1;
                if (MeasureText(dc, s, &wide, &count) != 0) {
                    std::memset(&view->lines[i], 0, sizeof(LineRecord));
                    SelectObject(dc, kept);
                    return kViewNoMemory;
                }
                count = 1;
                A = wide;
            }
            // The record starts at the label, while its count excludes the label's span.
            if (label) s = label;

            LineRecord* line = &view->lines[i];
            line->offset = (uint16_t)(s - text);
            line->count = (uint16_t)count;
            line->hang = (uint16_t)g;
            line->width = (uint16_t)A;
            line->height = (uint16_t)h;
            int m = R + g;
            line->x = (uint16_t)AlignedX(view, style, R, m, A);
            // After a paragraph's first line, R includes the hang, so the lines after it start
            // under the text rather than under the label.
            R = (uint16_t)m;
            if (label) count += labelSpan;
            // Only the line that ends its paragraph keeps the blank-row bit, and it adds one blank
            // row to the total.
            if (count == f || OnlySpacesFrom(s + count)) {
                line->style = (uint8_t)style;
                if (style & kStyleBlankRow) ++total;
            } else {
                line->style = (uint8_t)(style & ~kStyleBlankRow);
            }
            s += count;
            f -= count;
            ++i;
            g = 0;
        }
    }

    // Writes the zeroed end record that FindLineOfOffset stops at. It fits because every table has
    // capacity + 1 slots.
    std::memset(&view->lines[i], 0, sizeof(LineRecord));
    view->lineCount = (uint16_t)i;
    total += i;
    // No blank row is kept after the last line.
    if (i > 0 && (view->lines[i - 1].style & kStyleBlankRow)) {
        --total;
        view->lines[i - 1].style &= (uint8_t)~kStyleBlankRow;
    }
    view->displayLines = (uint16_t)total;
    view->text = text;
    ComputeMaxTopLine(view);
    // A narrower or shorter view, or a larger font, can leave the top line past the end.
    if (view->topLine > view->maxTopLine) view->topLine = view->maxTopLine;
    SelectObject(dc, kept);
    return kViewOk;
}

int ComputeMaxTopLine(TextView* view) {
    if (!view || !view->lines || view->displayLines == 0 || view->lineCount == 0) return kViewNoView;
    // The height is read as signed 16 bits, so a negative height counts no rows.
    int r = (int16_t)view->height;
    int n = 0;
    for (int j = view->lineCount - 1; j >= 0; --j) {
        const LineRecord* line = &view->lines[j];
        if (line->height > r) break;
        r -= line->height;
        ++n;
        if (line->style & kStyleBlankRow) {
            r -= line->height;
            ++n;
        }
    }
    // The last row counted was a blank row whose line did not fit. (With no row
    // counted at all, as for a negative height, there is nothing to take back.)
    if (r < 0 && n > 0) --n;
    view->maxTopLine = (uint16_t)(view->displayLines - n);
    return view->maxTopLine;
}

// Scrolls to the line whose label plus text contains offset, clamping to maxTopLine, and returns
// 1. Rows count a line's blank row as a second row. Returns 0 when no line contains offset.
int FindLineOfOffset(TextView* view, int offset) {
    if (!view || !view->lines || !view->text) return kViewNoView;
    int row = 0;
    for (const LineRecord* line = view->lines; line->style != 0; ++line) {
        int k = line->hang ? LabelSpan(view->text + line->offset) : 0;
        if (offset >= line->offset && offset <= line->offset + k + line->count) {
            view->topLine = (uint16_t)(row > view->maxTopLine ? view->maxTopLine : row);
            return 1;
        }
        row += (line->style & kStyleBlankRow) ? 2 : 1;
    }
    return 0;
}
