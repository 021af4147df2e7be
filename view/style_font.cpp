/*
 * Builds and caches the GDI fonts of the article view's paragraph styles. CreateStyleFontFor turns
 * a FontSpec and a style code into a LOGFONT. SelectCachedStyleFont keeps one StyleFont node per
 * font key in a singly linked list, creating the node and its font on first use and selecting that
 * font into the DC. SelectStyleFont runs that cache on a TextView's own list, with zero-filled
 * LocalAlloc nodes. ReleaseStyleFonts deletes the fonts but keeps the nodes, so RecreateStyleFonts
 * can rebuild each one from a changed FontSpec.
 */
#include "view/style_font.h"

#include <cstdint>
#include <cstring>

#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "view/text_primitives.h"
#include "view/text_view.h"

namespace {

// The font now selected into dc, leaving the selection as it is.
HFONT CurrentFont(HDC dc) {
    // SelectObject returns the previous selection. A stock font is put in only to learn the
    // current one, which is then selected back at once.
    HFONT current = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (current) SelectObject(dc, current);
    return current;
}

// LPTR makes the block zero-filled as well as fixed.
void* HeapAllocZeroed(size_t bytes) { return LocalAlloc(LPTR, bytes); }

}  // namespace

HFONT CreateStyleFontFor(const FontSpec* font, int code) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    std::memcpy(lf.lfFaceName, font->face, sizeof lf.lfFaceName);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;  // a face read from the registry may lack its NUL
    // The size is scaled in 64 bits. Size 16 gives 20 when larger and 12 when smaller, and size 0
    // gives fixed heights of 20 or 14. The larger bit wins when both are set.
    int64_t s = font->size;
    int64_t height = s;
    if (code & kStyleLarger)
        height = s != 0 ? s * 5 / 4 : 20;
    else if (code & kStyleSmaller)
        height = s != 0 ? s * 6 / 8 : 14;
    lf.lfHeight = (LONG)height;
    lf.lfWeight = (code & kStyleBold) ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

HFONT CreateStyleFont(TextView* view, StyleFont* node, int code) {
    if (!view || !node) return nullptr;
    node->font = CreateStyleFontFor(&view->font, code);
    return node->font;
}

HFONT SelectCachedStyleFont(StyleFont** list, HDC dc, const FontSpec* font, int code, bool colour,
                            void* (*allocate)(size_t)) {
    BYTE key = (BYTE)(code & kStyleFontKeyMask);
    StyleFont* node = *list;
    StyleFont* failed = nullptr;
    // Stops at the first node of the key that holds a font, and remembers the first node of that
    // key whose font is missing.
    for (; node; node = node->next) {
        if (node->key != key) continue;
        if (node->font) break;
        if (!failed) failed = node;
    }
    if (!node) {
        // A node whose font could not be made is tried again in place: a fresh node
        // each time would grow the list at every paint while creation keeps failing.
        node = failed;
        if (!node) {
            node = (StyleFont*)allocate(sizeof(StyleFont));
            if (node) {
                node->key = key;
                node->font = nullptr;
                node->next = *list;
                *list = node;
            }
        }
        if (node) node->font = CreateStyleFontFor(font, key);
    }
    // The colour is set even when the font cannot be had.
    if (colour) SetTextColor(dc, (key & kStyleBlue) == kStyleBlue ? kColourHeadingBlue : kColourBlack);
    if (!node || !node->font) return CurrentFont(dc);
    return SelectObject(dc, node->font);
}

HFONT SelectStyleFont(TextView* view, int code) {
    if (!view) return nullptr;
    return SelectCachedStyleFont(&view->styleFonts, view->dc, &view->font, code, (code & kSelectWithColour) != 0,
                                 HeapAllocZeroed);
}

void ReleaseStyleFonts(TextView* view) {
    if (!view) return;
    for (StyleFont* node = view->styleFonts; node; node = node->next) {
        if (node->font) DeleteObject(node->font);
        node->font = nullptr;
    }
}

void RecreateStyleFonts(TextView* view) {
    ReleaseStyleFonts(view);
    if (!view) return;
    // Each node is rebuilt with its own key as the style code, so the list keeps its shape and
    // only the fonts change.
    for (StyleFont* node = view->styleFonts; node; node = node->next) CreateStyleFont(view, node, node->key);
}
