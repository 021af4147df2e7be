// The clipboard in the process (headless): open and close, one text, blocks that belong
// to the clipboard once handed over, and the heap hook failing its copies.
#include <gtest/gtest.h>

#include "platform/backend/backend.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/window/clipboard.h"

namespace {

WCHAR* Block(const std::u16string& text) {
    WCHAR* b = (WCHAR*)LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR));
    text.copy(b, text.size());
    b[text.size()] = 0;
    return b;
}

// Puts a text on the clipboard the way the program's Copy does.
bool Put(const std::u16string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    WCHAR* b = Block(text);
    bool ok = SetClipboardData(CF_UNICODETEXT, b) != nullptr;
    if (!ok) LocalFree(b);
    CloseClipboard();
    return ok;
}

TEST(Clipboard, TextRoundTripsAndBlocksBelongToTheClipboard) {
    PlatformShutdown();
    long before = HeapLiveBlocks();
    const std::u16string text = u"Gr\u00fc\u00dfe \u20ac \xD83D\xDE00\r\nline two";
    ASSERT_TRUE(Put(text));
    EXPECT_EQ(HeapLiveBlocks(), before);  // the handed-over block was freed at close
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    const WCHAR* got = (const WCHAR*)GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(got), text);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(HeapLiveBlocks(), before);

    // Emptied, it holds no text; the data ends at its first NUL.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(Put(std::u16string(u"cut\0off", 7)));
    WCHAR* copy = BackendClipboardGetText();
    EXPECT_EQ(std::u16string(copy), u"cut");
    LocalFree(copy);
}

TEST(Clipboard, CallsOutOfOrderFailAndLeaveTheCallersBlock) {
    PlatformShutdown();
    Put(u"kept");
    WCHAR* b = Block(u"new");
    EXPECT_FALSE(EmptyClipboard());                     // not open
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, b), nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // held open already
    EXPECT_EQ(SetClipboardData(CF_TEXT, b), nullptr);  // only CF_UNICODETEXT
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    CloseClipboard();
    LocalFree(b);  // still the caller's
    WCHAR* copy = BackendClipboardGetText();
    EXPECT_EQ(std::u16string(copy), u"kept");
    LocalFree(copy);
}

TEST(Clipboard, ACopyThatCannotBeAllocatedReadsAsNoTextAndLeaksNothing) {
    PlatformShutdown();
    Put(u"text");
    long before = HeapLiveBlocks();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HeapFailAfter(1);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    HeapFailAfter(0);
    EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_EQ(HeapLiveBlocks(), before);
}

}  // namespace
