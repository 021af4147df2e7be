// The search across lessons: the stored string looked for record by record, from the
// current match on, through every other lesson, and back to the start lesson.
#include "search/search.h"

#include <bit>
#include <cstdint>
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

// How one pattern byte is recognised eight text bytes at a time: a letter by setting
// bit 0x20 of the text byte (which maps exactly its two cases onto the lower one),
// any other byte as it is.
struct ByteKey {
    uint64_t set;  // 0x20 in every byte for a letter, else 0
    uint64_t key;  // the byte to find, in every byte
};
constexpr uint64_t kOnes = 0x0101010101010101ull;
ByteKey KeyOf(BYTE p) {
    BYTE f = kFold.to[p];
    bool letter = (BYTE)(f - 'a') < 26;
    return {letter ? 0x20 * kOnes : 0, kOnes * f};
}
// 0x80 in each byte of v that is 0, and 0 in every other byte (no borrows between bytes).
inline uint64_t ZeroBytes(uint64_t v) {
    const uint64_t low7 = 0x7F * kOnes;
    return ~(((v & low7) + low7) | v | low7);
}
inline uint64_t Load(const BYTE* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

bool RestMatches(const BYTE* t, const BYTE* p, size_t from, size_t m) {
    for (size_t k = from; k < m; ++k)
        if (kFold.to[t[k]] != kFold.to[p[k]]) return false;
    return true;
}

// FindNoCase within the n bytes at t, for the m bytes at p (m >= 1). The first two
// pattern bytes are looked for eight positions at a time, and only where both are
// there is the rest compared.
const BYTE* FindNoCaseIn(const BYTE* t, size_t n, const BYTE* p, size_t m) {
    if (m > n) return nullptr;
    const size_t last = n - m;  // the last position a match can start at
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const ByteKey k0 = KeyOf(p[0]), k1 = m > 1 ? KeyOf(p[1]) : ByteKey{0, 0};
        // Whole words only: the loads never reach past the text.
        for (; i + 8 + (m > 1) <= n && i <= last; i += 8) {
            uint64_t hits = ZeroBytes((Load(t + i) | k0.set) ^ k0.key);
            if (m > 1) hits &= ZeroBytes((Load(t + i + 1) | k1.set) ^ k1.key);
            while (hits) {
                size_t j = i + (size_t)(std::countr_zero(hits) >> 3);
                if (j > last) return nullptr;
                if (RestMatches(t + j, p, 2, m)) return t + j;
                hits &= hits - 1;
            }
        }
    }
    const BYTE first = kFold.to[p[0]];
    for (; i <= last; ++i)
        if (kFold.to[t[i]] == first && RestMatches(t + i, p, 1, m)) return t + i;
    return nullptr;
}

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
    if (!*text) return nullptr;
    if (!*pattern) return text;
    return (const char*)FindNoCaseIn((const BYTE*)text, std::strlen(text), (const BYTE*)pattern, std::strlen(pattern));
}

int FindInLesson(const BYTE* text, int start) {
    if (!text || text[0] == kStyleEnd) return 0;
    const char* pattern = g_app.searchString;
    const size_t m = std::strlen(pattern);
    const bool exact = (g_app.flags & kFlagMatchCase) != 0;
    const BYTE* record = text;
    for (;;) {
        const BYTE* s = record + 2;
        while (*s && s - text < start) ++s;
        const size_t n = std::strlen((const char*)s);
        const void* hit = !m ? (n ? s : nullptr)
                          : exact ? memmem(s, n, pattern, m)
                                  : FindNoCaseIn(s, n, (const BYTE*)pattern, m);
        if (hit) return (int)((const BYTE*)hit - text);
        record = s + n + 1;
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
