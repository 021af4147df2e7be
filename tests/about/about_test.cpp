// The About box from its template: its parts, the link font made at every opening and
// deleted at every close, the link opening the home page with the box left open, the
// link drawn, a link font that cannot be made, and the update URL.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "about/about.h"
#include "app/guarded_alloc.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/shell/shell_execute.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/platform/scripted_input.h"
#include "tests/support/recording_opener.h"

namespace {

// The exact argument CheckForUpdates is expected to hand the opener, built from the product and
// version shown in the box.
const std::u16string kUpdateUrl = u"https://velmora.org/cgi-bin/upgrade?p=arm/Orlavex/Almarest%2DVelmora&v=1.84c";

// Wraps WaitForOpenerCalls with ShellOpenersRunning, so each test passes only the recording opener
// and the count it expects.
std::vector<std::string> WaitForCalls(const RecordingOpener& o, size_t n) {
    return WaitForOpenerCalls(o, n, ShellOpenersRunning);
}

// The recorded form of a URL: each UTF-16 unit cut to one char, plus a trailing 0, so only plain
// ASCII URLs compare correctly.
std::string Arg(const std::u16string& url) { return std::string(url.begin(), url.end()) + '\0'; }

// Reads the LOGFONTW of whatever font the window reports through WM_GETFONT.
LOGFONTW FontOf(HWND window) {
    LOGFONTW lf{};
    GetObjectW((HGDIOBJ)SendMessageW(window, WM_GETFONT, 0, 0), sizeof lf, &lf);
    return lf;
}

// Reads at most 127 characters of the window's text.
std::u16string Text(HWND window) {
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// The box is found by its caption, so these helpers assume a single About box is open.
HWND AboutBox() { return FindWindowW(WC_DIALOG, u"Velmora"); }
HWND Link() { return GetDlgItem(AboutBox(), kAboutLinkId); }

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd, msg, wParam, lParam); }

