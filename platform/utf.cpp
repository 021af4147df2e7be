// UTF-16 <-> UTF-8 with U+FFFD for whatever cannot be carried over.
#include "platform/utf.h"

#include <cstdint>

namespace {

const char32_t kReplacement = 0xFFFD;

void PutUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

void PutUtf16(std::u16string* out, char32_t c) {
    if (c < 0x10000) {
        *out += char16_t(c);
    } else {
        c -= 0x10000;
        *out += char16_t(0xD800 + (c >> 10));
        *out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string Utf8FromUtf16(const WCHAR* text, size_t units) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; i < units && text[i]; ++i) {
        char16_t u = text[i];
        if (IsHigh(u) && i + 1 < units && IsLow(text[i + 1])) {
            PutUtf8(&out, 0x10000 + ((char32_t)(u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            PutUtf8(&out, IsHigh(u) || IsLow(u) ? kReplacement : u);
        }
    }
    return out;
}

std::u16string Utf16FromUtf8(const char* text, size_t bytes) {
    std::u16string out;
    if (!text) return out;
    const unsigned char* s = (const unsigned char*)text;
    size_t n = 0;
    while (n < bytes && s[n]) ++n;
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        int extra;
        char32_t c, min;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            out += char16_t(kReplacement);
            ++i;
            continue;
        }
        // The longest valid-looking start becomes one replacement character.
        size_t k = 1;
        for (; k <= (size_t)extra && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) c = (c << 6) | (s[i + k] & 0x3F);
        if (k <= (size_t)extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char16_t(kReplacement);
            i += k;
            continue;
        }
        PutUtf16(&out, c);
        i += k;
    }
    return out;
}
