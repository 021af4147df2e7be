// A lesson as plain text: what each kind of record becomes, the Windows-1252 marks, a
// buffer cut short anywhere, and every shipped lesson within its estimate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/lesson_text.h"
#include "lesson_fixture.h"
#include "platform/window/msgbox.h"

namespace {

// n hyphens, the text a horizontal rule renders to.
std::u16string Dashes(int n) { return std::u16string((size_t)n, u'-'); }

// One rendering case: the failure message, the records MakeLesson lays out, and the exact text
// RenderedText must return.
struct TextCase {
    const char* what;
    std::vector<Record> records;
    std::u16string want;
};

TEST(LessonText, EachRecordBecomesItsLine) {
    const std::u16string crlf = u"\r\n";
    // Bit 7 of the style (0x80) is all that separates 0x81 from 0x01 and 0xC7 from 0x47 in these
    // cases, and in each case it adds one more CR LF.
    const TextCase cases[] = {
        {"a last record with bit 7 ends in two line ends", {{0x01, 0, "Tight"}, {0x81, 0, "Iron"}},
         u"Tight\r\nIron\r\n\r\n"},
        {"rule 100 is 100 pixels", {{0x47, 100, ""}}, Dashes(100) + crlf},
        {"rule 172 is 24 percent", {{0x47, 172, ""}}, Dashes(24) + crlf},
        {"rule 197 is 74 percent", {{0x47, 197, ""}}, Dashes(74) + crlf},
        {"rule 210 is the full width", {{0x47, 210, ""}}, Dashes(100) + crlf},
        {"rule 255 is not cut to the width", {{0x47, 255, ""}}, Dashes(190) + crlf},
        {"rule 0 is an empty line", {{0x47, 0, ""}}, crlf},
        {"a rule's bit 7 and any font bits", {{0xC7, 210, ""}, {0x1F, 3, ""}}, Dashes(100) + u"\r\n\r\n---\r\n"},
        {"a rule's text is not output", {{0x47, 2, "hidden"}}, u"--\r\n"},
        {"indent and label level add no spaces; the label word stays",
         {{0x81, 0x58, "1. First step"}, {0x01, 0x18, "Indented"}}, u"1. First step\r\n\r\nIndented\r\n"},
        {"a continuation keeps its leading space", {{0x01, 0x40, "\x95 Item"}, {0x81, 0x40, " More"}},
         u"\u2022 Item\r\n More\r\n\r\n"},
        {"0x80..0x9F are the marks the view draws", {{0x01, 0, "\x85\x95\x96\x97\x80\x93\x94\x99"}},
         u"\u2026\u2022\u2013\u2014\u20AC\u201C\u201D\u2122\r\n"},
        {"bytes Windows-1252 leaves undefined stay themselves", {{0x01, 0, "\x81\x8D\x8F\x90\x9D"}},
         u"\u0081\u008D\u008F\u0090\u009D\r\n"},
        {"every other byte is the unit of its value", {{0x01, 0, "A\xBD\xC9\xA0\xFF~"}},
         u"A\u00BD\u00C9\u00A0\u00FF~\r\n"},
        {"an empty paragraph is its line ends", {{0x81, 0, ""}, {0x81, 0, ""}}, u"\r\n\r\n\r\n\r\n"},
        {"no records, no text", {}, u""},
    };
    // Each case builds its own lesson, so a failing case does not disturb the next one.
    for (const TextCase& c : cases) {
        std::vector<BYTE> lesson = MakeLesson(c.records);
        EXPECT_EQ(RenderedText(lesson.data()), c.want) << c.what;
    }
}

// However short the buffer, nothing is written past it and the short fall is said.
TEST(LessonText, AShortBufferIsReportedAndNeverOverrun) {
    std::vector<BYTE> lesson =
        MakeLesson({{0xCC, 0, "Iron"}, {0xC7, 0xC5, ""}, {0x81, 0x40, "\x95 Fe"}, {0x01, 0, "end"}});
    // need counts the rendered units plus one for the terminating zero.
    const size_t need = RenderedText(lesson.data()).size() + 1;
    // Every unit starts as kGuard, so any unit written past the allowed size shows up as changed.
    const WCHAR kGuard = 0xBEEF;
    // Sizes run from 0 bytes to just past twice need. This covers every unit count below, at and
    // above need, and odd byte counts as well.
    for (size_t bytes = 0; bytes <= 2 * need + 1; ++bytes) {
        MessageBoxClearLog();
        // Four guard units past need give a stray write room to land inside the vector, where the
        // check below can see it.
        std::vector<WCHAR> buffer(need + 4, kGuard);
        int result = RenderLessonText(lesson.data(), buffer.data(), bytes);
        // Sizes are in bytes, and an odd count holds only its whole units, so 7 bytes allow 3
        // units.
        size_t units = bytes / 2;
        if (units >= need) {
            EXPECT_EQ(result, 0) << bytes << " bytes";
        } else {
            EXPECT_EQ(result, 1) << bytes << " bytes";
            int count = 0;
            const MessageBoxRecord* box = MessageBoxLog(&count);
            ASSERT_EQ(count, 1) << bytes << " bytes";
            EXPECT_EQ(std::u16string(box->text), u"(obuf > (start + size))");
            EXPECT_EQ(std::u16string(box->caption), u"");
            EXPECT_EQ(box->type, (UINT)MB_OK);
        }
        // From the first unit outside the allowed size onward, every unit must still be the guard,
        // whether the call succeeded or not.
        for (size_t i = units; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << bytes << " bytes, unit " << i;
    }
}

// Lessons 1 to 131 must each load. RenderedText's own check fails the test when a lesson's text
// does not fit the LessonTextUnits estimate.
TEST(LessonText, EveryShippedLessonFitsItsEstimate) {
    for (int n = 1; n <= 131; ++n) {
        std::vector<BYTE> lesson = ShippedLesson(n);
        ASSERT_FALSE(lesson.empty()) << "lesson " << n;
        // More than 100 units shows that real text was rendered rather than an empty string.
        EXPECT_GT(RenderedText(lesson.data()).size(), 100u) << "lesson " << n;
    }
}

}  // namespace