class AboutTest : public ::testing::Test {
protected:
    // Resets the platform and turns off the out-of-memory exit, so the allocation-failure test
    // sees failures as null returns instead of an exit; the step script is emptied before each
    // test.
    void SetUp() override {
        PlatformShutdown();
        SetOutOfMemoryExit(nullptr);
        RegisterControlClasses();
        opener_ = MakeRecordingOpener("velmora-about");
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = u"AboutOwner";
        RegisterClassW(&wc);
        owner_ = CreateWindowExW(0, u"AboutOwner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        Steps().clear();
        RunSteps();
    }
    void TearDown() override {
        // Failure injection is turned off first, so the cleanup that follows cannot fail on it.
        HeapFailAfter(0);
        WaitForCalls(opener_, 0);
        BackendSelect(nullptr);
        PlatformShutdown();
        // Cleared so the next test's opener setup starts without it, then the opener's folder is
        // removed.
        unsetenv("VELMORA_URL_OPENER");
        std::error_code ec;
        std::filesystem::remove_all(opener_.dir, ec);
    }
    // The steps run while the modal box is up; the return is the box's result, for example IDOK or
    // IDCANCEL.
    INT_PTR Run(std::deque<std::function<void()>> steps) {
        UseSteps(std::move(steps));
        return ShowAboutDialog(owner_);
    }
    RecordingOpener opener_;
    HWND owner_ = nullptr;
};

// Takes a function rather than an HWND because the window exists only once the box is open; the
// button-up is pushed to the front so it runs before any later step.
std::function<void()> TapCentre(HWND (*which)()) {
    return [which] {
        RECT r;
        GetWindowRect(which(), &r);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        InputMouse(WM_LBUTTONDOWN, x, y);
        Steps().push_front(Up(x, y));
    };
}

TEST_F(AboutTest, ShowsItsPartsAndItsLinkOpensTheHomePageLeavingTheBoxOpen) {
    bool looked = false, stillOpen = false;
    // Runs inside the open box: checks the children's texts in z-order, the 26 by 30 one-bit
    // picture as the second child, the link font and the link's size.
    auto look = [&] {
        HWND box = AboutBox();
        ASSERT_NE(box, nullptr);
        looked = true;
        std::vector<std::u16string> texts;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(Text(c));
        EXPECT_EQ(texts, (std::vector<std::u16string>{u"Velmora Guide (5765)", u"", u"Version 1.84c",
                                                       u"\u00A9 Orlavex", u"velmora.org"}));
        EXPECT_EQ(u"https://" + Text(Link()), std::u16string(kHomePage)) << "the link shows the page it opens";
        HWND picture = GetWindow(GetWindow(box, GW_CHILD), GW_HWNDNEXT);
        BITMAP bm{};
        ASSERT_NE(GetObjectW((HGDIOBJ)SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmWidth, 26);
        EXPECT_EQ(bm.bmHeight, 30);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        // The dialog's font (System, 8 points) made extra bold and underlined.
        LOGFONTW link = FontOf(Link()), dialog = FontOf(box);
        EXPECT_EQ(link.lfHeight, dialog.lfHeight);
        EXPECT_EQ(link.lfHeight, -11);
        EXPECT_EQ(link.lfWeight, 800);
        EXPECT_EQ(link.lfUnderline, 1);
        EXPECT_EQ(std::u16string(link.lfFaceName), std::u16string(dialog.lfFaceName));
        // Sized to its text in the link font, with an edge's room on each side.
        HDC dc = GetDC(Link());
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(Link(), WM_GETFONT, 0, 0));
        SIZE text{};
        GetTextExtentPoint32W(dc, u"velmora.org", 11, &text);
        SelectObject(dc, old);
        ReleaseDC(Link(), dc);
        RECT r;
        GetClientRect(Link(), &r);
        // The text extent plus 4 in each direction: 2 pixels of edge on every side.
        EXPECT_EQ(r.right, text.cx + 4);
        EXPECT_EQ(r.bottom, text.cy + 4);
    };
    // Inspect, tap the link, check the box is still visible, then end it with OK; only the OK ends
    // the box.
    INT_PTR result = Run({look, TapCentre(Link), [&] { stillOpen = IsWindowVisible(AboutBox()); },
                          [] { PostMessageW(AboutBox(), WM_COMMAND, IDOK, 0); }});
    EXPECT_TRUE(looked);
    EXPECT_TRUE(stillOpen) << "the link leaves the box open";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(WaitForCalls(opener_, 1), (std::vector<std::string>{Arg(kHomePage)}));
}

// Each opening makes a link font of its own, whichever way the box was closed before.
TEST_F(AboutTest, EveryOpeningMakesANewLinkFontAndEveryCloseDeletesIt) {
    auto check = [] {
        LOGFONTW lf = FontOf(Link());
        EXPECT_EQ(lf.lfWeight, 800);
        EXPECT_EQ(lf.lfUnderline, 1);
    };
    auto escape = [] {
        InputKey(VK_ESCAPE, true);
        Steps().push_front(KeyUp(VK_ESCAPE));
    };
    auto captionOk = [] { PostMessageW(AboutBox(), WM_COMMAND, IDOK, 0); };
    auto ownerGone = [this] { DestroyWindow(owner_); };
    // The first box of the process registers what every later one uses.
    Run({captionOk});
    long live = HeapLiveBlocks();
    EXPECT_EQ(Run({check, escape}), IDCANCEL);
    // An equal count after Escape, OK and owner destruction shows each link font was freed on
    // every path.
    EXPECT_EQ(HeapLiveBlocks(), live);
    EXPECT_EQ(Run({check, captionOk}), IDOK);
    EXPECT_EQ(HeapLiveBlocks(), live);
    // Ended without OK or Cancel: destroyed with its owner.
    Run({check, ownerGone});
    EXPECT_EQ(AboutBox(), nullptr);
    EXPECT_EQ(HeapLiveBlocks(), live) << "the link font went with the box";
}

// A button with an unnamed font of height 0 gets Tahoma at 10 points: -13 at 96 dpi.
TEST_F(AboutTest, ALinkWithTheDefaultFontGetsTenPointsExtraBoldUnderlined) {
    HWND parent = CreateWindowExW(0, u"AboutOwner", u"", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND link = CreateWindowExW(0, u"BUTTON", u"velmora.org", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5, 5, 150, 12, parent,
                                (HMENU)(uintptr_t)kAboutLinkId, nullptr, nullptr);
    // The stock system font is set on the link; the new font must replace it on the button.
    SendMessageW(link, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FONT), FALSE);
    HFONT font = CreateLinkFont(parent);
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, 800);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");
    EXPECT_EQ((HFONT)SendMessageW(link, WM_GETFONT, 0, 0), font);
    // Taken off the button first, so DeleteObject finds it selected nowhere.
    SendMessageW(link, WM_SETFONT, 0, FALSE);
    EXPECT_TRUE(DeleteObject(font)) << "nothing holds the font selected";
}

