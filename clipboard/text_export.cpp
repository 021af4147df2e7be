#include "clipboard/text_export.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "clipboard/lesson_text.h"
#include "content/content_resource.h"
#include "content/index_records.h"
#include "platform/cp1252.h"
#include "platform/heap.h"
#include "platform/utf.h"

namespace {

int Write(const std::string& text, FILE* out) {
    if (fwrite(text.data(), 1, text.size(), out) != text.size() || fflush(out) != 0) return kExportWriteFailed;
    return kExportOk;
}

}  // namespace

int ExportLessonText(int n, FILE* out) {
    if (n < 1 || n > kLessonCount) return kExportMissing;
    BYTE* lesson = LoadContentResource(n, nullptr);
    if (!lesson) return kExportMissing;
    size_t units = LessonTextUnits(lesson);
    WCHAR* wide = (WCHAR*)LocalAlloc(LMEM_FIXED, units * sizeof(WCHAR));
    if (!wide || RenderLessonText(lesson, wide, units * sizeof(WCHAR)) != 0) {
        LocalFree(wide);
        LocalFree(lesson);
        return kExportNoMemory;
    }
    LocalFree(lesson);
    // The clipboard's CR LF pairs become the LF of a text file here.
    size_t to = 0;
    for (size_t from = 0; wide[from]; ++from)
        if (!(wide[from] == u'\r' && wide[from + 1] == u'\n')) wide[to++] = wide[from];
    wide[to] = 0;
    std::string text = Utf8FromUtf16(wide, to);
    LocalFree(wide);
    return Write(text, out);
}

int ExportIndexText(FILE* out) {
    BYTE* index = LoadContentResource(kIndexLesson, nullptr);
    if (!index) return kExportMissing;
    std::u16string text;
    for (const BYTE* r = FirstIndexRecord(index, nullptr); r; r = NextIndexRecord(r, nullptr)) {
        for (int level = IndexRecordLevel(r); level > 1; --level) text += u"  ";
        WORD key = IndexRecordKey(r);
        if (key & kIndexKeyLesson) {
            std::string number = std::to_string(key & kIndexKeyNumberMask);
            text.append(number.begin(), number.end());
            text += u' ';
        }
        for (const BYTE* t = (const BYTE*)IndexRecordTitle(r); *t; ++t) text += (WCHAR)Cp1252CodePoint(*t);
        text += u"\n";
    }
    LocalFree(index);
    return Write(Utf8FromUtf16(text.c_str(), text.size()), out);
}

int ExportFromCommandLine(int argc, char** argv) {
    const char* value = nullptr;
    for (int i = 1; i < argc && !value; ++i) {
        if (std::strncmp(argv[i], "--export=", 9) == 0)
            value = argv[i] + 9;
        else if (std::strcmp(argv[i], "--export") == 0)
            value = i + 1 < argc ? argv[i + 1] : "";
    }
    if (!value) return -1;
    if (!*value) {
        std::fprintf(stderr, "velmora: --export needs a lesson number (1 to 131) or \"index\"\n");
        return 2;
    }
    bool index = std::strcmp(value, "index") == 0;
    long n = 0;
    if (!index) {
        char* end;
        errno = 0;
        n = std::strtol(value, &end, 10);
        bool number = value[0] >= '0' && value[0] <= '9' && !*end && errno == 0;
        if (!number || n < 1 || n > kLessonCount) {
            std::fprintf(stderr, "velmora: --export wants a lesson number from 1 to 131 or \"index\", not \"%s\"\n",
                         value);
            return 1;
        }
    }
    int result = index ? ExportIndexText(stdout) : ExportLessonText((int)n, stdout);
    switch (result) {
    case kExportOk:
        return 0;
    case kExportMissing:
        if (index)
            std::fprintf(stderr, "velmora: the index is missing or damaged in this build\n");
        else
            std::fprintf(stderr, "velmora: lesson %ld is missing or damaged in this build\n", n);
        return 1;
    case kExportWriteFailed:
        std::fprintf(stderr, "velmora: cannot write the text: %s\n", std::strerror(errno));
        return 1;
    default:
        std::fprintf(stderr, "velmora: not enough memory for the text\n");
        return 1;
    }
}
