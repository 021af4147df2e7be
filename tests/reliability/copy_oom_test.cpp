// Copy and Append to ClipBoard from the File menu's commands, with every allocation
// failing in turn: the clipboard keeps its old text or gets the whole new one.
#include <gtest/gtest.h>

#include <optional>

#include "app/command_ids.h"
#include "platform/window/message.h"
#include "platform/heap.h"
#include "platform/window/clipboard.h"
#include "tests/platform/clipboard_text.h"
#include "tests/reliability/oom_fixture.h"
#include "view/text_view.h"

namespace {

class CopyOom : public OutOfMemoryTest {};

TEST_F(CopyOom, EveryAllocationOfCopyAndAppendFailsInTurn) {
    settings_ = "\"Lesson\"=dword:0000000c\n";
    const std::u16string old = u"Already there";
    for (UINT command : {kCmdCopy, kCmdAppend}) {
        SCOPED_TRACE(command);
        std::u16string lesson;
        int exits = 0;
        long count = EveryAllocationFails(
            [&] {
                SetClipboardText(old);
                if (lesson.empty()) {
                    // The lesson's text as a run without failures gives it.
                    SendMessageW(g_app.mainWindow, WM_COMMAND, kCmdCopy, 0);
                    lesson = ClipboardText().value_or(u"");
                    SetClipboardText(old);
                }
            },
            [&] { Send(WM_COMMAND, command, 0); },
            [&](const OomRun& run) {
                const std::u16string done = command == kCmdAppend ? old + lesson : lesson;
                std::optional<std::u16string> now = ClipboardText();
                // Never a part, never the lesson without the text it was to follow.
                EXPECT_TRUE(now == old || now == done) << (now ? now->size() : 0);
                for (const std::u16string& box : run.boxes) EXPECT_EQ(box, kOutOfMemory);
                exits += run.exited;
            });
        EXPECT_GT(lesson.size(), 100u);
        EXPECT_GE(count, command == kCmdAppend ? 3 : 2);
        // The render buffer (and, appending, the copy of the old text) come from the
        // guarded allocation: their failure is the out-of-memory exit.
        EXPECT_EQ(exits, command == kCmdAppend ? 2 : 1);
    }
}

}  // namespace
