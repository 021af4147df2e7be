// The Choose Font dialog of the running reader: opened from the toolbar, a face and a
// size chosen by taps, OK, the lesson shown in the new font, and the font kept in
// registry.reg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/png_read.h"

namespace {

// Pixels that differ between two screenshots inside a rectangle; -1 when either
// cannot be read or they differ in size.
int ChangedPixels(const std::string& a, const std::string& b, int x0, int y0, int w, int h) {
    RgbImage p, q;
    ReadPngRgb(a, &p);
    ReadPngRgb(b, &q);
    if (p.pixels.empty() || p.width != q.width || p.height != q.height) return -1;
    int changed = 0;
    for (int y = y0; y < y0 + h && y < p.height; ++y)
        for (int x = x0; x < x0 + w && x < p.width; ++x) {
            size_t at = ((size_t)y * p.width + x) * 3;
            if (p.pixels[at] != q.pixels[at] || p.pixels[at + 1] != q.pixels[at + 1] ||
                p.pixels[at + 2] != q.pixels[at + 2])
                ++changed;
        }
    return changed;
}

// The entries of the list box with that id, in order, and the selected one ("" when none).
std::vector<std::string> Entries(const std::vector<DumpLine>& lines, int id, std::string* selected) {
    std::vector<std::string> entries;
    if (selected) selected->clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != "LISTBOX" || lines[i].id != id) continue;
        for (size_t j = i + 1; j < lines.size() && lines[j].depth > lines[i].depth; ++j) {
            if (lines[j].kind != "item") continue;
            entries.push_back(lines[j].text);
            if (selected && lines[j].Has("selected")) *selected = lines[j].text;
        }
        break;
    }
    return entries;
}

// The maximum of the main window's scroll bar: it grows with the rows of the lesson.
int ScrollMax(const std::vector<DumpLine>& lines) {
    bool inMain = false;
    for (const DumpLine& d : lines) {
        if (d.depth == 0) inMain = d.kind == "Almarest-Velmora";
        size_t at = d.rest.find("max=");
        if (inMain && d.kind == "scrollbar" && at != std::string::npos) return std::atoi(d.rest.c_str() + at + 4);
    }
    return -1;
}

RunResult RunScript(const Home& home, const std::string& name, const std::string& script) {
    Child reader;
    if (!Start(&reader, {"--headless", "--script", home.Write(name + ".txt", script)}, home.env,
               home.Path(name + "-err.txt")))
        return RunResult{};
    return reader.Wait();
}

// Where to tap for the dialog, found by runs of the program in a home of its own: the
// toolbar's Choose Font button, the two lists and their row height, the caption's OK.
struct FontDialogPlaces {
    int buttonX = 0, buttonY = 0;
    DumpLine faces, sizes, ok;
    int rowTop = 0;  // from a list's top to its first row
    int rowHeight = 0;
    std::vector<std::string> faceEntries, sizeEntries;
    bool found = false;
    std::string why;
    std::string TapRow(const DumpLine& list, int row) const {
        return Tap(list.x + 20, list.y + rowTop + row * rowHeight + rowHeight / 2);
    }
};

