// The handheld look: grey faces with one-pixel light and dark edges, the interface
// font, and the small glyphs (check mark, arrows, cross) drawn with lines.
#include "platform/window/look.h"

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

// Makes a brush for each call and deletes it after; when the brush cannot be made, nothing is
// drawn.
void UiFill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    if (!b) return;
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Four one-pixel strips inside r: the top and bottom rows run the full width and the left and
// right columns the full height, so each corner pixel is filled twice.
void UiFrame(HDC dc, const RECT& r, COLORREF colour) {
    UiFill(dc, RECT{r.left, r.top, r.right, r.top + 1}, colour);
    UiFill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    UiFill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    UiFill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
}

// The top-left pair is drawn first and the bottom-right pair over it, so the top-right and
// bottom-left corner pixels end in the bottom-right colour (kUiDark for a raised edge).
void UiEdge(HDC dc, const RECT& r, bool sunken) {
    COLORREF tl = sunken ? kUiDark : kUiLight, br = sunken ? kUiLight : kUiDark;
    UiFill(dc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
    UiFill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
    UiFill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    UiFill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
}

// One font per weight, kept for the rest of the program and never deleted. A negative lfHeight
// asks for a 13-pixel character height in the LOGFONT convention. If creation fails the slot stays
// null and the next call tries again.
HFONT UiFont(bool bold) {
    static HFONT fonts[2];
    HFONT& f = fonts[bold ? 1 : 0];
    if (!f) {
        LOGFONTW lf{};
        lf.lfHeight = -13;
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        f = CreateFontIndirectW(&lf);
    }
    return f;
}

// The font, background mode and text colour are put back afterwards, so the caller's DC is left as
// it was. r is a copy, so a format with DT_CALCRECT does not change the caller's rectangle.
void UiText(HDC dc, LPCWSTR text, int n, RECT r, UINT format, COLORREF colour, bool bold) {
    HGDIOBJ old = SelectObject(dc, UiFont(bold));
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF was = SetTextColor(dc, colour);
    DrawTextW(dc, text, n, &r, format);
    SetTextColor(dc, was);
    SetBkMode(dc, mode);
    if (old) SelectObject(dc, old);
}

// Measures on the screen DC with DT_CALCRECT, which only sizes the single-line text and draws
// nothing.
int UiTextWidth(LPCWSTR text, int n, bool bold) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, UiFont(bold));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text, n, &r, DT_SINGLELINE | DT_CALCRECT);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.right - r.left;
}

namespace {
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}
// Selects a one-pixel solid pen and returns it. old is null when the pen could not be made, which
// tells DropPen there is nothing to restore.
HPEN UsePen(HDC dc, COLORREF colour, HGDIOBJ* old) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    *old = pen ? SelectObject(dc, pen) : nullptr;
    return pen;
}
void DropPen(HDC dc, HPEN pen, HGDIOBJ old) {
    if (old) SelectObject(dc, old);
    if (pen) DeleteObject(pen);
}
}  // namespace

// For r = {0,0,16,16} the centre is 8,8: the first pass strokes 4,7 to 7,10 and on to 13,4, and
// the second pass repeats it one row lower.
void UiDrawCheck(HDC dc, const RECT& r, COLORREF colour) {
    HGDIOBJ old;
    HPEN pen = UsePen(dc, colour, &old);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Two strokes, two pixels thick: down-right then up-right.
    for (int t = 0; t < 2; ++t) {
        Line(dc, cx - 4, cy - 1 + t, cx - 1, cy + 2 + t);
        Line(dc, cx - 1, cy + 2 + t, cx + 5, cy - 4 + t);
    }
    DropPen(dc, pen, old);
}

// Row i is 2i+1 pixels wide, from cx-i to cx+i. Pointing up, the one-pixel tip is at cy-2 and the
// seven-pixel base at cy+1; pointing down, the tip is at cy+1 and the base at cy-2.
void UiDrawArrow(HDC dc, const RECT& r, bool up, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // A triangle four rows high, seven pixels at its base.
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        UiFill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, colour);
    }
}

void UiDrawCross(HDC dc, const RECT& r, COLORREF colour) {
    HGDIOBJ old;
    HPEN pen = UsePen(dc, colour, &old);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Each diagonal is drawn twice, the second time shifted one pixel right, to make it two pixels
    // wide.
    for (int t = 0; t < 2; ++t) {
        Line(dc, cx - 4 + t, cy - 4, cx + 5 + t, cy + 5);
        Line(dc, cx + 4 + t, cy - 4, cx - 5 + t, cy + 5);
    }
    DropPen(dc, pen, old);
}

// Right and bottom are exclusive, as with GDI rectangles.
bool UiPointIn(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
