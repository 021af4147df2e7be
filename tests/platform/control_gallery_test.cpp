// Every control in one dialog, and a dialog with its own scroll bar, drawn over the
// main window in the real fonts and written as PNG screenshots under the build folder
// (control_gallery.png, control_gallery_scroll.png) for people to look at: the
// handheld look of white clients, black text, grey buttons with light and dark edges
// and the caption with its title and its OK and x buttons.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resource.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/msgbox.h"
#include "platform/window/screen.h"
#include "platform/window/scrollbar.h"
#include "resources/dialog_builder.h"
#include "scripted_input.h"
#include "shell_test_fixture.h"

namespace {

// A 26 x 30 monochrome picture: a frame with a diagonal.
struct Picture {
    // Each of the 30 rows takes 4 bytes, so the 26 pixels are padded to 32 bits; the first 4 bytes
    // hold the width and the height as two 16-bit little-endian values.
    uint8_t bytes[4 + 4 * 30];
    Picture() {
        bytes[0] = 26, bytes[1] = 0, bytes[2] = 30, bytes[3] = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 32; ++x) {
                // The frame is the outer columns 0 and 25 and the outer rows 0 and 29; the
                // diagonal puts one black pixel per row at x = y * 26 / 30, so row 15 blackens x =
                // 13. Bits 26 to 31 of each row fall in the padding and are never black.
                bool black = x < 26 && (x == 0 || y == 0 || x == 25 || y == 29 || x == y * 26 / 30);
                // Bits run from the most significant bit down, eight pixels per byte: for x = 9, y
                // = 2 this is byte 4 + 8 + 1 = 13, bit 0x40.
                uint8_t& b = bytes[4 + y * 4 + x / 8];
                if (!black) b |= (uint8_t)(0x80 >> (x % 8));
            }
    }
};
const Picture kPicture;
// Resource 113 is the bitmap that the picture item in kItems names, so it resolves once SetUp
// installs this table.
const ResourceEntry kResources[] = {{RT_BITMAP, 113, kPicture.bytes, sizeof kPicture.bytes}};

constexpr uint32_t kChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr res::DialogHeader kHeader{0x90C80840, 0x80000000, 0, 0, 150, 200, u"Every Control", 8, u"System"};
constexpr res::DialogItem kItems[] = {
    {kChild | 0x20080, 0, 7, 7, 80, 8, 0xFFFF, 0x82, u"Velmora Guide (5765)"},
    {kChild | 0x0E, 0, 100, 5, 47, 20, 0xFFFF, 0x82, nullptr, 113},
    {kChild | 0x20081, 0, 7, 18, 80, 8, 0xFFFF, 0x82, u"Centred &text"},
    {kChild | 0x810080, 0, 7, 30, 136, 13, 1013, 0x81, u"Iron"},
    {kChild | 0x10003, 0, 7, 47, 80, 10, 1014, 0x80, u"Match Case"},
    {kChild | 0xA30101, 0, 7, 60, 80, 50, 1001, 0x83, u""},
    {kChild | 0x810844, 0, 92, 60, 51, 50, 1002, 0x81, u""},
    {kChild | 0x1000B, 0, 7, 114, 100, 10, 1025, 0x80, u"www.velmora.example"},
    {kChild | 0x10001, 0, 7, 130, 50, 14, 1, 0x80, u"OK"},
    {kChild | 0x10000, 0, 62, 130, 50, 14, 2, 0x80, u"Cancel"},
    {kChild | 0x18000000 | 0x10000, 0, 7, 150, 50, 14, 3, 0x80, u"Disabled"},
};
// The second template argument is the item count and must match kItems, which has 11 entries.
constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems), 11>(kHeader, kItems);

constexpr res::DialogHeader kScrollHeader{0x90E80840, 0x80000000, 0, 0, 160, 160, u"Choose Section", 8, u"System"};
constexpr res::DialogItem kNoItems[] = {
    {kChild, 0, 7, 7, 100, 8, 0xFFFF, 0x82, u"A dialog with WS_VSCROLL"},
};
constexpr auto kScrollTemplate =
    res::DialogTemplate<res::DialogSize(kScrollHeader, kNoItems), 1>(kScrollHeader, kNoItems);

// The underlined bold font for item 1025 is made in WM_INITDIALOG and deleted by the test after
// the dialog returns.
HFONT g_link;

