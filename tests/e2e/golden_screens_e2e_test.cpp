// Whole screens of the running reader: lessons in the default face and in the test
// face at 480 x 640 and 240 x 320, a page down, the Go and File menus open, the
// bookmark question, and a resize down to 1 x 1 and back. Their pixels must stay
// exactly what the drawing code made before it was tuned for speed; the checksums
// below were recorded from that code. A deliberate change of what the reader draws
// needs them recorded again: a failure prints the new values.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/png_read.h"

namespace {

// FNV-1a over the RGB bytes; 0 when the file cannot be read.
uint64_t PngPixelSum(const std::string& path, int* width, int* height) {
    RgbImage image;
    if (!ReadPngRgb(path, &image)) return 0;
    *width = image.width;
    *height = image.height;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char b : image.pixels) h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

std::string Repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

std::string FileName(std::string shot) {
    for (char& c : shot)
        if (c == ' ') c = '-';
    return shot + ".png";
}

struct Shot {
    const char* name;
    int width, height;
    uint64_t sum;
};

struct ScreenRun {
    const char* name;
    bool testFace;
    const char* screen;
    std::vector<Shot> shots;
};

// Runs the reader with `script` (each "screenshot NAME" naming a file in its home)
// and compares every shot with the recorded one.
void CheckRun(const ScreenRun& r, const std::string& script, std::string* fresh) {
    SCOPED_TRACE(r.name);
    Home home = MakeHome(std::string("golden-") + r.name);
    std::string settings = std::string("[HKEY_CURRENT_USER\\") + kSettingsKey + "]\n\"Bookmarks\"=hex:27,00,00,00\n";
    if (r.testFace) settings += "\"FontName\"=\"Velmora Test\"\n";
    PresetRegistry(home, settings);
    std::string body;
    for (size_t at = 0; at < script.size();) {
        size_t end = script.find('\n', at);
        std::string line = script.substr(at, end - at);
        if (line.rfind("screenshot ", 0) == 0) line = "screenshot " + home.Path(FileName(line.substr(11)));
        body += line + "\n";
        at = end + 1;
    }
    RunResult run = Velmora({"--headless", "--script", home.Write("script.txt", body), "--screen", r.screen}, home.env);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Shot& s : r.shots) {
        int w = 0, h = 0;
        uint64_t sum = PngPixelSum(home.Path(FileName(s.name)), &w, &h);
        char line[128];
        std::snprintf(line, sizeof line, "    %s / %s: 0x%016" PRIx64 "\n", r.name, s.name, sum);
        *fresh += line;
        EXPECT_EQ(w, s.width) << s.name;
        EXPECT_EQ(h, s.height) << s.name;
        EXPECT_EQ(sum, s.sum) << s.name;
    }
}

TEST(GoldenScreens, ReaderScreensAreDrawnAsRecorded) {
    const GoMenu& m = FindGoMenu();
    ASSERT_TRUE(m.found) << "the Go menu's positions could not be found";
    // Lesson 1, a page on, then lesson 39 (bookmarked) with the menus and the
    // question over it; lesson 131 is one step back from lesson 1.
    std::string tour = "screenshot lesson 1\nkey NEXT\nscreenshot page 2\n" + Repeat("key RIGHT\n", 38) +
                       "screenshot lesson 39\n";
    std::string large = tour + Tap(m.goX, m.goY) + "screenshot go menu\nkey ESCAPE\n" + Tap(20, m.goY) +
                        "screenshot file menu\nkey ESCAPE\n" + Tap(m.goX, m.goY) + Tap(m.bookmarkX, m.bookmarkY) +
                        "screenshot question\n" + Tap(m.noX, m.noY) +
                        "key HOME\nscreenshot before resize\nresize 1 1\nscreenshot one pixel\n"
                        "resize 480 640\nscreenshot resized back\nresize 240 320\nscreenshot small\n";
    std::string small = tour + "key LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nscreenshot lesson 35\nkey END\n"
                        "screenshot lesson 35 end\n";

    const ScreenRun runs[] = {
        {"default face 480", false, "480x640",
         {{"lesson 1", 480, 640, 0x7f19f781b88c5332},
          {"page 2", 480, 640, 0x4c978d32c170044b},
          {"lesson 39", 480, 640, 0x38a4fe206585e1ae},
          {"go menu", 480, 640, 0x34e7e1603b84b685},
          {"file menu", 480, 640, 0x130b29854ceb9919},
          {"question", 480, 640, 0x8c92e4b91b36541f},
          {"before resize", 480, 640, 0x38a4fe206585e1ae},
          {"one pixel", 1, 1, 0x64514218baeb12c7},
          {"resized back", 480, 640, 0x38a4fe206585e1ae},
          {"small", 240, 320, 0x94451ea32aa37d46}}},
        {"test face 480", true, "480x640",
         {{"lesson 1", 480, 640, 0xa3a33f74c75734da},
          {"page 2", 480, 640, 0x6b3d25c2723cfcb9},
          {"lesson 39", 480, 640, 0x24fa4f1f4f268397},
          {"go menu", 480, 640, 0xd5f97aeefc69dc8f},
          {"file menu", 480, 640, 0xcbe07be09967114a},
          {"question", 480, 640, 0xbd4521d74061a077},
          {"before resize", 480, 640, 0x24fa4f1f4f268397},
          {"one pixel", 1, 1, 0x64514218baeb12c7},
          {"resized back", 480, 640, 0x24fa4f1f4f268397},
          {"small", 240, 320, 0x353764e7d9dcb72f}}},
        {"default face 240", false, "240x320",
         {{"lesson 1", 240, 320, 0xbdab8fc34160a7e4},
          {"page 2", 240, 320, 0xb7a7788f47267a7b},
          {"lesson 39", 240, 320, 0x94451ea32aa37d46},
          {"lesson 35", 240, 320, 0xbfbe3ee852704ae6},
          {"lesson 35 end", 240, 320, 0x8ba1def363f94f55}}},
        {"test face 240", true, "240x320",
         {{"lesson 1", 240, 320, 0x64d2e34b0ad8bdab},
          {"page 2", 240, 320, 0xc52fa3a92eaecfed},
          {"lesson 39", 240, 320, 0x353764e7d9dcb72f},
          {"lesson 35", 240, 320, 0x55b249b86eac5b64},
          {"lesson 35 end", 240, 320, 0x3bc38e83045bb258}}},
    };
    std::string fresh;
    for (const ScreenRun& r : runs) CheckRun(r, std::string(r.screen) == "480x640" ? large : small, &fresh);
    if (HasFailure()) ADD_FAILURE() << "checksums now:\n" << fresh;
}

}  // namespace
