/*
 * Font change runs in order: copy the spec, rebuild the style fonts, lay out the view's own text
 * again, then repaint with erasing.
 */
#include "view/view_font.h"

#include "view/style_font.h"
#include "view/text_paint.h"
#include "view/text_view.h"

int SetViewFont(TextView* view, const FontSpec* spec) {
    if (!view) return kViewNoView;
    if (!spec) {
        ReleaseStyleFonts(view);
        return kViewOk;
    }
    if (spec != &view->font) view->font = *spec;
    RecreateStyleFonts(view);
    // Replace is 0 because the text passed is the view's own, which it keeps.
    if (LayoutText(view, view->text, 0) != kViewOk) return kViewLayoutFailed;
    return PaintTextView(view, 1);
}
