// The Search dialog run from the Search command, with input fed one step at a time
// while its loop waits: what OK and Cancel store, the first search, the input panel
// and the task bar while it is open.
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "platform/backend/backend.h"
#include "platform/controls/controls.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "search/search.h"
#include "search_fixture.h"
#include "tests/platform/scripted_input.h"
#include "view/text_view.h"

namespace {

HWND Dialog() { return FindWindowW(WC_DIALOG, nullptr); }
HWND Edit() { return GetDlgItem(Dialog(), 1013); }

class SearchDialogTest : public SearchTest {
protected:
    void TearDown() override {
        BackendSelect(previous_);
        SearchTest::TearDown();
    }
    // Runs the Search command; `steps` are fed while the dialog waits and must end it.
    void RunDialog(std::deque<std::function<void()>> steps) {
        previous_ = BackendCurrent();
        UseSteps(std::move(steps));
        Send(WM_COMMAND, kCmdSearch, 0);
        EXPECT_TRUE(Steps().empty()) << "the dialog ended before its steps did";
        EXPECT_EQ(Dialog(), nullptr) << "the dialog is still open";
        BackendSelect(previous_);
    }
    // The search string as a setting, stored the way the reader stores it.
    void StoreSearch(const char* text) { Store(u"SearchString", REG_BINARY, text, (DWORD)std::strlen(text) + 1); }
    const Backend* previous_ = nullptr;
};

std::function<void()> Press(int vk) {
    return [vk] {
        InputKey(vk, true);
        InputKey(vk, false);
    };
}
std::function<void()> Type(std::u16string text) {
    return [text] {
        for (char16_t c : text) InputChar(c);
    };
}
// A step that only looks, while the dialog is open.
std::function<void()> Check(std::function<void()> look) { return look; }

std::string SearchString() { return g_app.searchString; }

bool Visible(const char16_t* cls) {
    HWND w = FindWindowW(cls, nullptr);
    return w && IsWindowVisible(w);
}

const std::vector<Rec> kZebra = {{0xC1, 0, "Striped animals"}, {0x81, 0, "A zebra has stripes."}};

}  // namespace

