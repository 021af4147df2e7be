// The input panel: its button shown and hidden by SHFullScreen at the right of the
// menu bar, the soft keyboard it opens above the menu bar, and keys tapped on it typing
// into a dialog's edit box (Enter ending the dialog with IDOK) without ever taking the
// activation or the focus.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "resources/dialog_builder.h"
#include "scripted_input.h"
#include "shell_test_fixture.h"

namespace {

class InputPanel : public ::testing::Test {
protected:
    HWND main = nullptr;
    void SetUp() override {
        ShellTestStart();
        main = MakeOwner();
        Drain();
    }
    void TearDown() override {
        BackendSelect(nullptr);
        PlatformShutdown();
    }
};

bool Visible(const char16_t* cls) {
    HWND h = FindWindowW(cls, nullptr);
    return h && IsWindowVisible(h);
}

// A step that taps the part or window whose dump line starts with `prefix`.
std::function<void()> TapLine(const std::string& prefix) {
    return [prefix] {
        RECT r{};
        ASSERT_TRUE(DumpRect(prefix, &r)) << prefix << "\n" << DumpWindowTree();
        Tap(r);
    };
}

TEST_F(InputPanel, TheButtonOpensTheKeyboardAboveTheMenuBarAndTheCallsCloseIt) {
    EXPECT_FALSE(Visible(u"HHSipButton"));
    EXPECT_TRUE(SHFullScreen(main, SHFS_SHOWSIPBUTTON));
    ASSERT_TRUE(Visible(u"HHSipButton"));
    RECT button{}, panel{};
    ASSERT_TRUE(DumpRect("HHSipButton", &button));
    EXPECT_EQ(button.right, 480);
    EXPECT_EQ(button.top, 640 - 26);
    EXPECT_EQ(button.bottom, 640);

    Tap(button);
    Drain();
    ASSERT_TRUE(Visible(u"HHSipPanel"));
    ASSERT_TRUE(DumpRect("HHSipPanel", &panel));
    EXPECT_EQ(panel.bottom, 640 - 26);  // just above the menu bar
    EXPECT_EQ(panel.right - panel.left, 480);
    for (const char* key : {"key \"q\"", "key \"0\"", "key \"Bksp\"", "key \"Enter\"", "key \"Shift\"", "key \"space\""}) {
        RECT r{};
        EXPECT_TRUE(DumpRect(key, &r)) << key;
        EXPECT_GE(r.top, panel.top) << key;
        EXPECT_LE(r.bottom, panel.bottom) << key;
    }
    // The program keeps the activation and the focus.
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);

    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case closes[] = {
        {"the button again", [&] { Tap(button); }},
        {"SHSipPreference(SIP_FORCEDOWN)", [&] { EXPECT_TRUE(SHSipPreference(main, SIP_FORCEDOWN)); }},
        {"SipShowIM(SIPF_OFF)", [] { EXPECT_TRUE(SipShowIM(SIPF_OFF)); }},
    };
    for (const Case& c : closes) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SipShowIM(SIPF_ON));
        Drain();
        EXPECT_TRUE(Visible(u"HHSipPanel"));
        c.close();
        Drain();
        EXPECT_FALSE(Visible(u"HHSipPanel"));
    }
    // Hiding the button leaves the panel as it is; the button comes back on request.
    EXPECT_TRUE(SipShowIM(SIPF_ON));
    EXPECT_TRUE(SHFullScreen(main, SHFS_HIDESIPBUTTON));
    EXPECT_FALSE(Visible(u"HHSipButton"));
    EXPECT_TRUE(Visible(u"HHSipPanel"));
    EXPECT_FALSE(SHSipPreference(nullptr, SIP_FORCEDOWN));
    // The orderly close goes to the program's window, not to the shell's.
    InputClose();
    Drain();
    EXPECT_EQ(Owner().got, (std::vector<Received>{{WM_CLOSE, 0, 0}}));
}

// The search dialog's shape: a label, the edit box, the check box.
constexpr res::DialogHeader kHeader{0x90C80840, 0x80000000, 0, 0, 126, 58, u"Velmora", 8, u"System"};
constexpr res::DialogItem kItems[] = {
    {0x50020081, 0, 7, 7, 112, 8, 0xFFFF, 0x82, u"Search"},
    {0x50810080, 0, 7, 21, 112, 13, 1013, 0x81, u""},
    {0x50010003, 0, 7, 41, 112, 10, 1014, 0x80, u"Match Case"},
};
constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems), 3>(kHeader, kItems);

struct Seen {
    std::u16string text;
    bool dialogActive;
    int focusId;
};
Seen g_seen;

INT_PTR SearchLike(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) SHFullScreen(GetParent(dialog), SHFS_SHOWSIPBUTTON);
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        WCHAR text[34] = {};
        GetDlgItemTextW(dialog, 1013, text, 34);
        g_seen.text = text;
        EndDialog(dialog, LOWORD(wParam));
        SHSipPreference(GetParent(dialog), SIP_FORCEDOWN);
        SipShowIM(SIPF_OFF);
        SHFullScreen(GetParent(dialog), SHFS_HIDESIPBUTTON);
        return TRUE;
    }
    return FALSE;
}

TEST_F(InputPanel, KeysTappedTypeIntoTheDialogsEditBoxAndEnterEndsItWithOk) {
    g_seen = Seen{};
    UseSteps({
        TapLine("HHSipButton"),
        TapLine("key \"Shift\""),
        TapLine("key \"F\""),  // the keys show what they type; Shift holds for one key
        TapLine("key \"e\""),
        TapLine("key \"space\""),
        TapLine("key \"x\""),
        TapLine("key \"Bksp\""),
        TapLine("key \"Bksp\""),
        TapLine("key \"2\""),
        [] {
            g_seen.dialogActive = GetActiveWindow() == FindWindowW(WC_DIALOG, u"Velmora");
            g_seen.focusId = GetDlgCtrlID(GetFocus());
        },
        TapLine("key \"Enter\""),
    });
    INT_PTR r = DialogBoxIndirectParamW(nullptr, kTemplate.data(), (DWORD)kTemplate.size(), main, SearchLike, 0);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(g_seen.text, u"Fe2");
    // The keys never took the activation or the focus.
    EXPECT_TRUE(g_seen.dialogActive);
    EXPECT_EQ(g_seen.focusId, 1013);
    // The dialog's closing steps put the panel and its button away.
    EXPECT_FALSE(Visible(u"HHSipPanel"));
    EXPECT_FALSE(Visible(u"HHSipButton"));
    EXPECT_TRUE(Steps().empty());
}

}  // namespace
