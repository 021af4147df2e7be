// UTF-16 <-> UTF-8 at the layer's borders: the desktop clipboard, the shell's URL
// opening, script texts. Never fails: an unpaired surrogate, and any UTF-8 sequence
// that is malformed, overlong, a surrogate or above U+10FFFF, become U+FFFD; a text
// stops at its first NUL.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

// At most `units` units of `text` (null: none), up to the first NUL.
std::string Utf8FromUtf16(const WCHAR* text, size_t units);
// At most `bytes` bytes of `text` (null: none), up to the first NUL.
std::u16string Utf16FromUtf8(const char* text, size_t bytes);

// The same for NUL-terminated texts.
inline std::string Utf8FromUtf16(const WCHAR* text) { return Utf8FromUtf16(text, (size_t)-1); }
inline std::u16string Utf16FromUtf8(const char* text) { return Utf16FromUtf8(text, (size_t)-1); }
