// The STATIC control: text placed by its alignment and wrapped, '&' prefixes unless
// SS_NOPREFIX, the parent's background, greyed when disabled, and bitmaps set by
// STM_SETIMAGE or named by a dialog template (loaded, shown, sized, freed).
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/heap.h"
#include "platform/resource.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "resources/dialog_builder.h"

namespace {

COLORREF Pixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

// The columns [first, last] of the client holding the colour in rows [top, bottom).
void InkColumns(HWND hwnd, COLORREF ink, int top, int bottom, int* first, int* last) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    *first = rc.right;
    *last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            if (Pixel(hwnd, x, y) == ink) {
                *first = std::min(*first, x);
                *last = std::max(*last, x);
            }
}

// In the 16-pixel test face "Fe" is 10 + 8 pixels (each glyph a box one pixel narrower).
TEST(Static, TextIsPlacedByItsAlignment) {
    struct Case {
        DWORD style;
        int first, last;
    };
    const Case cases[] = {
        {SS_LEFT, 0, 16},
        {SS_CENTER, 41, 57},  // (100 - 18) / 2
        {SS_RIGHT, 82, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        StartHost();
        HWND s = MakeControl(u"STATIC", u"Fe", c.style, 10, 10, 100, 20, -1);
        Pump();
        int first, last;
        InkColumns(s, RGB(0, 0, 0), 0, 16, &first, &last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(SendMessageW(s, WM_GETDLGCODE, 0, 0), (LRESULT)DLGC_STATIC);
    }
    StopHost();
}

TEST(Static, PrefixesWrapsGreysAndTheParentsBackground) {
    StartHost();
    // '&' underlines the next letter and is not drawn; with SS_NOPREFIX it is drawn.
    HWND prefixed = MakeControl(u"STATIC", u"&Fe", SS_LEFT, 10, 10, 100, 20, -1);
    HWND plain = MakeControl(u"STATIC", u"&Fe", SS_LEFT | SS_NOPREFIX, 10, 40, 100, 20, -1);
    // Too long for one row: wrapped at the space.
    HWND wrapped = MakeControl(u"STATIC", u"Iron Copper", SS_LEFT, 10, 70, 60, 40, -1);
    Pump();
    int first, last;
    InkColumns(prefixed, RGB(0, 0, 0), 0, 13, &first, &last);
    EXPECT_EQ(last, 16);
    InkColumns(plain, RGB(0, 0, 0), 0, 13, &first, &last);
    EXPECT_EQ(last, 26);  // "&" is 10 wide
    InkColumns(wrapped, RGB(0, 0, 0), 16, 29, &first, &last);
    EXPECT_EQ(first, 0) << "no second row";
    // Disabled: grey text.
    EnableWindow(plain, FALSE);
    Pump();
    EXPECT_EQ(Pixel(plain, 2, 5), RGB(128, 128, 128));
    // The parent paints the background through WM_CTLCOLORSTATIC.
    static HBRUSH yellow;
    yellow = CreateSolidBrush(RGB(255, 255, 0));
    SetWindowLongPtrW(Host().parent, GWLP_WNDPROC,
                      (LONG_PTR)+[](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                          if (msg == WM_CTLCOLORSTATIC) return (LRESULT)yellow;
                          return HostProc(hwnd, msg, wParam, lParam);
                      });
    InvalidateRect(prefixed, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(prefixed, 90, 18), RGB(255, 255, 0));
    DestroyWindow(prefixed);
    DeleteObject(yellow);
    StopHost();
}

// A 4 x 2 monochrome image: the top row black, the bottom row white.
const uint8_t kImage[] = {4, 0, 2, 0, 0x0F, 0x00, 0xFF, 0x00};
const ResourceEntry kResources[] = {{RT_BITMAP, 113, kImage, sizeof kImage}};

TEST(Static, ABitmapStaticShowsItsBitmapAtItsSize) {
    StartHost();
    HWND s = MakeControl(u"STATIC", u"", SS_BITMAP, 10, 10, 60, 40, -1);
    HBITMAP first = GdiBitmapFromImage(kImage, sizeof kImage), second = GdiBitmapFromImage(kImage, sizeof kImage);
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)first), 0);
    EXPECT_EQ(SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0), (LRESULT)first);
    Pump();
    RECT rc;
    GetClientRect(s, &rc);
    EXPECT_EQ(rc.right, 4);
    EXPECT_EQ(rc.bottom, 2);
    EXPECT_EQ(Pixel(s, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(s, 1, 1), RGB(255, 255, 255));
    EXPECT_NE(DumpWindowTree().find("STATIC \"\" 10,36,4,2 id=-1 bitmap=4x2"), std::string::npos) << DumpWindowTree();
    // The caller's bitmaps stay the caller's.
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)second), (LRESULT)first);
    DestroyWindow(s);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
    StopHost();
}

INT_PTR EndAtOnce(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    // What the template's bitmap static shows, before the dialog goes.
    HWND picture = GetDlgItem(dialog, 5);
    HBITMAP shown = (HBITMAP)SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0);
    BITMAP bm{};
    GetObjectW(shown, sizeof bm, &bm);
    RECT rc;
    GetClientRect(picture, &rc);
    EndDialog(dialog, bm.bmWidth * 100 + rc.right * 10 + rc.bottom);
    return TRUE;
}

constexpr res::DialogHeader kHeader{0x90C80840, 0, 0, 0, 130, 85, u"About", 8, u"System"};
constexpr res::DialogItem kItems[] = {
    {0x5000000E, 0, 88, 7, 47, 20, 5, 0x82, nullptr, 113},
};
constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems), 1>(kHeader, kItems);

TEST(Static, ATemplatesBitmapStaticLoadsItsResourceAndFreesIt) {
    StartHost();
    ResourceInstallTable(kResources, 1);
    long before = HeapLiveBlocks();
    INT_PTR r = DialogBoxIndirectParamW(nullptr, kTemplate.data(), (DWORD)kTemplate.size(), Host().parent, EndAtOnce, 0);
    EXPECT_EQ(r, 4 * 100 + 4 * 10 + 2);  // the 4 x 2 bitmap, and the control at its size
    EXPECT_EQ(HeapLiveBlocks(), before);  // the loaded bitmap went with the dialog
    ResourceInstallTable(nullptr, 0);
    StopHost();
}

}  // namespace
