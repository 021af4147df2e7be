/*
 * Builds the library the search tests read and opens the reader on it. Open packs one lesson
 * resource for each number from 1 to 131 that is not marked missing, using the test's records or a
 * two-record filler, adds the UI resources and installs the whole table. SetSearch, SearchAgain
 * and FirstRecordText then work on the global app state and the window Open started. TearDown
 * uninstalls the table, because it points into this fixture's containers_.
 */
#include "search_fixture.h"
#include "lesson_pack_fixture.h"

#include <cstring>
#include <deque>

#include "app/command_ids.h"
#include "platform/window/message.h"
#include "resources/ui_resources.h"
#include "view/text_view.h"

namespace {

// Each record becomes a style byte, a param byte, its text and a NUL, and three zero bytes end the
// lesson. For example, {s, p, "ab"} alone gives s p 'a' 'b' 0 0 0 0.
std::vector<uint8_t> LessonBytes(const std::vector<Rec>& records) {
    std::vector<uint8_t> bytes;
    for (const Rec& r : records) {
        bytes.push_back((uint8_t)r.style);
        bytes.push_back((uint8_t)r.param);
        bytes.insert(bytes.end(), r.text, r.text + std::strlen(r.text));
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}

}  // namespace

void SearchTest::TearDown() {
    FrameWindowTest::TearDown();
    // Uninstalls the table after the base teardown, so no later test is left with pointers into
    // this fixture's containers_.
    ResourceInstallTable(nullptr, 0);
}

HWND SearchTest::Open(const TestLibrary& library, int lesson, const BootValues& boot) {
    // Both are rebuilt on each Open, so a test can call Open several times without keeping entries
    // from an earlier library.
    containers_.clear();
    table_.clear();
    // Containers first: the table points into them, so they must not move afterwards.
    std::vector<int> ids;
    // Missing lessons get no container, so ids keeps the lesson number of each container and the
    // table below pairs them by index.
    for (int n = 1; n <= 131; ++n) {
        if (library.missing.count(n)) continue;
        std::vector<Rec> filler;
        std::string title = "Filler " + std::to_string(n);
        auto it = library.lessons.find(n);
        // filler and title are declared in the loop body, so the reference still points at live
        // records when they are packed two lines down.
        const std::vector<Rec>& records =
            it != library.lessons.end() ? it->second
                                        : (filler = {{0xC1, 0, title.c_str()}, {0x81, 0, "Nothing to see here."}});
        std::vector<uint8_t> container;
        std::string why;
        EXPECT_TRUE(PackTestLesson(n, LessonBytes(records), &container, &why)) << why;
        // Bytes 8 and 9 are read and written back as a big-endian 16-bit count. A count of 0x0120
        // (288) becomes 388.
        if (library.damaged.count(n)) {
            // Claim more decoded bytes than the block holds: the decoder runs out.
            unsigned u = (unsigned)(container[8] << 8 | container[9]) + 100;
            container[8] = (uint8_t)(u >> 8);
            container[9] = (uint8_t)u;
        }
        containers_.push_back(std::move(container));
        ids.push_back(n);
    }
    // The resource id is 1000 plus the lesson number, so lesson 40 is RCDATA 1040. The data
    // pointers stay valid because containers_ is not touched again until the next Open clears both
    // vectors.
    for (size_t i = 0; i < ids.size(); ++i)
        table_.push_back({RT_RCDATA, (WORD)(1000 + ids[i]), containers_[i].data(), (DWORD)containers_[i].size()});
    const ResourceEntry* ui;
    size_t count;
    UiResources(&ui, &count);
    table_.insert(table_.end(), ui, ui + count);
    ResourceInstallTable(table_.data(), table_.size());

    // These settings are stored before Start, which opens the main window.
    StoreNumber(u"Lesson", (DWORD)lesson);
    StoreString(u"FontName", u"Velmora Test");
    return Start(boot);
}

void SearchTest::SetSearch(const char* text, bool matchCase) {
    // The buffer is zero-filled and at most size - 1 bytes are copied, so the string stays
    // NUL-terminated even when text is longer than the buffer.
    std::memset(g_app.searchString, 0, sizeof g_app.searchString);
    std::strncpy(g_app.searchString, text, sizeof g_app.searchString - 1);
    if (matchCase)
        g_app.flags |= kFlagMatchCase;
    else
        g_app.flags &= ~(uint32_t)kFlagMatchCase;
}

void SearchTest::SearchAgain() { Send(WM_COMMAND, kCmdSearchAgain, 0); }

std::string SearchTest::FirstRecordText() {
    // Returns "" when there is no view, no text, or a text whose first byte is 0, as in a lesson
    // with no records.
    if (!g_app.view || !g_app.view->text || !g_app.view->text[0]) return "";
    // Skips the style and param bytes in front of the first record's text.
    return (const char*)g_app.view->text + 2;
}

// Generated texts go into a static deque, so the returned pointers stay valid across calls and
// across later growth. Texts from extra are used as given and are not copied.
std::vector<Rec> RowsLesson(int rows, const std::map<int, const char*>& extra) {
    // The texts live as long as the test program (a deque never moves its elements).
    static std::deque<std::string> texts;
    std::vector<Rec> records;
    for (int i = 0; i < rows; ++i) {
        auto it = extra.find(i);
        if (it != extra.end()) {
            records.push_back({0x01, 0, it->second});
        } else {
            texts.push_back("row " + std::to_string(i));
            records.push_back({0x01, 0, texts.back().c_str()});
        }
    }
    return records;
}
