// Small lessons written as records, and the plain text the reader makes of a lesson.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct Record {
    BYTE style;
    BYTE param;
    std::string text;
};

// The records, the end marker and the two zero bytes every decoded lesson ends with.
std::vector<BYTE> MakeLesson(const std::vector<Record>& records);
// RenderLessonText's text of a lesson, in a buffer of LessonTextUnits; the test fails
// when that is not enough.
std::u16string RenderedText(const BYTE* lesson);
// Lesson n of the shipped library (empty when it cannot be loaded).
std::vector<BYTE> ShippedLesson(int n);
