// The result banner drawn at the foot of the view after a search hit.
#include "search/search_banner.h"

#include <algorithm>
#include <cstring>

#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "view/style_font.h"
#include "view/text_primitives.h"
#include "view/text_view.h"

namespace {

// COLORREF keeps red in the low byte, then green, then blue, so 0x0000FF is red, 0xFF0000 is blue
// and 0x00FFFF is yellow.
enum : COLORREF {
    kBannerRed = 0x0000FF,
    kBannerWhite = 0xFFFFFF,
    kBannerBlue = 0xFF0000,
    kBannerYellow = 0x00FFFF,
};

constexpr int kBannerStyle = 2;  // the smaller plain font

// Either null pointer leaves the heading untouched, so a missing record keeps the empty heading
// that GetLessonHeadings set.
void FillHeading(LessonHeading* heading, const BYTE* record) {
    if (!heading || !record) return;
    heading->text = ParagraphText(record);
    heading->length = (int32_t)std::strlen(heading->text);
}

// Rectangle outlines in one colour, each one pixel inside the one before; `r` ends
// inside the last. Without a pen the outlines are left out, but `r` still shrinks.
void DrawOutlines(HDC dc, RECT* r, COLORREF colour, int count) {
    // Each pass shrinks r by one pixel on every side, so a count of 2 takes 2 pixels off each
    // edge.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = pen ? SelectObject(dc, pen) : nullptr;
    for (int i = 0; i < count; ++i) {
        if (pen) Rectangle(dc, r->left, r->top, r->right, r->bottom);
        r->left += 1;
        r->top += 1;
        r->right -= 1;
        r->bottom -= 1;
    }
    if (pen) {
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
}

}  // namespace

// Both outputs are cleared first, so a null text or an absent record gives length 0. Either output
// may be null.
void GetLessonHeadings(const BYTE* text, LessonHeading* title, LessonHeading* subtitle) {
    const LessonHeading none = {0, 0, nullptr};
    if (title) *title = none;
    if (subtitle) *subtitle = none;
    if (!text) return;
    FillHeading(title, LessonTitleRecord(text, nullptr));
    FillHeading(subtitle, LessonSubtitleRecord(text, nullptr));
}

void DrawSearchBanner(TextView* view) {
    if (!view || !view->text) return;
    LessonHeading lines[2];
    GetLessonHeadings(view->text, &lines[0], &lines[1]);
    const bool present[2] = {lines[0].length != 0, lines[1].length != 0};
    if (!present[0] && !present[1]) return;

    HDC dc = view->dc;
    HFONT kept = SelectStyleFont(view, kBannerStyle | kSelectWithColour);
    const int k = present[0] && present[1] ? 2 : 1;
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    const int h = tm.tmHeight;

    int widest = 0;
    for (LessonHeading& line : lines) {
        if (!line.length) continue;
        int width = view->width, count = line.length;
        // The count and width handed back, measured against the view's width, replace the line's
        // own for drawing.
        MeasureText(dc, line.text, &width, &count);
        line.length = count;
        line.width = width;
        widest = std::max(widest, width);
    }

    const int W = view->width, H = view->height;
    // The box is the widest line plus one text height at each side plus 8 pixels, but never wider
    // than the view. A widest line of 200 and h of 12 give 232.
    const int B = std::min(widest + 2 * h + 8, W);
    RECT r;
    r.left = view->x + (W - B) / 2;
    r.right = r.left + B;
    // The box is k*h+10 pixels high and the outlines take 5 pixels off each edge, which leaves
    // exactly k lines: k 2 and h 12 give 34 high, 24 inside.
    r.top = view->y + H - k * h - 12;
    r.bottom = view->y + H - 2;

    // Outlines only: the fill below covers the inside.
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Red is outermost, then white, then blue, 5 pixels a side in all, which is why the inner
    // width is B - 10.
    DrawOutlines(dc, &r, kBannerRed, 2);
    DrawOutlines(dc, &r, kBannerWhite, 1);
    DrawOutlines(dc, &r, kBannerBlue, 2);
    SelectObject(dc, brush);
    if (HBRUSH yellow = CreateSolidBrush(kBannerYellow)) {
        FillRect(dc, &r, yellow);
        DeleteObject(yellow);
    }

    const int inner = B - 10;
    int y = r.top;
    for (int i = 0; i < 2; ++i) {
        if (!present[i]) continue;
        const LessonHeading& line = lines[i];
        DrawColouredText(dc, line.text, line.length, r.left + (inner - line.width) / 2, y, line.width, h, kBannerRed,
                         kBannerYellow);
        y += h;
    }
    SelectObject(dc, kept);
}
