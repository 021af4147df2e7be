// The search across lessons: the stored string looked for record by record, from the
// current match on, through every other lesson, and back to the start lesson.
#include "search/search.h"

#include <cstring>

#include "app/frame_services.h"
#include "content/content_resource.h"
#include "platform/heap.h"
#include "platform/window/msgbox.h"
#include "search/search_banner.h"
#include "view/text_paint.h"
#include "view/text_view.h"

namespace {

// Only A-Z fold, onto a-z; bytes above 127 never do, whatever a locale would say.
constexpr BYTE Fold(BYTE b) { return (BYTE)(b - 'A') < 26 ? (BYTE)(b + 32) : b; }

struct FoldTable {
    BYTE to[256];
    constexpr FoldTable() : to() {
        for (int i = 0; i < 256; ++i) to[i] = Fold((BYTE)i);
    }
};
constexpr FoldTable kFold;

// Shows the hit at offset `at` of the view's lesson: its line at the top, the view
// painted, then the highlight painted over it, and the banner.
void ShowHit(TextView* view, uint16_t at) {
    FindLineOfOffset(view, at);
    RepaintView(g_app.mainWindow, 1);
    view->highlightStart = at;
    view->highlightEnd = (uint16_t)(at + std::strlen(g_app.searchString));
    PaintTextView(view, 1);
    UpdateBookmarkCheck(g_app.mainWindow);
    DrawSearchBanner(view);
}

}  // namespace

const char* FindNoCase(const char* text, const char* pattern) {
    const BYTE* t = (const BYTE*)text;
    const BYTE* p = (const BYTE*)pattern;
    if (!*t) return nullptr;
    if (!*p) return text;
    const BYTE first = kFold.to[p[0]];
    for (; *t; ++t) {
        if (kFold.to[*t] != first) continue;
        // The text's NUL folds to 0, which no pattern byte does: the comparison stops
        // at the end of the text.
        size_t k = 1;
        while (p[k] && kFold.to[t[k]] == kFold.to[p[k]]) ++k;
        if (!p[k]) return (const char*)t;
    }
    return nullptr;
}

int FindInLesson(const BYTE* text, int start) {
    if (!text || text[0] == kStyleEnd) return 0;
    const char* pattern = g_app.searchString;
    const bool exact = (g_app.flags & kFlagMatchCase) != 0;
    const BYTE* record = text;
    for (;;) {
        const char* s = (const char*)record + 2;
        while (*s && s - (const char*)text < start) ++s;
        const char* hit = exact ? std::strstr(s, pattern) : FindNoCase(s, pattern);
        if (hit) return (int)(hit - (const char*)text);
        record = (const BYTE*)s + std::strlen(s) + 1;
        if (*record == kStyleEnd) return 0;
    }
}

int SearchNext(HWND owner) {
    if (!g_app.searchString[0]) return 0;
    TextView* view = g_app.view;
    int at = 0;
    if (view && view->text) at = FindInLesson(view->text, view->highlightStart + 1);

    if (!at) {
        const int start = g_app.lesson;
        int i = start;
        // At most every lesson once: a current lesson outside 1..131 (a stored setting
        // can give one) is never met again on the way round.
        for (int visited = 0; visited < kLessonCount; ++visited) {
            if (++i > kLessonCount) i = 1;
            if (i == start) break;
            BYTE* text = LoadContentResource(i, nullptr);
            if (!text) continue;
            int found = FindInLesson(text, 0);
            if (!found) {
                LocalFree(text);
                continue;
            }
            SetCurrentLesson((uint16_t)i);
            // A layout that fails has not taken the text over.
            if (!view || LayoutText(view, text, 1) != kViewOk) LocalFree(text);
            at = found;
            break;
        }
    }

    // Round to the start lesson: only a search that began after a match there has
    // left part of it unsearched.
    if (!at && view && view->text && view->highlightStart != 0) at = FindInLesson(view->text, 0);
    if (!at) {
        MessageBoxW(owner, u"Not Found!", u"Velmora", MB_OK);
        return 0;
    }

    if (view)
        ShowHit(view, (uint16_t)at);
    else
        UpdateBookmarkCheck(g_app.mainWindow);
    return 1;
}
