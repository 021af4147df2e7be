// The task bar, the work area below it, full-screen control and dialog set-up.
#include <gtest/gtest.h>

#include "platform/shell/commandbar.h"
#include "platform/shell/shell.h"
#include "shell_test_fixture.h"

namespace {

// Each test starts from the reset layer that ShellTestStart leaves, with the "Owner" class
// registered, and shuts the layer down afterwards.
class Shell : public ::testing::Test {
protected:
    void SetUp() override { ShellTestStart(); }
    void TearDown() override { PlatformShutdown(); }
};

// A second ShellCreateTaskBar call returns the same bar, which spans the top 26 pixels of the
// 480-wide screen. In the cases below, the bar's visibility follows the last HIDETASKBAR or
// SHOWTASKBAR flag, so the second case, which has neither, leaves it hidden. The recorded state
// keeps only the SIP-button and start-icon hide bits, and each show flag clears its matching bit.
TEST_F(Shell, TheTaskBarIsFoundByClassAndHiddenByFullScreen) {
    HWND bar = ShellCreateTaskBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ShellCreateTaskBar(), bar);
    EXPECT_EQ(FindWindowW(u"HHTaskBar", u""), bar);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 480);
    EXPECT_EQ(r.bottom, 26);
    EXPECT_TRUE(IsWindowVisible(bar));
    struct Case {
        DWORD state;
        bool visible;
        DWORD recorded;
    };
    const Case cases[] = {
        {SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON, false, SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON},
        {SHFS_HIDESIPBUTTON, false, SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON},
        {SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON, true, SHFS_HIDESIPBUTTON},
        {SHFS_SHOWSIPBUTTON, true, 0},
    };
    HWND main = MakeOwner();
    for (const Case& c : cases) {
        EXPECT_TRUE(SHFullScreen(main, c.state));
        EXPECT_EQ(IsWindowVisible(bar) != FALSE, c.visible) << c.state;
        EXPECT_EQ(ShellFullScreenState(), c.recorded) << c.state;
    }
    // Showing the task bar leaves the activation with the program.
    EXPECT_EQ(GetActiveWindow(), main);
    // The orderly close reaches the program's window, not the task bar above it.
    InputClose();
    Drain();
    std::vector<Received> closed = {{WM_CLOSE, 0, 0}};
    EXPECT_EQ(Owner().got, closed);
    EXPECT_TRUE(IsWindow(bar));
}

// A window made with CW_USEDEFAULT gets the work area below the bar: top 26, bottom 640 and width
// 480. The dump's title line follows the owner's text. After the resize to 600 x 800,
// SETTINGCHANGE_RESET refits both windows, and the final resize restores 480 x 640 for later
// tests.
TEST_F(Shell, DefaultWindowsGetTheWorkAreaAndTheTaskBarShowsTheirTitle) {
    ShellCreateTaskBar();
    HWND main = MakeOwner();
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.bottom, 640);
    EXPECT_EQ(r.right - r.left, 480);
    Drain();
    EXPECT_NE(DumpWindowTree().find("HHTaskBar \"\" 0,0,480,26\n  title \"Velmora\"\n"), std::string::npos);
    SetWindowTextW(main, u"Choose Section");
    EXPECT_NE(DumpWindowTree().find("title \"Choose Section\""), std::string::npos);
    // A new screen: the task bar spans it, the window takes the new work area.
    InputResize(600, 800);
    EXPECT_TRUE(SHHandleWMSettingChange(main, SETTINGCHANGE_RESET, 0, nullptr));
    GetWindowRect(main, &r);
    EXPECT_EQ(r.right, 600);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.bottom, 800);
    GetWindowRect(FindWindowW(u"HHTaskBar", u""), &r);
    EXPECT_EQ(r.right, 600);
    InputResize(480, 640);
}

// The first flag set sizes the dialog to fill the work area down to 640, while SIZEDLG alone stops
// at 614, 26 short of the edge. ShellDialogFlags reads back each call's flags exactly, and
// WS_EX_CAPTIONOKBTN stays set once a call has added it.
TEST_F(Shell, InitDialogSizesAndRecordsItsFlags) {
    HWND dialog = MakeOwner(WS_VISIBLE | WS_POPUP, 40, 100, 200, 150);
    struct Case {
        DWORD flags;
        RECT expected;
        bool okButton;
    };
    const Case cases[] = {
        {SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_FULLSCREENNOMENUBAR, {0, 26, 480, 640}, false},
        {SHIDIF_DONEBUTTON | 30, {0, 26, 480, 640}, true},
        {SHIDIF_SIZEDLG, {0, 26, 480, 614}, true},  // the OK button stays once given
    };
    for (const Case& c : cases) {
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog, c.flags};
        EXPECT_TRUE(SHInitDialog(&info));
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.top, c.expected.top) << c.flags;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.flags;
        EXPECT_EQ(r.right, c.expected.right) << c.flags;
        EXPECT_EQ(ShellDialogFlags(dialog), c.flags);
        EXPECT_EQ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0, c.okButton) << c.flags;
    }
    // A record naming no window is refused. Once the dialog is destroyed, its recorded flags read
    // back as 0.
    SHINITDLGINFO gone{SHIDIM_FLAGS, nullptr, 0};
    EXPECT_FALSE(SHInitDialog(&gone));
    DestroyWindow(dialog);
    EXPECT_EQ(ShellDialogFlags(dialog), 0u);
    // A null window is accepted here, SipShowIM stores SIPF_OFF as the SIP state, and
    // InitCommonControls is called with nothing checked after it.
    EXPECT_TRUE(SHHandleWMSettingChange(nullptr, 0, 0, nullptr));
    EXPECT_TRUE(SipShowIM(SIPF_OFF));
    EXPECT_EQ(ShellSipState(), (DWORD)SIPF_OFF);
    InitCommonControls();
}

}  // namespace
