// The shipped library, checked on what the packer makes of it: every element lesson
// names its element and gives the right symbol and atomic number, the introduction
// opens with its subtitle, the index has the shape the outline relies on and reaches
// every lesson, and every lesson lays out in a narrow and a wide view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content_resource.h"
#include "content/index_records.h"
#include "content/lesson_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/resource.h"
#include "tests/support/child_process.h"
#include "view/text_view.h"

namespace {

constexpr int kLessons = 131;
constexpr int kFirstElementLesson = 14;

struct Element {
    const char* name;
    const char* symbol;
};

// Atomic number z is kElements[z - 1]; lesson z + 13 is its lesson.
const Element kElements[118] = {
    {"Hydrogen", "H"},       {"Helium", "He"},        {"Lithium", "Li"},        {"Beryllium", "Be"},
    {"Boron", "B"},          {"Carbon", "C"},         {"Nitrogen", "N"},        {"Oxygen", "O"},
    {"Fluorine", "F"},       {"Neon", "Ne"},          {"Sodium", "Na"},         {"Magnesium", "Mg"},
    {"Aluminium", "Al"},     {"Silicon", "Si"},       {"Phosphorus", "P"},      {"Sulfur", "S"},
    {"Chlorine", "Cl"},      {"Argon", "Ar"},         {"Potassium", "K"},       {"Calcium", "Ca"},
    {"Scandium", "Sc"},      {"Titanium", "Ti"},      {"Vanadium", "V"},        {"Chromium", "Cr"},
    {"Manganese", "Mn"},     {"Iron", "Fe"},          {"Cobalt", "Co"},         {"Nickel", "Ni"},
    {"Copper", "Cu"},        {"Zinc", "Zn"},          {"Gallium", "Ga"},        {"Germanium", "Ge"},
    {"Arsenic", "As"},       {"Selenium", "Se"},      {"Bromine", "Br"},        {"Krypton", "Kr"},
    {"Rubidium", "Rb"},      {"Strontium", "Sr"},     {"Yttrium", "Y"},         {"Zirconium", "Zr"},
    {"Niobium", "Nb"},       {"Molybdenum", "Mo"},    {"Technetium", "Tc"},     {"Ruthenium", "Ru"},
    {"Rhodium", "Rh"},       {"Palladium", "Pd"},     {"Silver", "Ag"},         {"Cadmium", "Cd"},
    {"Indium", "In"},        {"Tin", "Sn"},           {"Antimony", "Sb"},       {"Tellurium", "Te"},
    {"Iodine", "I"},         {"Xenon", "Xe"},         {"Caesium", "Cs"},        {"Barium", "Ba"},
    {"Lanthanum", "La"},     {"Cerium", "Ce"},        {"Praseodymium", "Pr"},   {"Neodymium", "Nd"},
    {"Promethium", "Pm"},    {"Samarium", "Sm"},      {"Europium", "Eu"},       {"Gadolinium", "Gd"},
    {"Terbium", "Tb"},       {"Dysprosium", "Dy"},    {"Holmium", "Ho"},        {"Erbium", "Er"},
    {"Thulium", "Tm"},       {"Ytterbium", "Yb"},     {"Lutetium", "Lu"},       {"Hafnium", "Hf"},
    {"Tantalum", "Ta"},      {"Tungsten", "W"},       {"Rhenium", "Re"},        {"Osmium", "Os"},
    {"Iridium", "Ir"},       {"Platinum", "Pt"},      {"Gold", "Au"},           {"Mercury", "Hg"},
    {"Thallium", "Tl"},      {"Lead", "Pb"},          {"Bismuth", "Bi"},        {"Polonium", "Po"},
    {"Astatine", "At"},      {"Radon", "Rn"},         {"Francium", "Fr"},       {"Radium", "Ra"},
    {"Actinium", "Ac"},      {"Thorium", "Th"},       {"Protactinium", "Pa"},   {"Uranium", "U"},
    {"Neptunium", "Np"},     {"Plutonium", "Pu"},     {"Americium", "Am"},      {"Curium", "Cm"},
    {"Berkelium", "Bk"},     {"Californium", "Cf"},   {"Einsteinium", "Es"},    {"Fermium", "Fm"},
    {"Mendelevium", "Md"},   {"Nobelium", "No"},      {"Lawrencium", "Lr"},     {"Rutherfordium", "Rf"},
    {"Dubnium", "Db"},       {"Seaborgium", "Sg"},    {"Bohrium", "Bh"},        {"Hassium", "Hs"},
    {"Meitnerium", "Mt"},    {"Darmstadtium", "Ds"},  {"Roentgenium", "Rg"},    {"Copernicium", "Cn"},
    {"Nihonium", "Nh"},      {"Flerovium", "Fl"},     {"Moscovium", "Mc"},      {"Livermorium", "Lv"},
    {"Tennessine", "Ts"},    {"Oganesson", "Og"},
};

// The bullet the packer puts before a bulleted item's text.
const char kBullet[] = "\x95 ";

// The packed library, installed as the module's resources for the whole program.
std::vector<unsigned char> g_pack;
std::vector<ResourceEntry> g_table;

// Runs the real packer over library/ into a temporary folder; the pack's bytes, or an
// empty vector with the reason in *why.
std::vector<unsigned char> PackLibrary(std::string* why) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/velmora-library-test-XXXXXX";
    if (!mkdtemp(dir)) {
        *why = "mkdtemp failed";
        return {};
    }
    std::string pack = std::string(dir) + "/library.pack";
    std::string log = std::string(dir) + "/pack.log";
    std::string src = std::string(VELMORA_SOURCE_DIR) + "/library";
    // The packer's stdout goes to the log file with stderr merged into it, so one file holds the
    // whole failure message; the exit status is kept for the check below.
    int status = RunProcess({VELMORA_PACK_EXE, "--lessons", std::to_string(kLessons), src, pack},
                            {.stdoutPath = log, .stderrToStdout = true});

