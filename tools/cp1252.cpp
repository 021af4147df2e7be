#include "tools/cp1252.h"

#include "platform/cp1252.h"

// The table of 0x80..0x9F is the reader's own, so the packer writes the bytes the
// reader draws; here C0 and C1 controls and the five undefined bytes have no character.
int Cp1252FromCodePoint(uint32_t cp) {
    if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) return (int)cp;
    return Cp1252ByteOf(cp);
}

uint32_t Cp1252ToCodePoint(uint8_t b) {
    if ((b >= 0x20 && b <= 0x7E) || b >= 0xA0) return b;
    if (b >= 0x80 && b <= 0x9F) {
        uint32_t cp = Cp1252CodePoint(b);
        return cp == b ? 0 : cp;
    }
    return 0;
}

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back((char)cp);
    } else if (cp < 0x800) {
        out->push_back((char)(0xC0 | cp >> 6));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back((char)(0xE0 | cp >> 12));
        out->push_back((char)(0x80 | (cp >> 6 & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        out->push_back((char)(0xF0 | cp >> 18));
        out->push_back((char)(0x80 | (cp >> 12 & 0x3F)));
        out->push_back((char)(0x80 | (cp >> 6 & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
}

int64_t DecodeUtf8(const std::string& s, size_t* at) {
    uint8_t b = (uint8_t)s[*at];
    int extra;
    uint32_t cp;
    if (b < 0x80) {
        ++*at;
        return b;
    } else if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, cp = b & 0x07;
    } else {
        return -1;
    }
    if (s.size() - *at <= (size_t)extra) return -1;
    for (int i = 1; i <= extra; ++i) {
        uint8_t c = (uint8_t)s[*at + i];
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    *at += extra + 1;
    return cp;
}
