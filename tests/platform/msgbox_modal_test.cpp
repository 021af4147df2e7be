// The drawn message box, a dialog built at run time: the owner disabled meanwhile,
// keys, taps on its buttons, the orderly close and a WM_QUIT taken inside it.
#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/window/msgbox.h"
#include "platform/shell/shell_internal.h"
#include "shell_test_fixture.h"

namespace {

class ModalBox : public ::testing::Test {
protected:
    HWND owner = nullptr;
    void SetUp() override {
        ShellTestStart();
        MessageBoxClearLog();
        MessageBoxSetHandler(MessageBoxModal);
        owner = MakeOwner();
        Drain();
    }
    void TearDown() override {
        MessageBoxSetHandler(nullptr);
        PlatformShutdown();
    }
};

std::function<void()> Key(int vk) {
    return [vk] { InputKey(vk, true); };
}

TEST_F(ModalBox, KeysAnswer) {
    struct Case {
        UINT type;
        std::vector<std::function<void()>> actions;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNOCANCEL, {Key(VK_RETURN)}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {Key(VK_RETURN)}, IDNO},
        {MB_YESNOCANCEL, {Key(VK_ESCAPE)}, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, {Key(VK_ESCAPE)}, IDOK},
        {MB_OK, {Key(VK_RETURN)}, IDOK},
        {MB_OKCANCEL, {Key(VK_RIGHT), Key(VK_RETURN)}, IDCANCEL},
        // Yes/No has no Cancel: Escape does nothing.
        {MB_YESNO | MB_ICONQUESTION, {Key(VK_ESCAPE), Key(VK_RIGHT), Key(VK_RETURN)}, IDNO},
    };
    for (const Case& c : cases) {
        Owner().onIdle.assign(c.actions.begin(), c.actions.end());
        EXPECT_EQ(MessageBoxW(owner, u"Remove Bookmark?\n\nCancel - Don't ask again", u"Bookmark", c.type), c.expected)
            << c.type;
        EXPECT_TRUE(Owner().onIdle.empty()) << c.type;
    }
    int n = 0;
    const MessageBoxRecord* log = MessageBoxLog(&n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(log[2].result, IDCANCEL);
    EXPECT_EQ(std::u16string(log[2].caption), u"Bookmark");
}

TEST_F(ModalBox, ATapOnAButtonAnswersAndTheOwnerIsDisabledMeanwhile) {
    std::string dump;
    Owner().onIdle.push_back([&dump] {
        dump = DumpWindowTree();
        RECT no{};
        ASSERT_TRUE(DumpRect("BUTTON \"No\"", &no));
        Tap(no);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Remove Bookmark?", u"Bookmark", MB_YESNOCANCEL), IDNO);
    EXPECT_FALSE(Owner().enabledWhileIdle);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(FindWindowW(u"HHMsgBox", nullptr), nullptr);
    // The box is a top-level window above its owner, with its text (as a part and as a
    // static), and its buttons, the first the default.
    EXPECT_NE(dump.find("HHMsgBox \"Bookmark\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text \"Remove Bookmark?\""), std::string::npos);
    EXPECT_NE(dump.find("STATIC \"Remove Bookmark?\""), std::string::npos);
    EXPECT_NE(dump.find("id=6 default focus"), std::string::npos) << dump;
    EXPECT_NE(dump.find("BUTTON \"Cancel\""), std::string::npos);
    EXPECT_LT(dump.find("HHMsgBox"), dump.find("Owner \"Velmora\""));
}

// The text wraps beside the icon; the buttons stand in a row under both, the default
// one first in line for Return; the icon's bitmap goes with the box.
TEST_F(ModalBox, TheTextWrapsBesideTheIconAboveTheButtons) {
    RECT icon{}, text{}, yes{}, no{}, cancel{}, box{};
    long before = HeapLiveBlocks();
    Owner().onIdle.push_back([&] {
        ASSERT_TRUE(DumpRect("STATIC \"\"", &icon));
        ASSERT_TRUE(DumpRect("STATIC \"Remove", &text));
        ASSERT_TRUE(DumpRect("BUTTON \"Yes\"", &yes));
        ASSERT_TRUE(DumpRect("BUTTON \"No\"", &no));
        ASSERT_TRUE(DumpRect("BUTTON \"Cancel\"", &cancel));
        ASSERT_TRUE(DumpRect("HHMsgBox", &box));
        InputKey(VK_ESCAPE, true);
    });
    const char16_t* message = u"Remove Bookmark? Removing it takes it out of the outline's Bookmarks section.";
    EXPECT_EQ(MessageBoxW(owner, message, u"Bookmark", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_LT(icon.right, text.left);
    EXPECT_GT(text.bottom - text.top, 20) << "one row only";
    EXPECT_LT(text.right, box.right);
    EXPECT_GE(yes.top, std::max(text.bottom, icon.bottom));
    EXPECT_EQ(no.top, yes.top);
    EXPECT_LT(yes.right, no.left);
    EXPECT_LT(no.right, cancel.left);
    EXPECT_LT(cancel.bottom, box.bottom);
    EXPECT_EQ(HeapLiveBlocks(), before);
}

TEST_F(ModalBox, TheOwnerKeepsPaintingAndANullCaptionShowsNoTitle) {
    std::string dump;
    Owner().onIdle.push_back([this, &dump] {
        Owner().paints = 0;
        dump = DumpWindowTree();
        InvalidateRect(owner, nullptr, TRUE);
    });
    Owner().onIdle.push_back(Key(VK_RETURN));
    EXPECT_EQ(MessageBoxW(owner, u"UnCompress() buffer error!", nullptr, MB_OK), IDOK);
    EXPECT_EQ(Owner().paints, 1);
    EXPECT_NE(dump.find("HHMsgBox \"\""), std::string::npos) << dump;
}

TEST_F(ModalBox, AQuitTakenInsideIsPostedAgain) {
    Owner().onIdle.push_back([] { PostQuitMessage(3); });
    EXPECT_EQ(MessageBoxW(owner, u"Not Found!", u"Velmora", MB_OK), IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

// Closing answers No where there is one: a Cancel may change things (the bookmark
// question's Cancel removes the bookmark), and a close must not.
TEST_F(ModalBox, TheOrderlyCloseEndsTheBoxWithTheAnswerThatChangesLeast) {
    Owner().onIdle.push_back([] { InputClose(); });
    EXPECT_EQ(MessageBoxW(owner, u"Remove Bookmark?", u"Bookmark", MB_YESNOCANCEL), IDNO);
    Owner().onIdle.push_back([] { InputClose(); });
    EXPECT_EQ(MessageBoxW(owner, u"Go on?", u"", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(owner, u"Keep?", u"", MB_YESNO), IDNO);  // no actions left: the close ends it
    Drain();
    EXPECT_TRUE(IsWindow(owner));
    EXPECT_TRUE(Owner().got.empty());
}

TEST_F(ModalBox, DestroyingTheOwnerEndsTheBox) {
    Owner().onIdle.push_back([this] { DestroyWindow(owner); });
    EXPECT_EQ(MessageBoxW(owner, u"Resource not found", u"Error", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(FindWindowW(u"HHMsgBox", nullptr), nullptr);
}

}  // namespace
