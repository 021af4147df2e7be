// The search across lessons: the stored string looked for record by record, from the
// current match on, through every other lesson, and back to the start lesson.
#include "search/search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How one pattern byte is recognised in a block of text bytes: without Match Case
// a letter by setting bit 0x20 of the text byte (which maps exactly its two cases onto
// the small one), any other byte as it is.
struct ByteKey {
    uint64_t set;  // 0x20 in every byte for a folded letter, else 0
    uint64_t key;  // the byte to find, in every byte
};
constexpr uint64_t kOnes = 0x0101010101010101ull;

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

// How common a byte (as folded) is in the lessons' English prose, 0 the rarest.
struct Commonness {
    BYTE of[256];
    constexpr Commonness() : of() {
        for (int i = 0; i < 128; ++i) of[i] = 8;  // digits and punctuation: middling
        const char* rarestFirst = "zqxjkvbpygfwmucldrhsnioate ";
        for (int k = 0; rarestFirst[k]; ++k) of[(BYTE)rarestFirst[k]] = (BYTE)(k + 1);
    }
};
constexpr Commonness kCommon;

// A pattern made ready once for searching many texts: the rarest pair of neighbouring
// bytes in it is looked for a block of text positions at a time (16 with SSE2, else
// 8), and only where that pair is found is the whole pattern compared, so in prose
// most places are passed over without a compare.
struct Needle {
    const BYTE* p;
    size_t m;     // bytes, at least 1
    bool exact;   // Match Case
    size_t j;     // where the pair starts in the pattern
    bool pair;    // m > 1
    ByteKey k0, k1;
};

ByteKey KeyOf(BYTE b, bool exact) {
    if (exact) return {0, kOnes * b};
    BYTE f = kFold.to[b];
    return {(BYTE)(f - 'a') < 26 ? 0x20 * kOnes : 0, kOnes * f};
}

Needle MakeNeedle(const BYTE* p, size_t m, bool exact) {
    Needle n = {p, m, exact, 0, m > 1, {}, {}};
    auto weight = [&](size_t k) { return kCommon.of[kFold.to[p[k]]] + kCommon.of[kFold.to[p[k + 1]]]; };
    for (size_t k = 1; k + 1 < m; ++k)
        if (weight(k) < weight(n.j)) n.j = k;
    n.k0 = KeyOf(p[n.j], exact);
    n.k1 = n.pair ? KeyOf(p[n.j + 1], exact) : ByteKey{0, 0};
    return n;
}

bool MatchesAt(const Needle& nd, const BYTE* t) {
    if (nd.exact) return std::memcmp(t, nd.p, nd.m) == 0;
    for (size_t k = 0; k < nd.m; ++k)
        if (kFold.to[t[k]] != kFold.to[nd.p[k]]) return false;
    return true;
}

// The leftmost match of the needle within the n bytes at t.
const BYTE* FindNeedle(const Needle& nd, const BYTE* t, size_t n) {
    if (nd.m > n) return nullptr;
    const size_t last = n - nd.m;  // the last position a match can start at
    const size_t j = nd.j;
    // q is where the pair would be in the text. Only whole blocks are loaded, so the
    // loads never reach past the text; the bytes left over are compared one by one.
    size_t q = j;
    auto candidates = [&](uint32_t hits) -> const BYTE* {
        for (; hits; hits &= hits - 1) {
            size_t s = q + (size_t)std::countr_zero(hits) - j;
            if (s > last) return t + n;  // past the last start: no match at all
            if (MatchesAt(nd, t + s)) return t + s;
        }
        return nullptr;
    };
#if defined(__SSE2__)
    const __m128i set0 = _mm_set1_epi8((char)nd.k0.set), key0 = _mm_set1_epi8((char)nd.k0.key);
    const __m128i set1 = _mm_set1_epi8((char)nd.k1.set), key1 = _mm_set1_epi8((char)nd.k1.key);
    for (; q + 16 + nd.pair <= n && q - j <= last; q += 16) {
        __m128i e = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)(t + q)), set0), key0);
        if (nd.pair)
            e = _mm_and_si128(e, _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)(t + q + 1)), set1), key1));
        if (const BYTE* hit = candidates((uint32_t)_mm_movemask_epi8(e))) return hit == t + n ? nullptr : hit;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; q + 8 + nd.pair <= n && q - j <= last; q += 8) {
            uint64_t hits = ZeroBytes((Load(t + q) | nd.k0.set) ^ nd.k0.key);
            if (nd.pair) hits &= ZeroBytes((Load(t + q + 1) | nd.k1.set) ^ nd.k1.key);
            // One bit a byte, as the block compare gives them.
            uint32_t bits = 0;
            for (; hits; hits &= hits - 1) bits |= 1u << (std::countr_zero(hits) >> 3);
            if (const BYTE* hit = candidates(bits)) return hit == t + n ? nullptr : hit;
        }
    }
    const BYTE s0 = (BYTE)nd.k0.set, b0 = (BYTE)nd.k0.key, s1 = (BYTE)nd.k1.set, b1 = (BYTE)nd.k1.key;
    for (size_t s = q - j; s <= last; ++s)
        if ((BYTE)(t[s + j] | s0) == b0 && (!nd.pair || (BYTE)(t[s + j + 1] | s1) == b1) &&
            MatchesAt(nd, t + s))
            return t + s;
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
    Needle nd = MakeNeedle((const BYTE*)pattern, std::strlen(pattern), false);
    return (const char*)FindNeedle(nd, (const BYTE*)text, std::strlen(text));
}

int FindInLesson(const BYTE* text, int start) {
    if (!text || text[0] == kStyleEnd) return 0;
    const size_t m = std::strlen(g_app.searchString);
    if (!m) return 0;
    const Needle nd = MakeNeedle((const BYTE*)g_app.searchString, m, (g_app.flags & kFlagMatchCase) != 0);
    const BYTE* record = text;
    for (;;) {
        const BYTE* s = record + 2;
        while (*s && s - text < start) ++s;
        const size_t n = std::strlen((const char*)s);
        if (const BYTE* hit = FindNeedle(nd, s, n)) return (int)(hit - text);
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
