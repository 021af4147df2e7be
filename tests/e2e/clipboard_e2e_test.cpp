// Copy and Append to ClipBoard chosen from the File menu of the running reader, seen
// through the clipboard a script reads.
#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"
#include "file_menu_fixture.h"

namespace {

TEST(ClipboardE2E, CopyAndAppendFromTheFileMenuReachTheClipboard) {
    const FileMenu& m = FindFileMenu();
    ASSERT_TRUE(m.found) << "the File menu's positions could not be found";
    Home home = MakeHome("clipboard");
    auto dump = [&](const std::string& name) { return "clip dump " + home.Path(name) + "\n"; };
    // Another program's text without a final line break, then the commands in turn.
    std::string script = "clip set Hello\n" + m.Choose(kCmdAppendItem) + dump("appended.txt") +
                         m.Choose(kCmdCopyItem) + dump("copied.txt") + m.Choose(kCmdAppendItem) + dump("twice.txt") +
                         "key RIGHT\n" + m.Choose(kCmdCopyItem) + dump("next.txt");
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s.txt", script)}, home.env, home.Path("err.txt")));
    RunResult run = reader.Wait();
    ASSERT_EQ(run.status, 0) << run.err;

    std::string lesson = ReadFile(home.Path("copied.txt"));
    EXPECT_EQ(lesson.rfind("Welcome\r\n\r\n" + std::string(74, '-') + "\r\n\r\n", 0), 0u) << lesson.substr(0, 200);
    EXPECT_NE(lesson.find("\xE2\x80\xA2 Lesson 1 is this welcome.\r\n"), std::string::npos) << "the bullet is U+2022";
    EXPECT_EQ(lesson.substr(lesson.size() - 4), "\r\n\r\n");
    EXPECT_EQ(ReadFile(home.Path("appended.txt")), "Hello" + lesson);
    EXPECT_EQ(ReadFile(home.Path("twice.txt")), lesson + lesson);
    EXPECT_EQ(ReadFile(home.Path("next.txt")).rfind("What Is an Element?\r\n\r\n", 0), 0u) << "the lesson shown is copied";
}

}  // namespace
