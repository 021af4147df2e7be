// The About box and Check For Updates chosen from the File menu of the running reader,
// with a recording program standing in for the web browser.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/png_read.h"
#include "file_menu_fixture.h"

namespace {

// Blue pixels (blue high, red and green low) inside a rectangle of a screenshot.
int BluePixels(const std::string& png, int x0, int y0, int w, int h) {
    return CountPixels(png, x0, y0, w, h, [](const unsigned char* p) { return p[2] > 160 && p[0] < 100 && p[1] < 100; });
}

// The URLs the recording opener was given, one file each, once `n` are there.
std::multiset<std::string> OpenedUrls(const std::string& dir, size_t n) {
    std::multiset<std::string> urls;
    for (int64_t end = NowMs() + 20000; NowMs() < end; usleep(20000)) {
        urls.clear();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().filename().string()[0] != '.') urls.insert(ReadFile(e.path().string()));
        if (urls.size() >= n) break;
    }
    return urls;
}

TEST(AboutE2E, TheLinkOpensTheHomePageAndCheckForUpdatesTheUpdatePage) {
    const FileMenu& m = FindFileMenu();
    ASSERT_TRUE(m.found) << "the File menu's positions could not be found";
    Home home = MakeHome("about");
    std::string calls = home.Path("calls");
    std::filesystem::create_directories(calls);
    std::string opener = home.Write("opener", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + calls + "/.$$\" && mv \"" + calls +
                                                  "/.$$\" \"" + calls + "/$$\"\n");
    chmod(opener.c_str(), 0700);
    std::vector<std::string> env = home.env;
    env.push_back("VELMORA_URL_OPENER=" + opener);

    // First the box alone, to find its link.
    std::string opened = home.Path("opened.txt");
    Child look;
    ASSERT_TRUE(Start(&look, {"--headless", "--script", home.Write("s1.txt", m.Choose(kCmdAboutItem) + "dump " + opened + "\n")},
                      env, home.Path("err1.txt")));
    ASSERT_EQ(look.Wait().status, 0) << ReadFile(home.Path("err1.txt"));
    std::vector<DumpLine> box = ParseDump(ReadFile(opened));
    const DumpLine* dialog = FindText(box, "Dialog", "Velmora");
    const DumpLine* link = FindLine(box, "BUTTON", 1025);
    ASSERT_TRUE(dialog && link) << ReadFile(opened);
    EXPECT_EQ(link->text, "velmora.org");
    EXPECT_NE(FindText(box, "STATIC", "Version 1.84c"), nullptr) << ReadFile(opened);
    EXPECT_NE(FindText(box, "STATIC", "Velmora Guide (5765)"), nullptr) << ReadFile(opened);
    bool picture = false;
    for (const DumpLine& l : box) picture |= l.kind == "STATIC" && l.Has("bitmap=26x30");
    EXPECT_TRUE(picture) << ReadFile(opened);

    // Tap the link: the page opens and the box stays; OK closes it; then the update check.
    std::string after = home.Path("after.txt"), shot = home.Path("about.png"), closed = home.Path("closed.txt");
    const DumpLine* ok = FindLine(box, "button", 1);
    ASSERT_NE(ok, nullptr) << ReadFile(opened);
    std::string script = m.Choose(kCmdAboutItem) + "screenshot " + shot + "\n" + Tap(link->CentreX(), link->CentreY()) +
                         "dump " + after + "\n" + Tap(ok->CentreX(), ok->CentreY()) + "dump " + closed + "\n" +
                         m.Choose(kCmdUpdatesItem);
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s2.txt", script)}, env, home.Path("err2.txt")));
    RunResult run = reader.Wait();
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<DumpLine> afterLink = ParseDump(ReadFile(after)), afterOk = ParseDump(ReadFile(closed));
    EXPECT_NE(FindText(afterLink, "Dialog", "Velmora"), nullptr) << "the link leaves the box open";
    EXPECT_EQ(FindText(afterOk, "Dialog", "Velmora"), nullptr) << "OK closes it";
    EXPECT_GT(BluePixels(shot, link->x, link->y, link->w, link->h), 20) << "the link is drawn in blue";
    EXPECT_EQ(OpenedUrls(calls, 2),
              (std::multiset<std::string>{"https://velmora.org",
                                          "https://velmora.org/cgi-bin/upgrade?p=arm/Orlavex/Almarest%2DVelmora&v=1.84c"}));
}

}  // namespace
