// The result banner: the title and subtitle of the lesson a search landed in, in a
// framed box at the foot of the article view, drawn once after a hit.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct TextView;

// One line of the banner. A heading whose length is 0 is absent.
struct LessonHeading {
    int32_t length;    // characters
    int32_t width;     // measured width in pixels
    const char* text;  // into the lesson text, not owned
};

// The lesson's title (its first record, when of style 0xCC) and subtitle (a 0xC1
// record that is first or follows the title). Either output may be null; both are
// cleared first. A null text has neither.
void GetLessonHeadings(const BYTE* text, LessonHeading* title, LessonHeading* subtitle);

// Draws the banner for the view's lesson on the view's DC, over what is painted there:
// nothing when the lesson has neither heading (or the view no text). A heading wider
// than the view is cut to what fits. A pen or brush that cannot be made leaves its
// part of the frame or fill out; the text is drawn in any case.
void DrawSearchBanner(TextView* view);
