// The handheld look shared by the window manager, the controls and the shell: white
// client areas and black text, grey faces with one-pixel light and dark edges, a dark
// band for captions and the task bar, the interface font (13-pixel sans), and small
// glyphs drawn with lines.
#pragma once

#include "platform/win_types.h"

enum : COLORREF {
    kUiGrey = 0xC0C0C0,
    kUiLight = 0xFFFFFF,
    kUiDark = 0x808080,
    kUiBlack = 0x000000,
    kUiTaskBar = 0x402010,  // dark blue-black: the task bar and captions
    kUiSelect = 0x800000,   // navy: a selected menu item or list entry
    kUiTip = 0xE1FFFF,      // pale yellow
    kUiTrack = 0xE0E0E0,    // a scroll bar's track
};
// The height of the task bar, the menu bar and a caption.
enum : int { kUiBarHeight = 26 };

void UiFill(HDC dc, const RECT& r, COLORREF colour);
// One-pixel light and dark edges: raised (light top-left) or sunken.
void UiEdge(HDC dc, const RECT& r, bool sunken);
// A one-pixel outline.
void UiFrame(HDC dc, const RECT& r, COLORREF colour);
// The interface font (13-pixel sans; bold for titles), made once.
HFONT UiFont(bool bold);
// Text in a rectangle, transparent, with the interface font.
void UiText(HDC dc, LPCWSTR text, int n, RECT r, UINT format, COLORREF colour, bool bold = false);
int UiTextWidth(LPCWSTR text, int n, bool bold = false);
// A check mark, a triangle (up or down) and a cross, in `colour`, centred in r.
void UiDrawCheck(HDC dc, const RECT& r, COLORREF colour);
void UiDrawArrow(HDC dc, const RECT& r, bool up, COLORREF colour);
void UiDrawCross(HDC dc, const RECT& r, COLORREF colour);
bool UiPointIn(const RECT& r, int x, int y);