// Whichever allocation fails, the link keeps its font and size, or gets the new font.
TEST_F(AboutTest, ALinkFontThatCannotBeMadeLeavesTheButtonAsItWas) {
    HWND parent = CreateWindowExW(0, u"AboutOwner", u"", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND link = CreateWindowExW(0, u"BUTTON", u"velmora.org", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5, 5, 150, 12, parent,
                                (HMENU)(uintptr_t)kAboutLinkId, nullptr, nullptr);
    bool made = false;
    // Allocation n fails for n from 1 up to the first success; every failing case must leave no
    // font set and the client area at its 150 by 12 size.
    for (int n = 1; n <= 10 && !made; ++n) {
        HeapFailAfter(n);
        HFONT font = CreateLinkFont(parent);
        HeapFailAfter(0);
        RECT r;
        GetClientRect(link, &r);
        if (font) {
            made = true;
            EXPECT_EQ((HFONT)SendMessageW(link, WM_GETFONT, 0, 0), font);
            SendMessageW(link, WM_SETFONT, 0, FALSE);
            DeleteObject(font);
        } else {
            EXPECT_EQ(SendMessageW(link, WM_GETFONT, 0, 0), 0) << "allocation " << n;
            EXPECT_EQ(r.right, 150) << "allocation " << n;
            EXPECT_EQ(r.bottom, 12) << "allocation " << n;
        }
    }
    EXPECT_TRUE(made);
    // The owner window has no child with kAboutLinkId, so no font is made.
    EXPECT_EQ(CreateLinkFont(owner_), nullptr) << "no link button, no font";
}

TEST_F(AboutTest, TheLinkIsItsTextInBlueOverWhateverIsThere) {
    HWND parent = CreateWindowExW(0, u"AboutOwner", u"", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"BUTTON", u"velmora.org", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5, 5, 150, 12, parent,
                    (HMENU)(uintptr_t)kAboutLinkId, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 20);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // Normal, selected and focused states must draw the same single text call, with no pressed or
    // focus drawing.
    for (UINT state : {0u, (UINT)ODS_SELECTED, (UINT)ODS_FOCUS}) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kAboutLinkId;
        item.itemState = state;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 78, 17};
        ASSERT_TRUE(GdiTraceBegin(dc));
        DrawLinkButton(parent, kAboutLinkId, &item);
        // COLORREF is 0x00BBGGRR, so ff0000 is blue; bg=none means the text is drawn without
        // filling behind it.
        EXPECT_EQ(std::string(GdiTraceEnd(dc)), "ExtTextOut \"velmora.org\" 1,0 fg=ff0000 bg=none font=16 clip=0,0,78,17\n")
            << "state " << state;
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(AboutTest, CheckForUpdatesOpensTheUpdatePageWithTheProductAndVersion) {
    CheckForUpdates(owner_);
    EXPECT_EQ(WaitForCalls(opener_, 1), (std::vector<std::string>{Arg(kUpdateUrl)}));
}

}  // namespace
