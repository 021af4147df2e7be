// UTF-16 <-> UTF-8 at the layer's borders: what cannot be carried over becomes U+FFFD,
// and a text ends at its first NUL.
#include <gtest/gtest.h>

#include "platform/utf.h"

namespace {

struct ToUtf8 {
    std::u16string in;
    std::string out;
};

TEST(Utf, Utf16ToUtf8) {
    const ToUtf8 cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"Gr\u00fc\u00dfe \u20ac", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},               // a pair: one character
        {u"a\xD83D" u"b", "a\xEF\xBF\xBD" "b"},            // a high half alone
        {u"a\xDE00\xD83D", "a\xEF\xBF\xBD\xEF\xBF\xBD"},   // halves in the wrong order
        {u"\xD83D", "\xEF\xBF\xBD"},                       // a high half at the end
        {std::u16string(u"one\0two", 7), "one"},           // the first NUL ends it
    };
    for (const ToUtf8& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Utf8FromUtf16(c.in.data(), c.in.size()), c.out);
    }
    EXPECT_EQ(Utf8FromUtf16(u"\xD83D\xDE00", 1), "\xEF\xBF\xBD");  // a pair cut by the length
    EXPECT_EQ(Utf8FromUtf16(nullptr), "");
}

struct ToUtf16 {
    std::string in;
    std::u16string out;
};

TEST(Utf, Utf8ToUtf16) {
    const ToUtf16 cases[] = {
        {"", u""},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", u"Gr\u00fc\u00dfe \u20ac"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xC0\x80", u"\xFFFD\xFFFD"},                 // an overlong NUL: two bad bytes
        {"\xE0\x80\xAF", u"\xFFFD"},                   // overlong '/'
        {"\xED\xA0\x80", u"\xFFFD"},                   // a surrogate spelled in UTF-8
        {"\xF4\x90\x80\x80", u"\xFFFD"},               // above U+10FFFF
        {"\xE2\x82", u"\xFFFD"},                       // cut short
        {"\xE2\x82" "a", u"\xFFFD" u"a"},              // cut short by a plain byte
        {"\x80\xBF", u"\xFFFD\xFFFD"},                 // stray continuation bytes
        {"\xFF" "a", u"\xFFFD" u"a"},
        {std::string("one\0two", 7), u"one"},
    };
    for (const ToUtf16& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utf16FromUtf8(c.in.data(), c.in.size()), c.out);
    }
    // Whatever UTF-16 goes out comes back, surrogate halves as U+FFFD.
    std::u16string mixed = u"x\u00e9\u4e2d\xD83D\xDE00\xDC00y";
    EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(mixed.c_str()).c_str()), u"x\u00e9\u4e2d\xD83D\xDE00\xFFFDy");
}

}  // namespace
