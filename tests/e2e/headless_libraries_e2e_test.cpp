// A headless run maps none of the desktop libraries: SDL (and the X11, Wayland and
// sound libraries it brings) is opened only when the desktop window is asked for.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"

namespace {

TEST(HeadlessLibraries, AHeadlessReaderDoesNotLoadSdl) {
    Home home = MakeHome("headless-libraries");
    std::string ready = home.Path("ready.txt");
    // The dump says the reader is up; the sleep keeps it there while we look.
    std::string script = home.Write("s.txt", "dump " + ready + "\nsleep 3000\n");
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", script}, home.env, home.Path("err.txt")));
    ASSERT_TRUE(WaitForFile(ready, 10000));
    std::string maps = ReadFile("/proc/" + std::to_string(reader.pid) + "/maps");
    reader.Signal(SIGTERM);
    EXPECT_EQ(reader.Wait().status, 0);
    ASSERT_NE(maps.find("libfreetype"), std::string::npos) << "the maps were read";
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("libX11"), std::string::npos);
}

}  // namespace