const FontDialogPlaces& FindFontDialog() {
    static FontDialogPlaces places;
    static bool tried = false;
    if (tried) return places;
    tried = true;
    auto fail = [](const char* why) -> const FontDialogPlaces& {
        places.why = why;
        return places;
    };
    Home home = MakeHome("find-font-dialog");
    std::string bar = home.Path("bar.dump"), dialog = home.Path("dialog.dump");
    if (RunScript(home, "bar", "dump " + bar + "\n").status != 0) return fail("the first run failed");
    std::vector<DumpLine> lines = ParseDump(ReadFile(bar));
    const DumpLine* button = FindLine(lines, "button", 40006);
    if (!button) return fail("no Choose Font button");
    places.buttonX = button->CentreX();
    places.buttonY = button->CentreY();
    std::string open = Tap(places.buttonX, places.buttonY);
    if (RunScript(home, "dialog", open + "dump " + dialog + "\n").status != 0)
        return fail("the second run failed");
    lines = ParseDump(ReadFile(dialog));
    const DumpLine* faces = FindLine(lines, "LISTBOX", 1001);
    const DumpLine* sizes = FindLine(lines, "LISTBOX", 1006);
    const DumpLine* ok = FindLine(lines, "button", 1);
    if (!faces || !sizes || !ok) return fail("the dialog's lists or OK are missing");
    places.faces = *faces;
    places.sizes = *sizes;
    places.ok = *ok;
    places.faceEntries = Entries(lines, 1001, nullptr);
    places.sizeEntries = Entries(lines, 1006, nullptr);
    // The row height: tap down the size list a pixel at a time and see where the
    // selection moves from its first entry to its second.
    std::string script = open;
    const int reach = 40;
    for (int dy = 0; dy < reach; ++dy)
        script += Tap(sizes->x + 20, sizes->y + dy) + "dump " + home.Path("row" + std::to_string(dy) + ".dump") + "\n";
    if (RunScript(home, "rows", script).status != 0) return fail("the third run failed");
    int first = -1, second = -1;
    for (int dy = 0; dy < reach && second < 0; ++dy) {
        std::string selected;
        Entries(ParseDump(ReadFile(home.Path("row" + std::to_string(dy) + ".dump"))), 1006, &selected);
        if (first < 0 && selected == places.sizeEntries[0]) first = dy;
        if (selected == places.sizeEntries[1]) second = dy;
    }
    if (first < 0 || second <= first) return fail("the rows of the size list were not found");
    places.rowTop = first;
    places.rowHeight = second - first;
    places.found = true;
    return places;
}

int IndexOf(const std::vector<std::string>& entries, const std::string& text) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return (int)i;
    return -1;
}

TEST(FontE2E, AFaceAndSizeTappedInTheDialogShowTheLessonInThemAndAreSaved) {
    const FontDialogPlaces& p = FindFontDialog();
    ASSERT_TRUE(p.found) << p.why;
    int serif = IndexOf(p.faceEntries, "DejaVu Serif"), size28 = IndexOf(p.sizeEntries, "28");
    ASSERT_GE(serif, 0) << "DejaVu Serif is not offered";
    ASSERT_GE(size28, 0);

    Home home = MakeHome("font-chosen");
    std::string before = home.Path("before"), chosen = home.Path("chosen"), after = home.Path("after"),
                again = home.Path("again");
    std::string open = Tap(p.buttonX, p.buttonY);
    std::string script = "screenshot " + before + ".png\ndump " + before + ".dump\n" + open +
                         p.TapRow(p.faces, serif) + p.TapRow(p.sizes, size28) + "dump " + chosen + ".dump\n" +
                         Tap(p.ok.CentreX(), p.ok.CentreY()) + "screenshot " + after + ".png\ndump " + after +
                         ".dump\n" + open + "dump " + again + ".dump\nkey ESCAPE\n";
    RunResult run = RunScript(home, "choose", script);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<DumpLine> picked = ParseDump(ReadFile(chosen + ".dump"));
    std::string face, size;
    Entries(picked, 1001, &face);
    Entries(picked, 1006, &size);
    EXPECT_EQ(face, "DejaVu Serif") << ReadFile(chosen + ".dump");
    EXPECT_EQ(size, "28");

    // After OK the dialog is gone and the lesson is laid out again: the larger font
    // makes more rows to scroll through, and the text looks different.
    std::vector<DumpLine> shown = ParseDump(ReadFile(after + ".dump"));
    EXPECT_EQ(FindText(shown, "Dialog", "Choose Font"), nullptr) << ReadFile(after + ".dump");
    const DumpLine* main = FindLine(shown, "Almarest-Velmora");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->Has("disabled"));
    EXPECT_GT(ScrollMax(shown), ScrollMax(ParseDump(ReadFile(before + ".dump"))));
    EXPECT_GT(ChangedPixels(before + ".png", after + ".png", main->x, main->y, main->w - 20, main->h - 40), 1000);

    // Opened again, the dialog starts from the new choice.
    std::vector<DumpLine> reopened = ParseDump(ReadFile(again + ".dump"));
    Entries(reopened, 1001, &face);
    Entries(reopened, 1006, &size);
    EXPECT_EQ(face, "DejaVu Serif");
    EXPECT_EQ(size, "28");

    auto values = Settings(home);
    EXPECT_EQ(values["fontname"].text, "DejaVu Serif") << ReadFile(home.Registry());
    EXPECT_EQ(values["fontsize"].kind, "dword");
    EXPECT_EQ(values["fontsize"].dword, 28u);
}

}  // namespace