    std::vector<unsigned char> bytes;
    // The pack is read even when the packer failed, because the status is only judged after both
    // files are read.
    if (FILE* f = std::fopen(pack.c_str(), "rb")) {
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    std::string message;
    if (FILE* f = std::fopen(log.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) message.append(buf, n);
        std::fclose(f);
    }
    // A nonzero exit empties the bytes, and an empty vector is what tells the caller that packing
    // failed.
    if (status != 0) {
        *why = "velmora-pack failed: " + message;
        bytes.clear();
    }
    // Both files go before rmdir, which removes only an empty directory.
    std::remove(pack.c_str());
    std::remove(log.c_str());
    rmdir(dir);
    return bytes;
}

class Library : public ::testing::Test {
protected:
    // This runs once for the whole suite. When packing fails it prints the reason and returns with
    // g_table empty, so SetUp then fails every test with "the library did not pack".
    static void SetUpTestSuite() {
        std::string why;
        g_pack = PackLibrary(&why);
        if (g_pack.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return;
        }
        // The table gets room for 16 more entries than there are lessons, and is then cut to the
        // count the parser reports; a negative count leaves it empty.
        g_table.resize(kLessons + 16);
        int count = ResourceParsePack(g_pack.data(), g_pack.size(), g_table.data(), g_table.size());
        g_table.resize(count < 0 ? 0 : (size_t)count);
        // Installing the table is what lets LoadContentResource find lessons and the index for the
        // rest of the program.
        ResourceInstallTable(g_table.data(), g_table.size());
    }
    static void TearDownTestSuite() {
        // The table is uninstalled before the vectors it was parsed from are cleared.
        ResourceInstallTable(nullptr, 0);
        g_table.clear();
        g_pack.clear();
    }
    // A good pack yields exactly one entry more than the 131 lessons.
    void SetUp() override { ASSERT_EQ(g_table.size(), (size_t)kLessons + 1) << "the library did not pack"; }
};

// A decoded lesson or index, freed on scope exit.
struct Loaded {
    BYTE* bytes = nullptr;
    // The load status is discarded; a failed load leaves bytes null, which each test asserts
    // against.
    explicit Loaded(int n) {
        int status = 0;
        bytes = LoadContentResource(n, &status);
    }
    // The destructor frees the buffer with LocalFree, and copying is deleted so that no two
    // objects ever free the same buffer.
    ~Loaded() {
        if (bytes) LocalFree(bytes);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

// This collects every paragraph record of a lesson in order by following NextParagraphRecord until
// it returns null.
std::vector<const BYTE*> Records(const BYTE* lesson) {
    std::vector<const BYTE*> out;
    for (const BYTE* r = FirstParagraphRecord(lesson, nullptr); r; r = NextParagraphRecord(r, nullptr))
        out.push_back(r);
    return out;
}

TEST_F(Library, ElementLessonsNameTheirElementWithItsSymbolAndNumber) {
    for (int z = 1; z <= 118; ++z) {
        // Atomic number z maps to lesson z + 13. Hydrogen (z = 1) is lesson 14 and Oganesson (z =
        // 118) is lesson 131, the last one.
        const int n = z + kFirstElementLesson - 1;
        const Element& e = kElements[z - 1];
        SCOPED_TRACE("lesson " + std::to_string(n) + " " + e.name);
        Loaded lesson(n);
        ASSERT_NE(lesson.bytes, nullptr);
        std::vector<const BYTE*> records = Records(lesson.bytes);
        ASSERT_GE(records.size(), 2u);
        // The first record must be a title holding the element's name, and the second must be the
        // record LessonSubtitleRecord reports.
        EXPECT_EQ(ParagraphStyle(records[0]), kStyleTitle);
        EXPECT_STREQ(ParagraphText(records[0]), e.name);
        EXPECT_EQ(LessonSubtitleRecord(lesson.bytes, nullptr), records[1]) << "no subtitle after the title";

        const std::string symbol = std::string(kBullet) + "Symbol: " + e.symbol;
        const std::string number = std::string(kBullet) + "Atomic number: " + std::to_string(z);
        int symbols = 0, numbers = 0;
        for (const BYTE* r : records) {
            std::string text = ParagraphText(r);
            // An item counts as a fact only when its label level is 1 and its text starts with the
            // bullet; rfind at position 0 is a prefix test. A "Symbol:" line without the bullet is
            // ignored.
            bool bullet = LabelLevel(ParagraphParam(r)) == 1 && text.rfind(kBullet, 0) == 0;
            // For Carbon (z = 6) the expected items are the bullet followed by "Symbol: C" and the
            // bullet followed by "Atomic number: 6".
            if (text.find("Symbol:") != std::string::npos && bullet) {
                ++symbols;
                EXPECT_EQ(text, symbol);
            }
            if (text.find("Atomic number:") != std::string::npos && bullet) {
                ++numbers;
                EXPECT_EQ(text, number);
            }
        }
        // Each fact must appear exactly once, so a duplicated bulleted item also fails here.
        EXPECT_EQ(symbols, 1) << "the facts list needs one \"Symbol:\" item";
        EXPECT_EQ(numbers, 1) << "the facts list needs one \"Atomic number:\" item";
    }
}

TEST_F(Library, IntroductionLessonsOpenWithTheirSubtitle) {
    // Lessons 1 to 13, the ones before the element lessons, are the introduction.
    for (int n = 1; n < kFirstElementLesson; ++n) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        Loaded lesson(n);
        ASSERT_NE(lesson.bytes, nullptr);
        const BYTE* first = FirstParagraphRecord(lesson.bytes, nullptr);
        ASSERT_NE(first, nullptr);
        // Here the subtitle is the very first record, with no title before it, and its text must
        // not be empty.
        EXPECT_EQ(ParagraphStyle(first), kStyleSubtitle);
        EXPECT_NE(ParagraphText(first)[0], '\0');
        EXPECT_EQ(LessonSubtitleRecord(lesson.bytes, nullptr), first);
    }
}

bool PlainTitle(const std::string& t) {
    // A title must be 5 to 76 characters long, must not begin or end with a space, and may contain
    // only printable ASCII from 0x20 to 0x7E with no double spaces. "Noble gases" passes and
    // "Noble  gases" fails.
    if (t.size() < 5 || t.size() > 76 || t.front() == ' ' || t.back() == ' ') return false;
    for (size_t i = 0; i < t.size(); ++i) {
        unsigned char c = (unsigned char)t[i];
        if (c < 0x20 || c > 0x7E) return false;
        // At the last index t[i + 1] reads the string's terminator, and the last character can't
        // be a space anyway.
        if (c == ' ' && t[i + 1] == ' ') return false;
    }
    return true;
}

TEST_F(Library, IndexHasTheOutlineShapeAndReachesEveryLesson) {
    Loaded index(kIndexLessonNumber);
    ASSERT_NE(index.bytes, nullptr);

    std::set<int> sectionIds;
    std::map<int, int> listed;  // lesson -> times listed
    int levelCount[5] = {};
    // previousKey starts at -1 so the first record never matches it as a repeated key, and
    // previousLevel starts at 0 so any first level counts as going deeper.
    int previousKey = -1, previousLevel = 0;
    size_t records = 0;
    for (const BYTE* r = FirstIndexRecord(index.bytes, nullptr); r; r = NextIndexRecord(r, nullptr), ++records) {
        const WORD key = IndexRecordKey(r);
        const int level = IndexRecordLevel(r);
        // The low bits masked by kIndexKeyNumberMask give a lesson number or a section id,
        // depending on which flag bit the key carries.
        const int number = key & kIndexKeyNumberMask;
        const std::string title = IndexRecordTitle(r);
        SCOPED_TRACE("record " + std::to_string(records) + " \"" + title + "\"");

        ASSERT_TRUE(level >= 1 && level <= 4) << level;
        ++levelCount[level];
        // A level deeper than the one before would hang the entry under no section.
        if (level > 1) {
            // The outline may go down only one level at a time. Going from level 1 to level 3
            // fails here.
            EXPECT_LE(level, previousLevel + 1);
        }
        // Whenever a record is deeper than the one before it, that earlier record must be a
        // section; the first record is exempt because it has no predecessor.
        if (level > previousLevel && records > 0) {
            EXPECT_NE(previousKey & kIndexKeySection, 0) << "child of a lesson";
        }
        EXPECT_EQ(IndexRecordStyle(r), level == 1 ? 0x8C : 0x01);
        EXPECT_TRUE(PlainTitle(title));
        // Each key must differ from the key just before it.
        EXPECT_NE(key, previousKey) << "the outline would take two adjacent equal keys for one entry";

        const bool section = key & kIndexKeySection, lesson = key & kIndexKeyLesson;
        // Each key must carry exactly one of the section and lesson flags.
        ASSERT_NE(section, lesson) << std::hex << key;
        if (section) {
            EXPECT_TRUE(sectionIds.insert(number).second) << "section id " << number << " used twice";
            // Section ids must be unique and must lie outside 1 to 131, so that they can never be
            // taken for a lesson number.
            EXPECT_FALSE(number >= 1 && number <= kLessons) << "section id " << number << " is a lesson number";
        } else {
            ASSERT_TRUE(number >= 1 && number <= kLessons) << number;
            ++listed[number];
        }
        previousKey = key;
        previousLevel = level;
    }
    // The index must have exactly eleven level-1 records and at least one record at each of levels
    // 2, 3 and 4.
    EXPECT_EQ(levelCount[1], 11);
    for (int level = 2; level <= 4; ++level) EXPECT_GT(levelCount[level], 0) << "no records at level " << level;
    // The last record must be a lesson, because a section at the end would have no entries under
    // it.
    EXPECT_EQ(previousKey & kIndexKeySection, 0) << "the index ends with an empty section";

    // listed.count is 1 when a lesson appears at least once, so this check needs every lesson to
    // be reachable from the index.
    for (int n = 1; n <= kLessons; ++n) EXPECT_EQ(listed.count(n), 1u) << "lesson " << n << " is not in the index";
    int twice = 0;
    for (auto& [n, times] : listed) twice += times > 1;
    // At least one lesson must be listed under more than one entry.
    EXPECT_GT(twice, 0) << "no lesson is listed twice";
}

// Every lesson at each width, in the test face and in the default font: the layout
// succeeds, produces rows, keeps every line inside the view, and releases what it took.
TEST_F(Library, EveryLessonLaysOutNarrowAndWide) {
    // A memory DC compatible with the screen gives the views something to measure text against.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    FontSpec fonts[2];
    // Both specs start zeroed. Only fonts[0] gets a face, the test face copied up to its
    // terminator, and a size of 16.
    std::memset(fonts, 0, sizeof fonts);
    for (int i = 0; GDI_TEST_FACE[i]; ++i) fonts[0].face[i] = GDI_TEST_FACE[i];
    fonts[0].size = 16;
    const char* fontNames[2] = {"test face", "default font"};

    // The text primitives keep shared measuring buffers that grow to the longest
    // paragraph during the first pass; after it, every pass must give back all it took.
    long settled = -1;
    // Two fonts times two widths makes four passes, each over all 131 lessons.
    for (int f = 0; f < 2; ++f) {
        for (int width : {240, 480}) {
            RECT rect = {0, 0, width, 320};
            TextView* view = CreateTextView(dc, &rect, &fonts[f], 100);
            ASSERT_NE(view, nullptr);
            for (int n = 1; n <= kLessons; ++n) {
                SCOPED_TRACE(std::string(fontNames[f]) + ", width " + std::to_string(width) + ", lesson " +
                             std::to_string(n));
                int status = 0;
                BYTE* text = LoadContentResource(n, &status);
                ASSERT_NE(text, nullptr) << "status " << status;
                int result = LayoutText(view, text, 1);
                // The buffer is freed here only on failure, before the assertion returns out of
                // the test.
                if (result != kViewOk) LocalFree(text);
                ASSERT_EQ(result, kViewOk);
                EXPECT_GT(view->lineCount, 0);
                // A view must report at least as many display lines as it has line records, and at
                // least one line record.
                EXPECT_GE(view->displayLines, view->lineCount);
                for (int i = 0; i < view->lineCount; ++i) {
                    const LineRecord& line = view->lines[i];
                    // Each line's right edge, x plus width, must stay within the view's width. At
                    // width 240, a line at x 10 may be at most 230 wide.
                    EXPECT_LE(line.x + line.width, width) << "line " << i << " at offset " << line.offset
                                                           << " runs past the right edge";
                }
            }
            // The view is destroyed only after all the lessons for that width and font have been
            // laid out.
            DestroyTextView(view, 1);
            // The heap count after the first pass becomes the baseline, and each later pass must
            // end on exactly that count.
            if (settled < 0) {
                settled = HeapLiveBlocks();
            } else {
                EXPECT_EQ(HeapLiveBlocks(), settled) << fontNames[f] << ", width " << width;
            }
        }
    }
    DeleteDC(dc);
}

}  // namespace
