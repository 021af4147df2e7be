// The article view's font cache: one StyleFont node per font key (the low five bits of
// a style code, kStyleFontKeyMask), created on first use from the view's FontSpec.
#pragma once

#include <cstddef>

#include "platform/win_types.h"
#include "view/font_choice.h"

struct TextView;

struct StyleFont {
    StyleFont* next;  // null at the end of the list
    HFONT font;       // null when not created (or creation failed) or released
    BYTE key;         // style & kStyleFontKeyMask
};

enum : int {
    kSelectWithColour = 0x100  // SelectStyleFont: also set the text colour
};

// The font of style `code` for `font` (larger: size * 5 / 4 or 20, smaller: size * 6 / 8
// or 14, bold: weight 700); null when the GDI cannot create it.
HFONT CreateStyleFontFor(const FontSpec* font, int code);

// The font cache behind SelectStyleFont, for any list of nodes (the outline keeps its
// own): selects the font of key code & kStyleFontKeyMask into dc, making its node with
// `allocate` and its font from `font` on first use (a node whose font failed is tried
// again in place); with `colour` also sets the text colour. Returns the font selected
// before; when the font cannot be had the DC keeps its font and that one is returned.
HFONT SelectCachedStyleFont(StyleFont** list, HDC dc, const FontSpec* font, int code, bool colour,
                            void* (*allocate)(size_t));

// Creates the font of style `code` for the view's FontSpec (larger: size * 5 / 4 or 20,
// smaller: size * 6 / 8 or 14, bold: weight 700) and stores it in node->font. Returns
// the font; null when the GDI cannot create it (the node then holds null) or when
// view or node is null.
HFONT CreateStyleFont(TextView* view, StyleFont* node, int code);

// Selects the font of style code & 0xFF into the view's DC, creating its node on first
// use; with kSelectWithColour also sets the text colour (heading blue for keys with
// bits 2 and 3, else black). Returns the font selected before, which callers keep from
// their first call and select back when their pass ends. Null for a null view. When the
// font cannot be made (no memory for a node, or the GDI fails) the DC keeps its current
// font and that font is returned, so selecting it back stays correct.
HFONT SelectStyleFont(TextView* view, int code);

// Deletes every node's font (the nodes stay, to be filled again on use).
void ReleaseStyleFonts(TextView* view);
// Makes every node's font again from the view's FontSpec.
void RecreateStyleFonts(TextView* view);
