#include "view/text_primitives.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/heap.h"

WidenBuffer g_widenBuffer = {nullptr, 0};

namespace {

// Running widths of the characters measured by the last MeasureText (entry i: the
// first i + 1 characters), and how many of them fitted.
int* g_widths;
int g_widthsCapacity;
int g_lastFit;

// Average advance, in sixteenths of a pixel, of the text measured lately: the first
// guess of how many characters a width holds. Only the speed depends on it.
int g_averageAdvance16 = 8 * 16;

// Copies bytes until the NUL or `count`, each byte becoming the code unit of the same
// value; returns how many were copied.
int CopyWidened(WCHAR* out, const BYTE* text, int count) {
    int i = 0;
    if (text)
        while (i < count && text[i]) {
            out[i] = text[i];
            ++i;
        }
    return i;
}

bool ReserveWidths(int need, int keep) {
    if (g_widths && g_widthsCapacity >= need) return true;
    int grown = need < g_widthsCapacity * 2 ? g_widthsCapacity * 2 : need;
    int* fresh = (int*)LocalAlloc(LMEM_FIXED, ((size_t)grown + 1) * sizeof(int));
    if (!fresh) return false;
    if (keep > 0) std::memcpy(fresh, g_widths, (size_t)keep * sizeof(int));
    LocalFree(g_widths);
    g_widths = fresh;
    g_widthsCapacity = grown;
    return true;
}

// Widens into the shared buffer and reports the length; null when it cannot grow.
WCHAR* WidenShared(const BYTE* text, int count, int* length) {
    WCHAR* out = WidenText(text, &g_widenBuffer, count);
    if (!out) return nullptr;
    int n = 0;
    while (out[n]) ++n;
    *length = n;
    return out;
}

}  // namespace

WCHAR* WidenText(const BYTE* text, WidenBuffer* buffer, int count) {
    if (count < 0) count = 0;
    WCHAR* out;
    if (buffer) {
        if (!buffer->text || buffer->capacity < count) {
            WCHAR* fresh = (WCHAR*)LocalAlloc(LMEM_FIXED, ((size_t)count + 1) * sizeof(WCHAR));
            if (!fresh) return nullptr;
            LocalFree(buffer->text);
            buffer->text = fresh;
            buffer->capacity = count;
        }
        out = buffer->text;
    } else {
        out = (WCHAR*)LocalAlloc(LMEM_FIXED, ((size_t)count + 1) * sizeof(WCHAR));
        if (!out) return nullptr;
    }
    out[CopyWidened(out, text, count)] = 0;
    return out;
}

int MeasureText(HDC dc, const BYTE* text, int* width, int* count) {
    int limit = *width < 0 ? 0 : *width;
    int n = *count;
    *width = 0;
    *count = 0;
    g_lastFit = 0;
    if (n <= 0 || !text) return 0;

    // A paragraph is measured once per line, so measuring all of its remaining
    // characters every time would cost the square of its length. Instead the run is
    // measured in steps of about as many characters as the width holds; the widths add
    // up, so the result is the same as one query over the whole run. The bytes are
    // measured as they are, each the code unit of its value: no widened copy.
    int done = 0;  // characters measured so far, all of them fitting
    int used = 0;  // their width
    for (;;) {
        // Only a guess: the room is capped so the arithmetic stays in 32 bits.
        uint32_t room = (uint32_t)std::min(limit - used, 1 << 26);
        int guess = (int)(room * 16u / (uint32_t)g_averageAdvance16) + 8;
        int take = guess < n - done ? guess : n - done;
        if (!ReserveWidths(done + take, done)) {
            g_lastFit = 0;
            return -1;
        }
        const BYTE* chunk = text + done;
        const BYTE* end = (const BYTE*)std::memchr(chunk, 0, (size_t)take);
        int got = end ? (int)(end - chunk) : take;
        if (got == 0) break;
        int fit = 0;
        SIZE size = {0, 0};
        if (!GetTextExtentExPointA(dc, chunk, got, limit - used, &fit, g_widths + done, &size)) break;
        if (size.cx > 0) g_averageAdvance16 = (int)((uint32_t)size.cx * 16u / (uint32_t)got) + 1;
        if (used > 0) {
            // A later chunk's widths start from 0; each needs the width before it.
            int* widths = g_widths + done;
            const int fitted = fit, before = used;
            for (int i = 0; i < fitted; ++i) widths[i] += before;
        }
        done += fit;
        if (fit < got) break;
        used = g_widths[done - 1];
        if (got < take || done == n) break;
    }
    g_lastFit = done;
    *count = done;
    *width = done > 0 ? g_widths[done - 1] : 0;
    return 0;
}

int MeasuredPrefixWidth(int n) {
    if (n < 1 || n > g_lastFit) return 0;
    return g_widths[n - 1];
}

void DrawTextRun(HDC dc, const BYTE* text, int count, int x, int y, int width, int height) {
    int n = 0;
    WCHAR* wide = WidenShared(text, count, &n);
    if (!wide) return;
    RECT rect = {x, y, x + width, y + height};
    DrawTextW(dc, wide, n, &rect, kTextRunFormat);
}

void DrawColouredText(HDC dc, const BYTE* text, int count, int x, int y, int width, int height,
                      COLORREF textColour, COLORREF backColour) {
    COLORREF oldText = SetTextColor(dc, textColour);
    COLORREF oldBack = SetBkColor(dc, backColour);
    DrawTextRun(dc, text, count, x, y, width, height);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}
