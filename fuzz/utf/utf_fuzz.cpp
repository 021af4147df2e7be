// The UTF-16 <-> UTF-8 conversion that texts cross the desktop clipboard by. The
// input is read both ways: as UTF-8 bytes, and as UTF-16 units.
//  - What comes out is always well formed: UTF-8 that a strict check accepts, UTF-16
//    with every surrogate paired, no NUL in either.
//  - Well-formed text crosses unchanged, there and back.
//  - Malformed text becomes U+FFFD where it is malformed, so converting the result
//    again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/utf.h"

namespace {

// A strict UTF-8 check, written apart from the code under test.
bool WellFormedUtf8(const std::string& s) {
    const unsigned char* p = (const unsigned char*)s.data();
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c == 0) return false;
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (!len || i + len > n) return false;
        uint32_t v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            v = v << 6 | (p[i + k] & 0x3F);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool WellFormedUtf16(const std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u == 0) return false;
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As UTF-8.
    std::string bytes((const char*)data, size);
    std::u16string u = Utf16FromUtf8(bytes.data(), bytes.size());
    if (!WellFormedUtf16(u)) __builtin_trap();
    std::string back = Utf8FromUtf16(u.data(), u.size());
    if (!WellFormedUtf8(back)) __builtin_trap();
    if (Utf16FromUtf8(back.data(), back.size()) != u) __builtin_trap();
    std::string upToNul(bytes.data(), strnlen(bytes.data(), bytes.size()));
    if (WellFormedUtf8(upToNul) && back != upToNul) __builtin_trap();
    // Nothing past the length asked for is read: the terminated form stops at a NUL.
    if (Utf16FromUtf8(upToNul.c_str()) != u) __builtin_trap();

    // As UTF-16 units (a trailing odd byte is dropped).
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    std::string utf8 = Utf8FromUtf16(units.data(), units.size());
    if (!WellFormedUtf8(utf8)) __builtin_trap();
    std::u16string again = Utf16FromUtf8(utf8.data(), utf8.size());
    if (!WellFormedUtf16(again)) __builtin_trap();
    if (Utf8FromUtf16(again.data(), again.size()) != utf8) __builtin_trap();
    std::u16string unitsToNul = units.substr(0, units.find(u'\0'));
    if (WellFormedUtf16(unitsToNul) && again != unitsToNul) __builtin_trap();
    return 0;
}