TEST_F(SearchDialogTest, OkWithAnEmptyBoxClosesWithoutASearch) {
    struct Case {
        const char* what;
        const char* stored;  // the stored search string, or null
        std::deque<std::function<void()>> steps;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing stored", nullptr, {Press(VK_RETURN)}});
    // The stored string comes selected: Backspace empties the box.
    cases.push_back({"the stored string deleted", "zebra", {Press(VK_BACK), Press(VK_RETURN)}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLibrary lib;
        lib.lessons[40] = kZebra;
        if (c.stored) StoreSearch(c.stored);
        Open(lib, 10);
        MessageBoxClearLog();
        RunDialog(std::move(c.steps));
        EXPECT_EQ(SearchString(), "");
        EXPECT_EQ(g_app.lesson, 10);
        SearchAgain();
        EXPECT_EQ(g_app.lesson, 10);
        EXPECT_EQ(Boxes(), 0);
        Stop();
    }
}

TEST_F(SearchDialogTest, TypedCharactersBecomeTheBytesTheLessonsUse) {
    TestLibrary lib;
    lib.lessons[60] = {{0xC1, 0, "Dashes"}, {0x81, 0, "pages 10\x96" "20 and \x80" "5"}};
    struct Case {
        std::u16string typed;
        std::string stored;
        int lesson;  // where the search lands; 0: not found
    } cases[] = {
        // The Windows-1252 characters of 0x80..0x9F (en dash, euro sign) find those bytes.
        {u"10\u201320", "10\x96" "20", 60},
        {u"\u20AC" "5", "\x80" "5", 60},
        // Every other unit keeps its low byte; one whose low byte is 0 cannot end the string.
        {u"a\u05D0\u0096\u00E9b", "a\xD0\x96\xE9" "b", 0},
        {u"x\u0100y", "x\x1Ay", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Open(lib, 10);
        MessageBoxClearLog();
        std::deque<std::function<void()>> steps = {Type(c.typed), Press(VK_RETURN)};
        if (!c.lesson) steps.push_back(Press(VK_ESCAPE));
        RunDialog(std::move(steps));
        EXPECT_EQ(SearchString(), c.stored);
        EXPECT_EQ(g_app.lesson, c.lesson ? c.lesson : 10);
        EXPECT_EQ(Boxes(), c.lesson ? 0 : 1);
        Stop();
    }
}

TEST_F(SearchDialogTest, ThirtyThreeCharactersAreKeptWholeAndFound) {
    const char* phrase = "abcdefghijklmnopqrstuvwxyz0123456";
    ASSERT_EQ(std::strlen(phrase), 33u);
    TestLibrary lib;
    lib.lessons[70] = {{0xC1, 0, "Letters"}, {0x81, 0, "the abcdefghijklmnopqrstuvwxyz0123456789 run"}};
    Open(lib, 10);
    // Three more than fit: the box takes 33.
    RunDialog({Type(u"abcdefghijklmnopqrstuvwxyz0123456789"), Press(VK_RETURN)});
    EXPECT_EQ(SearchString(), phrase);
    EXPECT_EQ(g_app.lesson, 70);
    EXPECT_EQ(g_app.view->highlightEnd - g_app.view->highlightStart, 33);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(SearchDialogTest, CancelKeepsWhatTheLastOkStored) {
    struct Case {
        const char* what;
        bool okFirst;
        const char* stored;
        bool matchCase;
    } cases[] = {
        {"Cancel at once", false, "zebra", false},
        {"Cancel after an OK that found nothing", true, "okapi", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLibrary lib;
        lib.lessons[40] = kZebra;
        StoreSearch("zebra");
        Open(lib, 10);
        ASSERT_EQ(SearchString(), "zebra");
        ASSERT_FALSE(g_app.flags & kFlagMatchCase);
        MessageBoxClearLog();
        std::deque<std::function<void()>> steps = {
            // The stored string comes selected, so typing replaces it.
            Type(u"okapi"),
            Press(VK_TAB),
            Press(VK_SPACE),  // Match Case
        };
        if (c.okFirst) {
            steps.push_back(Press(VK_RETURN));
            steps.push_back(Check([] {
                ASSERT_NE(Dialog(), nullptr);
                int count = 0;
                const MessageBoxRecord* box = MessageBoxLog(&count);
                ASSERT_EQ(count, 1);
                EXPECT_EQ(std::u16string(box->text), u"Not Found!");
                EXPECT_EQ(box->owner, Dialog());
                DWORD start = 0, end = 0;
                SendMessageW(Edit(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, 5u);
            }));
        }
        steps.push_back(Press(VK_ESCAPE));
        RunDialog(std::move(steps));
        EXPECT_EQ(SearchString(), c.stored);
        EXPECT_EQ((g_app.flags & kFlagMatchCase) != 0, c.matchCase);
        EXPECT_EQ(g_app.lesson, 10);
        Stop();
    }
}

TEST_F(SearchDialogTest, TheInputPanelButtonAndTheTaskBarWhileItIsOpen) {
    struct Case {
        const char* what;
        int allowSip;
        bool taskBarKnown;
    } cases[] = {
        {"defaults", 1, false},
        {"no input panel", 0, false},
        {"full screen", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(TestLibrary{}, 10);
        g_allowSipInHebrewSearch = c.allowSip;
        HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
        ASSERT_NE(taskBar, nullptr);
        g_taskBarWindow = c.taskBarKnown ? taskBar : nullptr;
        EXPECT_TRUE(IsWindowVisible(taskBar));
        RunDialog({
            Check([&] {
                EXPECT_EQ(Visible(u"HHSipButton"), c.allowSip != 0);
                EXPECT_EQ(IsWindowVisible(taskBar), !c.taskBarKnown);
                // Only an activation, not one by a tap, hides the task bar.
                ShowWindow(taskBar, SW_SHOWNA);
                SendMessageW(Dialog(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
                EXPECT_TRUE(IsWindowVisible(taskBar));
                SendMessageW(Dialog(), WM_ACTIVATE, WA_ACTIVE, 0);
                EXPECT_EQ(IsWindowVisible(taskBar), !c.taskBarKnown);
                SipShowIM(SIPF_ON);
                EXPECT_TRUE(Visible(u"HHSipPanel"));
            }),
            Press(VK_ESCAPE),
        });
        EXPECT_FALSE(Visible(u"HHSipButton"));
        EXPECT_FALSE(Visible(u"HHSipPanel"));
        EXPECT_EQ(ShellSipState(), (DWORD)SIPF_OFF);
        g_taskBarWindow = nullptr;
        ShowWindow(taskBar, SW_SHOWNA);
        Stop();
    }
}
