// The Choose Section outline of the running reader: opened from the toolbar on the
// current lesson's path, a tap on a lesson, the bookmarks first, and an exit with the
// dialog open. Rows are found by their text in the dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

// Where the toolbar's Choose Article button (command 119) is, found once.
const DumpLine& ChooseArticleButton() {
    static DumpLine button;
    static bool tried = false;
    if (tried) return button;
    tried = true;
    Home home = MakeHome("find-choose-article");
    std::string bar = home.Path("bar.txt");
    Child run;
    if (!Start(&run, {"--headless", "--script", home.Write("s.txt", "dump " + bar + "\n")}, home.env,
               home.Path("err.txt")) ||
        run.Wait().status != 0)
        return button;
    const std::vector<DumpLine> lines = ParseDump(ReadFile(bar));
    if (const DumpLine* b = FindLine(lines, "button", 119)) button = *b;
    return button;
}

std::string OpenOutline() {
    const DumpLine& b = ChooseArticleButton();
    return Tap(b.CentreX(), b.CentreY());
}

std::string SettingsKey(const std::string& values) {
    return std::string("[HKEY_CURRENT_USER\\") + kSettingsKey + "]\n" + values;
}

// The rows of a dump as "TEXT FLAGS", FLAGS being what follows the rectangle.
std::vector<std::string> RowLines(const std::vector<DumpLine>& lines) {
    std::vector<std::string> rows;
    for (const DumpLine& l : lines)
        if (l.kind == "row") rows.push_back(l.text + l.rest);
    return rows;
}

TEST(OutlineE2E, TheToolbarOpensTheOutlineOnTheLessonsPathAndATapShowsALesson) {
    ASSERT_TRUE(ChooseArticleButton().hasRect) << "the Choose Article button could not be found";
    Home home = MakeHome("outline-path");
    // Lesson 19, "Carbon (C)", lies three levels below "Introduction".
    PresetRegistry(home, SettingsKey("\"Lesson\"=dword:00000013\n\"LastPosition\"=dword:00000004\n"));
    std::string opened = home.Path("opened.txt");
    Child first;
    ASSERT_TRUE(Start(&first, {"--headless", "--script", home.Write("s1.txt", OpenOutline() + "dump " + opened + "\n")},
                      home.env, home.Path("err1.txt")));
    RunResult run = first.Wait();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<DumpLine> lines = ParseDump(ReadFile(opened));
    const DumpLine* dialog = FindLine(lines, "Dialog");
    ASSERT_NE(dialog, nullptr) << ReadFile(opened);
    EXPECT_EQ(dialog->text, "Choose Section");
    std::vector<std::string> rows = RowLines(lines);
    ASSERT_GE(rows.size(), 6u) << ReadFile(opened);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6),
              (std::vector<std::string>{
                  "Introduction level=1 section closed",
                  "Themes Across the Table level=2 section closed",
                  "Elements of Life level=3 section closed",
                  "Carbon (C) level=4 lesson closed",
                  "Nitrogen (N) level=4 lesson closed",
                  "Hydrogen and the Alkali Metals level=1 section closed",
              }));
    // Closing the dialog with the reader changed nothing.
    EXPECT_EQ(Settings(home)["lesson"].dword, 19u);
    EXPECT_EQ(Settings(home)["lastposition"].dword, 4u);

    // A tap on "Nitrogen (N)", lesson 20, shows it from its top.
    const DumpLine* nitrogen = FindText(lines, "row", "Nitrogen (N)");
    ASSERT_NE(nitrogen, nullptr);
    std::string shown = home.Path("shown.txt");
    std::string script = OpenOutline() + Tap(nitrogen->CentreX(), nitrogen->CentreY()) + "dump " + shown + "\n";
    Child second;
    ASSERT_TRUE(Start(&second, {"--headless", "--script", home.Write("s2.txt", script)}, home.env, home.Path("err2.txt")));
    run = second.Wait();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<DumpLine> after = ParseDump(ReadFile(shown));
    EXPECT_EQ(FindLine(after, "Dialog"), nullptr) << ReadFile(shown);
    const DumpLine* bar = FindLine(after, "scrollbar");
    ASSERT_NE(bar, nullptr) << ReadFile(shown);
    EXPECT_NE(bar->rest.find("pos=0"), std::string::npos) << bar->rest;
    EXPECT_EQ(Settings(home)["lesson"].dword, 20u);
    EXPECT_EQ(Settings(home)["lastposition"].dword, 0u);
}

TEST(OutlineE2E, BookmarksComeFirstAndAnExitWithTheOutlineOpenSavesTheSettings) {
    ASSERT_TRUE(ChooseArticleButton().hasRect) << "the Choose Article button could not be found";
    Home home = MakeHome("outline-bookmarks");
    PresetRegistry(home, SettingsKey("\"Lesson\"=dword:00000003\n\"Bookmarks\"=hex:07,00,03,00,00,00\n"));
    std::string opened = home.Path("opened.txt");
    // A page down moves the position; the script's end closes the reader with the
    // dialog still open.
    std::string script = "key NEXT\n" + OpenOutline() + "dump " + opened + "\n";
    Child reader;
    ASSERT_TRUE(Start(&reader, {"--headless", "--script", home.Write("s.txt", script)}, home.env, home.Path("err.txt")));
    RunResult run = reader.Wait();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<DumpLine> lines = ParseDump(ReadFile(opened));
    ASSERT_NE(FindLine(lines, "Dialog"), nullptr) << ReadFile(opened);
    std::vector<std::string> rows = RowLines(lines);
    ASSERT_GE(rows.size(), 4u) << ReadFile(opened);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{
                  "Bookmarks level=1 section open",
                  "Isotopes level=2 lesson closed",
                  "Atoms: Protons, Neutrons and Electrons level=2 lesson closed",
                  "Introduction level=1 section closed",
              }));
    auto values = Settings(home);
    EXPECT_EQ(values["lesson"].dword, 3u);
    EXPECT_GT(values["lastposition"].dword, 0u) << ReadFile(home.Registry());
    EXPECT_EQ(values["bookmarks"].bytes, (std::vector<uint8_t>{7, 0, 3, 0, 0, 0}));
}

}  // namespace
