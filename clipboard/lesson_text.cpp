#include "clipboard/lesson_text.h"

#include "app/frame_services.h"
#include "content/lesson_records.h"
#include "platform/cp1252.h"
#include "platform/window/msgbox.h"

namespace {

enum : BYTE { kRulePixelsMax = 160 };

size_t RuleDashes(BYTE w) { return w <= kRulePixelsMax ? w : 2 * (size_t)(w - kRulePixelsMax); }

// The characters of a text, or null when they would reach `end`.
WCHAR* PutText(const BYTE* text, WCHAR* out, const WCHAR* end) {
    for (; *text; ++text) {
        if (out == end) return nullptr;
        *out++ = (WCHAR)Cp1252CodePoint(*text);
    }
    return out;
}

// A line end, or null when it would reach `end`.
WCHAR* PutLineEnd(WCHAR* out, const WCHAR* end) {
    if (end - out < 2) return nullptr;
    *out++ = u'\r';
    *out++ = u'\n';
    return out;
}

}  // namespace

size_t LessonTextUnits(const BYTE* lesson) {
    size_t bytes = 0, lineEnds = 0, dashes = 0, indents = 0;
    for (const BYTE* r = FirstParagraphRecord(lesson, nullptr); r; r = NextParagraphRecord(r, nullptr)) {
        bytes += ParagraphRecordSize(r);
        lineEnds += (ParagraphStyle(r) & kStyleBlankRow) ? 2 : 1;
        if (IsRuleRecord(r))
            dashes += RuleDashes(ParagraphParam(r));
        else
            indents += IndentOf(ParagraphParam(r));
    }
    return bytes + bytes / 2 + 2 * lineEnds + dashes + indents + 1;
}

WCHAR* RenderRule(const BYTE* record, WCHAR* out, const WCHAR* end) {
    size_t n = RuleDashes(ParagraphParam(record));
    if ((size_t)(end - out) < n) return nullptr;
    for (size_t i = 0; i < n; ++i) *out++ = u'-';
    return out;
}

int RenderLessonText(const BYTE* lesson, WCHAR* buffer, size_t size) {
    WCHAR* out = buffer;
    const WCHAR* end = buffer + size / sizeof(WCHAR);
    for (const BYTE* r = FirstParagraphRecord(lesson, nullptr); r && out; r = NextParagraphRecord(r, nullptr)) {
        out = IsRuleRecord(r) ? RenderRule(r, out, end) : PutText((const BYTE*)ParagraphText(r), out, end);
        if (out) out = PutLineEnd(out, end);
        if (out && (ParagraphStyle(r) & kStyleBlankRow)) out = PutLineEnd(out, end);
    }
    // Checked before each write rather than after the last, so a short buffer is
    // reported without being overrun.
    if (!out || out >= end) {
        MessageBoxW(g_app.mainWindow, u"(obuf > (start + size))", nullptr, MB_OK);
        return 1;
    }
    *out = 0;
    return 0;
}
