// A search that finds nothing in any lesson, with every allocation failing in turn:
// each of the 131 lessons is decoded on the way.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "platform/window/message.h"
#include "tests/reliability/oom_fixture.h"
#include "view/text_view.h"

namespace {

class SearchOom : public OutOfMemoryTest {};

TEST_F(SearchOom, EveryAllocationOfAFullMissFailsInTurn) {
    // "qzxj" is in no lesson; the start shows lesson 8 two lines down.
    settings_ = "\"Lesson\"=dword:00000008\n\"LastPosition\"=dword:00000002\n"
                "\"SearchString\"=hex:71,7a,78,6a,00\n";
    int notFound = 0;
    long count = EveryAllocationFails(
        [] {}, [this] { Send(WM_COMMAND, kCmdSearchAgain, 0); },
        [&](const OomRun& run) {
            if (run.exited) return;
            // A lesson that cannot be decoded is passed over: still nothing found,
            // said once, and the view is where it was.
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0], u"Not Found!");
            EXPECT_EQ(g_app.lesson, 8);
            ASSERT_NE(g_app.view, nullptr);
            EXPECT_EQ(g_app.view->topLine, 2);
            EXPECT_EQ(g_app.view->highlightEnd, 0);
            ++notFound;
        });
    // One for each lesson decoded: all but the one shown, whose text the view holds.
    EXPECT_GE(count, 130);
    EXPECT_GT(notFound, 0);
}

}  // namespace
