// Scripts that once found a fault, each kept to the lines that showed it: each must run
// to an orderly end, with its settings saved and nothing left in the runtime folder.
// Under the sanitizers a fault of memory fails the run itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"

namespace {

TEST(FaultScripts, EachEndsTheOrderlyWay) {
    struct Case {
        const char* name;
        const char* script;
        const char* savedValue;  // a settings value the orderly end must have written
    };
    const Case kCases[] = {
        // Taps on the shell's bars while the reader's window has lost the input focus:
        // the bars never take the activation, so nothing hands it back and forth.
        {"task bar, then menu bar", "focus off\ntap 240 10\ntap 20 630\n", "lesson"},
        {"press held on the task bar, then a menu-bar button", "focus off\ndown 0 0\ntap 216 629\n", "lesson"},
        {"menu bar, task bar, menu bar, focus back", "focus off\ntap 20 630\ntap 240 10\ntap 20 630\nfocus on\n",
         "lesson"},
        // Found by random input, then shrunk. Choose Font from the toolbar, then a press
        // in the preview box dragged far above it: the edit box's hit test asked for a
        // row before its first.
        {"a drag above the font preview", "resize 320 240\ntap 156 219\ndown 75 218\nmove 91 46\nup 91 46\n",
         "flags"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Home home = MakeHome("fault-script");
        std::string after = home.Path("after.txt");
        Child reader;
        std::string script = home.Write("s.txt", std::string(c.script) + "dump " + after + "\n");
        ASSERT_TRUE(Start(&reader, {"--headless", "--script", script}, home.env, home.Path("err.txt")));
        RunResult run = reader.Wait();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadFile(after).find("Almarest-Velmora"), std::string::npos) << ReadFile(after);
        EXPECT_TRUE(Settings(home).count(c.savedValue)) << ReadFile(home.Registry());
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(home.InstanceFolder(), ec) ||
                    std::filesystem::is_empty(home.InstanceFolder(), ec));
    }
}

}  // namespace
