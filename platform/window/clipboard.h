// The clipboard: CF_UNICODETEXT blocks from LocalAlloc. The desktop clipboard in the
// window backend, one kept in the process when headless.
#pragma once

#include "platform/win_types.h"

enum : UINT { CF_TEXT = 1, CF_UNICODETEXT = 13 };

// FALSE when another caller holds it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops the clipboard's contents; the clipboard must be open. FALSE otherwise.
BOOL EmptyClipboard();
// A NUL-terminated UTF-16 block owned by the clipboard (valid until it is emptied or
// closed, or the next GetClipboardData), or null when it holds no text of that format,
// is not open, or memory is short. The desktop's text arrives converted from UTF-8.
void* GetClipboardData(UINT format);
// Hands `block` (from LocalAlloc, NUL-terminated UTF-16) to the clipboard, which frees
// it; returns it, or null on failure (the block is then still the caller's): not
// open, another format, or the desktop refused it. The text ends at its first NUL; on
// the desktop, unpaired surrogates become U+FFFD.
void* SetClipboardData(UINT format, void* block);
// Whether the clipboard holds a text; it need not be open.
BOOL IsClipboardFormatAvailable(UINT format);
