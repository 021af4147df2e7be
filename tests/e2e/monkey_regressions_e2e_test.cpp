// Scripts that random input once found a fault with, shrunk to the lines that showed
// it: each must run to an orderly end, with its settings saved and nothing left in the
// runtime folder. Under the sanitizers a fault of memory fails the run itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"

namespace {

TEST(MonkeyRegressions, ShrunkScriptsEndTheOrderlyWay) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case kCases[] = {
        // Choose Font from the toolbar, then a press in the preview box dragged far
        // above it: the edit box's hit test asked for a row before its first.
        {"a drag above the font preview", "resize 320 240\ntap 156 219\ndown 75 218\nmove 91 46\nup 91 46\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Home home = MakeHome("monkey-regression");
        std::string after = home.Path("after.txt");
        Child reader;
        std::string script = home.Write("s.txt", std::string(c.script) + "dump " + after + "\n");
        ASSERT_TRUE(Start(&reader, {"--headless", "--script", script}, home.env, home.Path("err.txt")));
        RunResult run = reader.Wait();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadFile(after).find("Almarest-Velmora"), std::string::npos) << ReadFile(after);
        EXPECT_TRUE(Settings(home).count("flags")) << ReadFile(home.Registry());
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(home.InstanceFolder(), ec) ||
                    std::filesystem::is_empty(home.InstanceFolder(), ec));
    }
}

}  // namespace