INT_PTR GalleryProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            HWND list = GetDlgItem(dialog, 1001);
            for (const char16_t* name : {u"DejaVu Sans", u"DejaVu Serif", u"Liberation Mono", u"Tahoma", u"System",
                                         u"Verdana", u"Courier", u"Arial", u"Georgia"})
                SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)name);
            // A start index of -1 searches the whole list; the lower-case text still selects
            // "DejaVu Serif", as the dump check later expects.
            SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)u"dejavu serif");
            SetDlgItemTextW(dialog, 1002, u"abcdefghijklmnopqrstuvwxyz");
            CheckDlgButton(dialog, 1014, BST_CHECKED);
            LOGFONTW lf{};
            // The dialog's own font is copied so that the link font differs only by its underline
            // and its weight of 800.
            GetObjectW((HFONT)SendMessageW(dialog, WM_GETFONT, 0, 0), sizeof lf, &lf);
            lf.lfUnderline = 1;
            lf.lfWeight = 800;
            g_link = CreateFontIndirectW(&lf);
            SendDlgItemMessageW(dialog, 1025, WM_SETFONT, (WPARAM)g_link, TRUE);
            return TRUE;  // the edit box takes the focus
        }
        // The owner-drawn item paints its window text in blue at x = 1 over a transparent
        // background, clipped to its item rectangle; text beyond 99 characters is cut by the
        // buffer.
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lParam;
            WCHAR text[100];
            int n = GetWindowTextW(d->hwndItem, text, 100);
            SetTextColor(d->hDC, RGB(0, 0, 255));
            SetBkMode(d->hDC, TRANSPARENT);
            ExtTextOutW(d->hDC, 1, 0, ETO_CLIPPED, &d->rcItem, text, (UINT)n, nullptr);
            return TRUE;
        }
        case WM_COMMAND:
            // Every command is reported as handled, but only IDOK and IDCANCEL end the dialog, and
            // each returns its own id, which the tests check against IDCANCEL.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case WM_VSCROLL: return TRUE;
    }
    return FALSE;
}

INT_PTR ScrollProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // Range 0 to 40 with a page of 10 puts the thumb at position 12, so the screenshot shows a
        // thumb that is neither at the top nor at the bottom.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, 40, 10, 12, 0};
        SetScrollInfo(dialog, SB_VERT, &si, TRUE);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Returns false if the screen cannot be composed or the PNG cannot be written; the surface is
// freed whenever pixels were allocated, even on failure.
bool Shoot(const std::string& name) {
    Surface s{};
    std::string path = std::string(VELMORA_BINARY_DIR) + "/" + name;
    bool ok = ScreenCompose(&s) && SurfaceWritePng(&s, path.c_str());
    if (s.pixels) SurfaceDestroy(&s);
    return ok;
}

class Gallery : public ::testing::Test {
protected:
    HWND main = nullptr;
    // The task bar and the owner window exist before the resource table is installed, and Drain
    // empties the queue so each test starts idle.
    void SetUp() override {
        ShellTestStart();
        ShellCreateTaskBar();
        main = MakeOwner();
        ResourceInstallTable(kResources, 1);
        Drain();
    }
    void TearDown() override {
        ResourceInstallTable(nullptr, 0);
        BackendSelect(nullptr);
        MessageBoxSetHandler(nullptr);
        PlatformShutdown();
    }
};

TEST_F(Gallery, EveryControlInTheHandheldLook) {
    bool shot = false;
    std::string dump;
    // The first step records the window tree and the screenshot while the dialog is open; the
    // second presses Escape, which should end the dialog with IDCANCEL.
    UseSteps({[&] {
                  dump = DumpWindowTree();
                  shot = Shoot("control_gallery.png");
              },
              [] { InputKey(VK_ESCAPE, true); }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, kTemplate.data(), (DWORD)kTemplate.size(), main, GalleryProc, 0),
              IDCANCEL);
    DeleteObject(g_link);
    EXPECT_TRUE(shot);
    // Each string must appear in the dump: the picture loaded at 26x30 from resource 113, the
    // selection made in WM_INITDIALOG, and the disabled button with id 3.
    for (const char* line : {"STATIC \"Velmora Guide (5765)\"", "bitmap=26x30", "EDIT \"Iron\"",
                             "BUTTON \"Match Case\"", "item \"DejaVu Serif\" selected", "scrollbar \"\"",
                             "EDIT \"abcdefghijklmnopqrstuvwxyz\"", "BUTTON \"www.velmora.example\"",
                             "BUTTON \"OK\"", "id=3 disabled"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

TEST_F(Gallery, ADialogWithItsScrollBarAMessageBoxAndTheInputPanel) {
    bool shot = false, boxShot = false;
    // The input panel is raised in a step before the one that takes the screenshot, so the picture
    // shows it over the scrolling dialog.
    UseSteps({[&] {
                  SHFullScreen(main, SHFS_SHOWSIPBUTTON);
                  SipShowIM(SIPF_ON);
              },
              [&] { shot = Shoot("control_gallery_scroll.png"); },
              [] { InputKey(VK_ESCAPE, true); }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, kScrollTemplate.data(), (DWORD)kScrollTemplate.size(), main,
                                      ScrollProc, 0),
              IDCANCEL);
    EXPECT_TRUE(shot);
    // The box over the main window, the input panel still up.
    MessageBoxSetHandler(MessageBoxModal);
    Owner().onIdle.push_back([&] {
        boxShot = Shoot("control_gallery_box.png");
        InputKey(VK_ESCAPE, true);
    });
    EXPECT_EQ(MessageBoxW(main, u"Remove Bookmark?\n\nCancel - Don't ask again", u"Bookmark",
                          MB_YESNOCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    EXPECT_TRUE(boxShot);
}

}  // namespace
