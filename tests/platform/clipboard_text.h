// The process's clipboard as another program would leave it and read it. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/heap.h"
#include "platform/window/clipboard.h"

// Leaves `text` on the clipboard as its only data; nullopt leaves it empty.
inline void SetClipboardText(const std::optional<std::u16string>& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (text) {
        WCHAR* block = (WCHAR*)LocalAlloc(LMEM_FIXED, (text->size() + 1) * sizeof(WCHAR));
        ASSERT_NE(block, nullptr);
        text->copy(block, text->size());
        block[text->size()] = 0;
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    }
    CloseClipboard();
}

// The clipboard's text; nullopt when it holds none, "<not open>" when it cannot be opened.
inline std::optional<std::u16string> ClipboardText() {
    if (!OpenClipboard(nullptr)) return u"<not open>";
    std::optional<std::u16string> text;
    if (const WCHAR* data = (const WCHAR*)GetClipboardData(CF_UNICODETEXT)) text = data;
    CloseClipboard();
    return text;
}
