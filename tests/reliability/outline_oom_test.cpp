// The Choose Section outline from the Go menu's command, with every allocation
// failing in turn: opening it on the current lesson's path with the bookmarks first,
// opening a section and tapping a lesson in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/command_ids.h"
#include "platform/backend/backend.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/platform/scripted_input.h"
#include "tests/reliability/oom_fixture.h"

namespace {

// Presses and releases the middle of the outline's row with this text, when the dump
// shows it (an outline short of memory may not).
void TapRow(const std::string& text) {
    std::string dump = DumpWindowTree();
    size_t at = dump.find("row \"" + text + "\" ");
    if (at == std::string::npos) return;
    int x, y, w, h;
    if (std::sscanf(dump.c_str() + at + text.size() + 7, "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return;
    InputMouse(WM_LBUTTONDOWN, x + w / 2, y + h / 2);
    InputMouse(WM_LBUTTONUP, x + w / 2, y + h / 2);
}

bool OutlineOpen() { return DumpWindowTree().find("row \"") != std::string::npos; }

class OutlineOom : public OutOfMemoryTest {};

TEST_F(OutlineOom, EveryAllocationOfChoosingALessonFailsInTurn) {
    // Lesson 8 is shown; lessons 7 and 12 are bookmarked.
    settings_ = "\"Lesson\"=dword:00000008\n\"Bookmarks\"=hex:07,00,0c,00,00,00\n";
    int chosen = 0, exits = 0;
    bool sawRows = false;
    long count = EveryAllocationFails(
        [] {},
        [&] {
            UseSteps({[&] {
                          sawRows = OutlineOpen();
                          TapRow("The Elements in the World");
                      },
                      [] { TapRow("Names and Symbols"); },
                      // Whatever the taps did, the dialog ends.
                      [] {
                          InputKey(VK_ESCAPE, true);
                          InputKey(VK_ESCAPE, false);
                      }});
            Send(WM_COMMAND, kCmdChooseArticle, 0);
        },
        [&](const OomRun& run) {
            EXPECT_EQ(DumpWindowTree().find("row \""), std::string::npos) << "the outline is still open";
            exits += run.exited;
            if (run.exited) return;
            // The outline's own failures are silent (the index alone, without the
            // bookmarks): the lesson is the one tapped, or the one shown before.
            EXPECT_TRUE(run.boxes.empty());
            EXPECT_TRUE(g_app.lesson == 8 || g_app.lesson == 10) << g_app.lesson;
            if (g_app.lesson == 10) ++chosen;
        });
    EXPECT_GT(count, 5);
    EXPECT_TRUE(sawRows);
    EXPECT_GT(chosen, 0);
    // The outline's rows and open-state list come from the guarded allocation.
    EXPECT_GT(exits, 0);
}

}  // namespace
