/*
 * Renders the lesson in a view to wide text and puts it on the clipboard, replacing the text there
 * or appending to it. CopyLessonToClipboard sizes a buffer from LessonTextUnits and fills it with
 * RenderLessonText, then PutClipboardText builds one block of old text followed by the new text
 * and its 0, which the clipboard keeps once SetClipboardData accepts it. Each returns 0 on success
 * and 1 on failure.
 */
#include "clipboard/copy_lesson.h"

#include <cstring>

#include "app/frame_services.h"
#include "clipboard/lesson_text.h"
#include "platform/heap.h"
#include "platform/window/clipboard.h"
#include "view/text_view.h"

namespace {

// Counts units before the terminating 0, which is not included.
size_t Units(const WCHAR* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

WCHAR* EstimateTextSize(const BYTE* lesson, size_t* bytes) {
    size_t size = LessonTextUnits(lesson) * sizeof(WCHAR);
    WCHAR* buffer = (WCHAR*)GuardedAlloc(size);
    *bytes = buffer ? size : 0;
    return buffer;
}

WCHAR* ReadClipboardText(size_t* bytes) {
    *bytes = 0;
    if (!OpenClipboard(nullptr)) return nullptr;
    const WCHAR* data = (const WCHAR*)GetClipboardData(CF_UNICODETEXT);
    if (!data) {
        CloseClipboard();
        return nullptr;
    }
    // The copy leaves out the 0, so appended text follows the old text directly.
    size_t size = Units(data) * sizeof(WCHAR);
    WCHAR* copy = (WCHAR*)GuardedAlloc(size);
    if (copy) {
        std::memcpy(copy, data, size);
        *bytes = size;
    }
    CloseClipboard();
    return copy;
}

int PutClipboardText(const WCHAR* text, int append) {
    size_t oldBytes = 0;
    WCHAR* old = nullptr;
    if (append) {
        old = ReadClipboardText(&oldBytes);
        // Text that is there but can't be read fails the append; with no text at all, a plain copy
        // follows.
        if (!old && IsClipboardFormatAvailable(CF_UNICODETEXT)) return 1;
    }
    // The +1 carries the new text's terminating 0 into the block.
    size_t newBytes = (Units(text) + 1) * sizeof(WCHAR);
    BYTE* block = (BYTE*)LocalAlloc(LMEM_FIXED, oldBytes + newBytes);
    if (block) {
        if (oldBytes) std::memcpy(block, old, oldBytes);
        std::memcpy(block + oldBytes, text, newBytes);
    }
    LocalFree(old);
    if (!block) return 1;
    if (!OpenClipboard(nullptr)) {
        LocalFree(block);
        return 1;
    }
    EmptyClipboard();
    int result = 0;
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        LocalFree(block);  // refused: still ours
        result = 1;
    }
    CloseClipboard();
    return result;
}

int CopyLessonToClipboard(TextView* view, int append) {
    if (!view || !view->text) return 1;
    size_t size;
    WCHAR* buffer = EstimateTextSize(view->text, &size);
    if (!buffer) return 1;
    int result = RenderLessonText(view->text, buffer, size) == 0 ? PutClipboardText(buffer, append) : 1;
    LocalFree(buffer);
    return result;
}
