// The clipboard: one text (CF_UNICODETEXT) held by the backend — the desktop's
// clipboard in the window backend, the process's own when headless. Opening it is a
// flag of the one thread; blocks handed in or out belong to the clipboard until it is
// emptied or closed.
#include "platform/window/clipboard.h"

#include "platform/backend/backend.h"
#include "platform/heap.h"
#include "platform/platform.h"

namespace {

struct Clipboard {
    bool open;
    HWND owner;
    void* given;    // the block of the last SetClipboardData
    WCHAR* copied;  // the block the last GetClipboardData returned
};

Clipboard& ClipboardRecord() {
    static Clipboard c;
    return c;
}

void DropBlocks() {
    Clipboard& c = ClipboardRecord();
    c.given = LocalFree(c.given);
    c.copied = (WCHAR*)LocalFree(c.copied);
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = ClipboardRecord();
    if (c.open) {
        PlatformSetError("OpenClipboard: the clipboard is already open");
        return FALSE;
    }
    c.open = true;
    c.owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = ClipboardRecord();
    if (!c.open) return FALSE;
    DropBlocks();
    c.open = false;
    c.owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!ClipboardRecord().open) {
        PlatformSetError("EmptyClipboard: the clipboard is not open");
        return FALSE;
    }
    DropBlocks();
    BackendClipboardSetText(nullptr);
    return TRUE;
}

void* GetClipboardData(UINT format) {
    Clipboard& c = ClipboardRecord();
    if (!c.open || format != CF_UNICODETEXT) return nullptr;
    // A fresh copy each time: another program may have changed it meanwhile.
    c.copied = (WCHAR*)LocalFree(c.copied);
    c.copied = BackendClipboardGetText();
    return c.copied;
}

void* SetClipboardData(UINT format, void* block) {
    Clipboard& c = ClipboardRecord();
    if (!c.open || format != CF_UNICODETEXT || !block) {
        PlatformSetError("SetClipboardData: not open, not text, or no block");
        return nullptr;
    }
    if (!BackendClipboardSetText((LPCWSTR)block)) {
        PlatformSetError("SetClipboardData: the desktop refused the text");
        return nullptr;
    }
    if (c.given != block) LocalFree(c.given);
    c.given = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_UNICODETEXT) return FALSE;
    WCHAR* text = BackendClipboardGetText();
    BOOL has = text != nullptr;
    LocalFree(text);
    return has;
}
