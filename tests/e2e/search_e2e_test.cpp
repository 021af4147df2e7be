// Searching in the running reader: the Search dialog from the Go menu and from the
// toolbar, typed on the keyboard or on the soft keyboard, the hit highlighted with the
// banner under it, Enter searching again, and the search string in registry.reg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/png_read.h"

namespace {

// Where the things a search needs are on the default screen, found by runs of the
// program in a home of its own.
struct Places {
    int goX = 0, goY = 0;          // the menu bar's Go button
    int itemX = 0, itemY = 0;      // Search (116) in the Go menu
    int buttonX = 0, buttonY = 0;  // the toolbar's Search button
    int sipX = 0, sipY = 0;        // the input-panel button while the dialog is open
    std::vector<DumpLine> keys;    // the soft keyboard's keys
    bool found = false;
};

RunResult RunScript(const Home& home, const std::string& name, const std::string& script) {
    Child reader;
    if (!Start(&reader, {"--headless", "--script", home.Write(name + ".script", script)}, home.env,
               home.Path(name + ".err")))
        return RunResult{};
    return reader.Wait();
}

const Places& FindPlaces() {
    static Places p;
    static bool tried = false;
    if (tried) return p;
    tried = true;
    Home home = MakeHome("search-places");
    std::string bar = home.Path("bar.txt"), popup = home.Path("popup.txt"), dialog = home.Path("dialog.txt"),
                panel = home.Path("panel.txt");
    if (RunScript(home, "bar", "dump " + bar + "\n").status != 0) return p;
    std::vector<DumpLine> lines = ParseDump(ReadFile(bar));
    const DumpLine* go = FindText(lines, "button", "Go");
    const DumpLine* button = FindLine(lines, "button", 116);
    if (!go || !button) return p;
    p.goX = go->CentreX(), p.goY = go->CentreY();
    p.buttonX = button->CentreX(), p.buttonY = button->CentreY();

    std::string script = Tap(p.goX, p.goY) + "dump " + popup + "\nkey ESCAPE\n" + Tap(p.buttonX, p.buttonY) +
                         "dump " + dialog + "\n";
    if (RunScript(home, "popup", script).status != 0) return p;
    lines = ParseDump(ReadFile(popup));
    const DumpLine* item = FindLine(lines, "item", 116);
    std::vector<DumpLine> dialogLines = ParseDump(ReadFile(dialog));
    const DumpLine* sip = FindLine(dialogLines, "HHSipButton");
    if (!item || !sip) return p;
    p.itemX = item->CentreX(), p.itemY = item->CentreY();
    p.sipX = sip->CentreX(), p.sipY = sip->CentreY();

    if (RunScript(home, "panel", Tap(p.buttonX, p.buttonY) + Tap(p.sipX, p.sipY) + "dump " + panel + "\n").status != 0)
        return p;
    for (const DumpLine& l : ParseDump(ReadFile(panel)))
        if (l.kind == "key") p.keys.push_back(l);
    p.found = !p.keys.empty();
    return p;
}

// Taps on the soft keyboard's keys for `text` (lower-case letters and digits), then Enter.
std::string SoftKeys(const Places& p, const std::string& text) {
    std::string script;
    for (char c : text + "\n") {
        std::string label = c == '\n' ? "Enter" : std::string(1, c);
        for (const DumpLine& k : p.keys)
            if (k.text == label) script += Tap(k.CentreX(), k.CentreY());
    }
    return script;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Is(int x, int y, int r, int g, int b) const {
        const unsigned char* p = &rgb[(y * width + x) * 3];
        return p[0] == r && p[1] == g && p[2] == b;
    }
};

bool ReadShot(const std::string& path, Shot* shot) {
    RgbImage image;
    if (!ReadPngRgb(path, &image)) return false;
    shot->width = image.width;
    shot->height = image.height;
    shot->rgb = std::move(image.pixels);
    return true;
}

// What a search hit shows: yellow behind the match with blue text on it, near the top
// of the view, and the banner's red frame at its foot.
struct HitLook {
    int yellow = 0, blueOnYellow = 0, red = 0;
    int yellowTop = -1;
};
HitLook Look(const Shot& s, const DumpLine& view) {
    HitLook h;
    const int top = view.y, bottom = view.y + view.h;
    for (int y = top; y < bottom; ++y)
        for (int x = view.x; x < view.x + view.w; ++x) {
            if (s.Is(x, y, 255, 255, 0)) {
                ++h.yellow;
                if (h.yellowTop < 0) h.yellowTop = y;
                // Blue glyph pixels sit between yellow ones on the same row.
                for (int dx = 1; dx < 12 && x + dx < s.width; ++dx)
                    if (s.Is(x + dx, y, 0, 0, 255)) {
                        ++h.blueOnYellow;
                        break;
                    }
            }
            if (y >= bottom - 60 && s.Is(x, y, 255, 0, 0)) ++h.red;
        }
    return h;
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(SearchE2E, FromTheGoMenuThenEnterAgainAndF3DoesNothing) {
    const Places& p = FindPlaces();
    ASSERT_TRUE(p.found) << "the search's places on the screen could not be found";
    Home home = MakeHome("search-menu");
    std::string hit = home.Path("hit"), again = home.Path("again"), f3 = home.Path("f3");
    auto look = [](const std::string& base) { return "screenshot " + base + ".png\ndump " + base + ".txt\n"; };
    std::string script = Tap(p.goX, p.goY) + Tap(p.itemX, p.itemY) + "type oxygen\nkey RETURN\n" + look(hit) +
                         "key RETURN\n" + look(again) + "key F3\n" + look(f3);
    RunResult run = RunScript(home, "menu", script);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<DumpLine> hitLines = ParseDump(ReadFile(hit + ".txt")), againLines = ParseDump(ReadFile(again + ".txt"));
    EXPECT_EQ(FindLine(hitLines, "Dialog"), nullptr) << "the dialog closes on a hit";
    const DumpLine* view = FindLine(hitLines, "Almarest-Velmora");
    const DumpLine* bar1 = FindLine(hitLines, "scrollbar");
    const DumpLine* bar2 = FindLine(againLines, "scrollbar");
    ASSERT_TRUE(view && bar1 && bar2);
    EXPECT_NE(bar1->rest, bar2->rest) << "Enter moves to the next occurrence";

    Shot first, second, third;
    ASSERT_TRUE(ReadShot(hit + ".png", &first) && ReadShot(again + ".png", &second) && ReadShot(f3 + ".png", &third));
    for (const Shot* s : {&first, &second}) {
        HitLook h = Look(*s, *view);
        EXPECT_GT(h.yellow, 50);
        EXPECT_GT(h.blueOnYellow, 5);
        EXPECT_LT(h.yellowTop, view->y + 40) << "the match's line is the top line";
        EXPECT_GT(h.red, 100) << "the banner";
    }
    EXPECT_NE(first.rgb, second.rgb);
    EXPECT_EQ(second.rgb, third.rgb) << "F3 is a label only";
    EXPECT_EQ(ReadFile(again + ".txt"), ReadFile(f3 + ".txt"));

    auto values = Settings(home);
    EXPECT_EQ(Bytes(values["searchstring"].bytes), std::string("oxygen", 7)) << ReadFile(home.Registry());
}

TEST(SearchE2E, TypedOnTheSoftKeyboardFromTheToolbar) {
    const Places& p = FindPlaces();
    ASSERT_TRUE(p.found) << "the search's places on the screen could not be found";
    Home home = MakeHome("search-soft-keyboard");
    std::string shot = home.Path("hit.png"), dump = home.Path("hit.txt");
    std::string script = Tap(p.buttonX, p.buttonY) + Tap(p.sipX, p.sipY) + SoftKeys(p, "oxygen") + "screenshot " +
                         shot + "\ndump " + dump + "\n";
    RunResult run = RunScript(home, "soft", script);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<DumpLine> lines = ParseDump(ReadFile(dump));
    EXPECT_EQ(FindLine(lines, "Dialog"), nullptr);
    const DumpLine* panel = FindLine(lines, "HHSipPanel");
    EXPECT_TRUE(!panel || panel->Has("hidden")) << "the soft keyboard goes with the dialog";
    const DumpLine* view = FindLine(lines, "Almarest-Velmora");
    ASSERT_NE(view, nullptr);
    Shot s;
    ASSERT_TRUE(ReadShot(shot, &s));
    HitLook h = Look(s, *view);
    EXPECT_GT(h.yellow, 50);
    EXPECT_GT(h.red, 100);
    EXPECT_EQ(Bytes(Settings(home)["searchstring"].bytes), std::string("oxygen", 7));
}

}  // namespace
