// Copy and Append to ClipBoard on the process's clipboard: replacing, appending after
// texts with and without a line break, over data that is not text, without a lesson,
// and with memory running out at each allocation in turn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/guarded_alloc.h"
#include "clipboard/copy_lesson.h"
#include "lesson_fixture.h"
#include "platform/backend/backend.h"
#include "platform/heap.h"
#include "platform/window/clipboard.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "tests/platform/clipboard_text.h"
#include "view/text_view.h"

namespace {

class CopyLessonTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendSelect(nullptr);
        SetOutOfMemoryExit(nullptr);
        MessageBoxClearLog();
        SetClipboardText(std::nullopt);
        lesson_ = MakeLesson({{0xC1, 0, "Iron"}, {0xC7, 0xC5, ""}, {0x81, 0x40, "\x95 Symbol: Fe"}});
        view_.text = lesson_.data();
        text_ = RenderedText(lesson_.data());
    }
    void TearDown() override {
        HeapFailAfter(0);
        BackendSelect(nullptr);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    std::vector<BYTE> lesson_;
    TextView view_{};
    std::u16string text_;
};

TEST_F(CopyLessonTest, CopyReplacesAndAppendJoinsWithNothingBetween) {
    EXPECT_EQ(text_, u"Iron\r\n\r\n" + std::u16string(74, u'-') + u"\r\n\r\n\u2022 Symbol: Fe\r\n\r\n");
    struct Case {
        const char* what;
        std::optional<std::u16string> before;
        std::vector<int> appends;  // one command each: 0 Copy, 1 Append
        std::u16string after;      // "L" stands for the lesson's text
    };
    const Case cases[] = {
        {"Copy replaces a text", u"old text\r\n", {0}, u"L"},
        {"Copy onto an empty clipboard", std::nullopt, {0}, u"L"},
        {"Append twice: the second right after the first's last line end", std::nullopt, {1, 1}, u"LL"},
        {"Copy then Append", u"old", {0, 1}, u"LL"},
        {"Append after a text without a final line break", u"Hello", {1}, u"HelloL"},
        {"Append after an empty text", u"", {1}, u"L"},
    };
    for (const Case& c : cases) {
        SetClipboardText(c.before);
        for (int append : c.appends) EXPECT_EQ(CopyLessonToClipboard(&view_, append), 0) << c.what;
        std::u16string want;
        for (char16_t ch : c.after) want += ch == u'L' ? text_ : std::u16string(1, ch);
        EXPECT_EQ(ClipboardText(), want) << c.what;
    }
    EXPECT_EQ(HeapLiveBlocks(), 0) << "the commands leave no block behind";
}

TEST_F(CopyLessonTest, WithoutALessonNothingChanges) {
    SetClipboardText(u"kept");
    TextView empty{};
    for (int append : {0, 1}) {
        EXPECT_EQ(CopyLessonToClipboard(nullptr, append), 1);
        EXPECT_EQ(CopyLessonToClipboard(&empty, append), 1);
    }
    EXPECT_EQ(ClipboardText(), u"kept");
}

// The desktop clipboard holding a picture: there is no text to read, and setting the
// text replaces the picture.
struct PictureClipboard {
    bool picture = true;
    std::vector<std::u16string> texts;
};
PictureClipboard g_picture;
bool PictureSet(LPCWSTR text) {
    g_picture.picture = false;
    g_picture.texts.push_back(text ? text : u"<none>");
    return true;
}
WCHAR* PictureGet() { return nullptr; }
const Backend kPictureBackend = {"picture", nullptr, nullptr, nullptr, nullptr, nullptr, PictureSet, PictureGet};

TEST_F(CopyLessonTest, AppendOverDataThatIsNotTextGivesTheLessonAlone) {
    g_picture = {};
    BackendSelect(&kPictureBackend);
    EXPECT_EQ(CopyLessonToClipboard(&view_, 1), 0);
    EXPECT_FALSE(g_picture.picture);
    ASSERT_FALSE(g_picture.texts.empty());
    EXPECT_EQ(g_picture.texts.back(), text_);
}

// Whichever allocation fails, the clipboard holds the old text or the finished new
// one, never a part, never the lesson without the text it was to follow; nothing
// leaks; a failed guarded allocation says so.
TEST_F(CopyLessonTest, MemoryRunningOutAtAnyAllocationLosesNothing) {
    for (int append : {0, 1}) {
        const std::u16string old = u"Hello";
        const std::u16string done = append ? old + text_ : text_;
        bool finished = false;
        for (int n = 1; n <= 20 && !finished; ++n) {
            SetClipboardText(old);
            MessageBoxClearLog();
            long live = HeapLiveBlocks();
            long before = HeapAllocationCount();
            HeapFailAfter(n);
            int result = CopyLessonToClipboard(&view_, append);
            HeapFailAfter(0);
            bool failed = HeapAllocationCount() - before >= n;
            std::optional<std::u16string> now = ClipboardText();
            EXPECT_EQ(result, failed ? 1 : 0) << "append " << append << ", allocation " << n;
            EXPECT_EQ(now, failed ? old : done) << "append " << append << ", allocation " << n;
            finished = !failed;
            EXPECT_EQ(HeapLiveBlocks(), live) << "append " << append << ", allocation " << n;
            int boxes = 0;
            const MessageBoxRecord* box = MessageBoxLog(&boxes);
            for (int i = 0; i < boxes; ++i)
                EXPECT_EQ(std::u16string(box[i].text), u"There is not enough memory, aborting");
        }
        EXPECT_TRUE(finished) << "append " << append;
    }
}

}  // namespace
