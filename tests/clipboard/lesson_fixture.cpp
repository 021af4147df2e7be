/*
 * Builds test lessons and the text they should render to. MakeLesson lays each record out as style
 * byte, parameter byte, text and a zero, then adds three zero bytes. RenderedText renders a lesson
 * into a buffer sized by LessonTextUnits. ShippedLesson copies a loaded content resource through
 * its end marker and frees the loaded block.
 */
#include "lesson_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "clipboard/lesson_text.h"
#include "content/content_resource.h"
#include "platform/heap.h"

std::vector<BYTE> MakeLesson(const std::vector<Record>& records) {
    std::vector<BYTE> bytes;
    for (const Record& r : records) {
        bytes.push_back(r.style);
        bytes.push_back(r.param);
        bytes.insert(bytes.end(), r.text.begin(), r.text.end());
        bytes.push_back(0);
    }
    // A zero style byte is where ShippedLesson's scan stops, so these three bytes match the tail
    // it copies.
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}

std::u16string RenderedText(const BYTE* lesson) {
    std::vector<WCHAR> buffer(LessonTextUnits(lesson));
    EXPECT_EQ(RenderLessonText(lesson, buffer.data(), buffer.size() * sizeof(WCHAR)), 0);
    return std::u16string(buffer.data());
}

std::vector<BYTE> ShippedLesson(int n) {
    BYTE* text = LoadContentResource(n, nullptr);
    if (!text) return {};
    std::vector<BYTE> bytes;
    // Up to and with the end marker and the bytes after it.
    size_t size = 0;
    while (text[size]) size += 2 + std::strlen((const char*)text + size + 2) + 1;
    bytes.assign(text, text + size + 3);
    LocalFree(text);
    return bytes;
}
