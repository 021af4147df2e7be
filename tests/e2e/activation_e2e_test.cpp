// Taps on the shell's bars while the reader's window has lost the input focus: the
// bars never take the activation, so nothing hands it back and forth, and the run ends
// the orderly way with its settings saved and no socket left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"

namespace {

TEST(Activation, TapsOnTheBarsWithoutFocusEndTheOrderlyWay) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case kCases[] = {
        {"task bar, then menu bar", "focus off\ntap 240 10\ntap 20 630\n"},
        {"press held on the task bar, then a menu-bar button", "focus off\ndown 0 0\ntap 216 629\n"},
        {"menu bar, task bar, menu bar, focus back", "focus off\ntap 20 630\ntap 240 10\ntap 20 630\nfocus on\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Home home = MakeHome("activation");
        std::string after = home.Path("after.txt");
        Child reader;
        std::string script = home.Write("s.txt", std::string(c.script) + "dump " + after + "\n");
        ASSERT_TRUE(Start(&reader, {"--headless", "--script", script}, home.env, home.Path("err.txt")));
        RunResult run = reader.Wait();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadFile(after).find("Almarest-Velmora"), std::string::npos) << ReadFile(after);
        EXPECT_TRUE(Settings(home).count("lesson")) << ReadFile(home.Registry());
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(home.InstanceFolder(), ec) ||
                    std::filesystem::is_empty(home.InstanceFolder(), ec));
    }
}

}  // namespace
