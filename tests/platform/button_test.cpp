// The BUTTON control: taps that click only when released over the button, Space, the
// check boxes' state, owner drawing through WM_DRAWITEM, the default frame that
// follows the focus, and the look of each kind.
#include <gtest/gtest.h>

#include <functional>

#include "control_fixture.h"
#include "platform/heap.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/look.h"

namespace {

int Check(HWND b) { return (int)SendMessageW(b, BM_GETCHECK, 0, 0); }

COLORREF Pixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

std::string DumpLineOf(HWND hwnd) {
    WCHAR text[64];
    int n = GetWindowTextW(hwnd, text, 64);
    std::string want = "BUTTON " + DumpQuote(text, n);
    std::string dump = DumpWindowTree();
    size_t at = dump.find(want);
    if (at == std::string::npos) return "";
    return dump.substr(at, dump.find('\n', at) - at);
}

// Gestures in the button's client coordinates (it is 80 x 24).
void TapInside(HWND b) { Tap(b, 40, 12); }
void PressLeaveRelease(HWND b) { Drag(b, {POINT{40, 12}, POINT{200, 12}, POINT{200, 12}}); }
void PressLeaveReturnRelease(HWND b) { Drag(b, {POINT{40, 12}, POINT{200, 12}, POINT{10, 5}}); }
void Space(HWND b) {
    SetFocus(b);
    Pump();
    InputKey(VK_SPACE, true);
    Pump();
    InputKey(VK_SPACE, false);
    Pump();
}

TEST(Button, AClickComesFromAReleaseOverTheButtonOrFromSpace) {
    struct Case {
        const char* name;
        DWORD type;
        std::function<void(HWND)> gesture;
        int clicks;
        int check;  // after the gesture
    };
    const Case cases[] = {
        {"push, tap", BS_PUSHBUTTON, TapInside, 1, 0},
        {"push, released elsewhere", BS_PUSHBUTTON, PressLeaveRelease, 0, 0},
        {"push, back over it before the release", BS_PUSHBUTTON, PressLeaveReturnRelease, 1, 0},
        {"push, Space", BS_PUSHBUTTON, Space, 1, 0},
        {"auto check box, tap", BS_AUTOCHECKBOX, TapInside, 1, 1},
        {"auto check box, released elsewhere", BS_AUTOCHECKBOX, PressLeaveRelease, 0, 0},
        {"auto check box, Space", BS_AUTOCHECKBOX, Space, 1, 1},
        {"check box, tap: told only", BS_CHECKBOX, TapInside, 1, 0},
        {"owner-drawn, tap", BS_OWNERDRAW, TapInside, 1, 0},
        {"owner-drawn, released elsewhere", BS_OWNERDRAW, PressLeaveRelease, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHost();
        HWND b = MakeControl(u"BUTTON", u"Go", c.type | (DWORD)WS_TABSTOP, 10, 10, 80, 24, 7);
        Pump();
        Host().notices.clear();
        c.gesture(b);
        EXPECT_EQ(Host().notices, std::vector<Notice>(c.clicks, Notice{7, BN_CLICKED}));
        EXPECT_EQ(Check(b), c.check);
        EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "left pressed";
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetFocus(), b);  // a press takes the focus
    }
    StopHost();
}

TEST(Button, TheCheckStateIsKeptByCheckBoxesOnlyAndShownInTheDump) {
    StartHost();
    HWND box = MakeControl(u"BUTTON", u"Match Case", BS_AUTOCHECKBOX, 10, 10, 120, 20, 1014);
    HWND push = MakeControl(u"BUTTON", u"OK", BS_PUSHBUTTON, 10, 40, 80, 24, 1);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Check(box), BST_CHECKED);
    EXPECT_EQ(Check(push), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(box, BM_GETSTATE, 0, 0), (LRESULT)BST_CHECKED);
    EXPECT_NE(DumpLineOf(box).find(" checked"), std::string::npos) << DumpLineOf(box);
    EXPECT_EQ(DumpLineOf(push).find(" checked"), std::string::npos) << DumpLineOf(push);
    // The dialog calls go through the same messages.
    CheckDlgButton(Host().parent, 1014, BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(Host().parent, 1014), (UINT)BST_UNCHECKED);
    EXPECT_EQ(DumpLineOf(box).find(" checked"), std::string::npos);
    // BM_CLICK clicks an enabled button, not a disabled one; a tap on a disabled one
    // never reaches it.
    Host().notices.clear();
    SendMessageW(box, BM_CLICK, 0, 0);
    EnableWindow(push, FALSE);
    SendMessageW(push, BM_CLICK, 0, 0);
    TapInside(push);
    EXPECT_EQ(Host().notices, (std::vector<Notice>{{1014, BN_CLICKED}}));
    EXPECT_EQ(Check(box), BST_CHECKED);
    StopHost();
}

// The owner-drawn link of the About box: the parent paints it on the DC it is given,
// with the button's font selected, and hears of presses.
struct Drawn {
    UINT type, id, action, state;
    HWND item;
    RECT rect;
    LONG fontHeight;
};
std::vector<Drawn>& DrawLog() {
    static std::vector<Drawn> log;
    return log;
}
LRESULT DrawingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lParam;
        TEXTMETRICW tm{};
        GetTextMetricsW(d->hDC, &tm);
        DrawLog().push_back(Drawn{d->CtlType, d->CtlID, d->itemAction, d->itemState, d->hwndItem, d->rcItem,
                                  tm.tmHeight});
        SetTextColor(d->hDC, RGB(0, 0, 255));
        SetBkMode(d->hDC, TRANSPARENT);
        ExtTextOutW(d->hDC, 1, 0, ETO_CLIPPED, &d->rcItem, u"link", 4, nullptr);
        return TRUE;
    }
    return HostProc(hwnd, msg, wParam, lParam);
}

TEST(Button, AnOwnerDrawnButtonIsDrawnByItsParent) {
    StartHost();
    SetWindowLongPtrW(Host().parent, GWLP_WNDPROC, (LONG_PTR)DrawingParent);
    DrawLog().clear();
    HWND link = MakeControl(u"BUTTON", u"www", (DWORD)BS_OWNERDRAW | WS_TABSTOP, 10, 10, 100, 20, 1025);
    LOGFONTW lf{};
    lf.lfHeight = 20;
    std::u16string face = GDI_TEST_FACE;
    face.copy(lf.lfFaceName, face.size());
    HFONT big = CreateFontIndirectW(&lf);
    SendMessageW(link, WM_SETFONT, (WPARAM)big, TRUE);
    Pump();
    ASSERT_FALSE(DrawLog().empty());
    const Drawn first = DrawLog().back();
    EXPECT_EQ(first.type, (UINT)ODT_BUTTON);
    EXPECT_EQ(first.id, 1025u);
    EXPECT_EQ(first.item, link);
    EXPECT_EQ(first.action, (UINT)ODA_DRAWENTIRE);
    EXPECT_EQ(first.state, 0u);
    EXPECT_EQ(first.rect.right, 100);
    EXPECT_EQ(first.rect.bottom, 20);
    EXPECT_EQ(first.fontHeight, 20);  // the button's font is in the DC
    EXPECT_EQ(Pixel(link, 2, 5), RGB(0, 0, 255));  // what the parent drew shows
    EXPECT_EQ(Pixel(link, 90, 18), RGB(255, 255, 255));  // the rest starts white

    // Pressed: drawn selected (and focused: the press took the focus).
    DrawLog().clear();
    POINT p = ScreenPoint(link, 20, 10);
    InputMouse(WM_LBUTTONDOWN, p.x, p.y);
    Pump();
    ASSERT_FALSE(DrawLog().empty());
    EXPECT_EQ(DrawLog().back().state & (ODS_SELECTED | ODS_FOCUS), (UINT)(ODS_SELECTED | ODS_FOCUS));
    InputMouse(WM_LBUTTONUP, p.x, p.y);
    Pump();
    EXPECT_EQ(DrawLog().back().state & ODS_SELECTED, 0u);
    EXPECT_EQ(Host().notices, (std::vector<Notice>{{1025, BN_CLICKED}}));
    DestroyWindow(link);
    DeleteObject(big);
    StopHost();
}

TEST(Button, TheDefaultFrameFollowsTheFocusAmongPushButtons) {
    StartHost();
    HWND ok = MakeControl(u"BUTTON", u"Yes", (DWORD)BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 64, 24, IDYES);
    HWND no = MakeControl(u"BUTTON", u"No", (DWORD)BS_PUSHBUTTON | WS_TABSTOP, 80, 10, 64, 24, IDNO);
    HWND box = MakeControl(u"BUTTON", u"Again", (DWORD)BS_AUTOCHECKBOX | WS_TABSTOP, 10, 40, 100, 20, 9);
    Pump();
    auto shownDefault = [](HWND b) { return DumpLineOf(b).find(" default") != std::string::npos; };
    EXPECT_TRUE(shownDefault(ok));
    EXPECT_FALSE(shownDefault(no));
    EXPECT_EQ(Pixel(ok, 0, 0), RGB(0, 0, 0));  // the black frame
    SetFocus(no);
    Pump();
    EXPECT_FALSE(shownDefault(ok));
    EXPECT_TRUE(shownDefault(no));
    EXPECT_EQ(Pixel(ok, 0, 0), (COLORREF)kUiLight);  // no frame: its light edge
    EXPECT_EQ(Pixel(no, 0, 0), RGB(0, 0, 0));
    // A check box with the focus leaves the frame on the default push button.
    SetFocus(box);
    Pump();
    EXPECT_TRUE(shownDefault(ok));
    EXPECT_FALSE(shownDefault(no));
    EXPECT_EQ(SendMessageW(ok, WM_GETDLGCODE, 0, 0), (LRESULT)(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    EXPECT_EQ(SendMessageW(no, WM_GETDLGCODE, 0, 0), (LRESULT)(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
    EXPECT_EQ(SendMessageW(box, WM_GETDLGCODE, 0, 0), (LRESULT)DLGC_BUTTON);
    StopHost();
}

TEST(Button, PushButtonsAndCheckBoxesLook) {
    StartHost();
    HWND push = MakeControl(u"BUTTON", u"OK", BS_PUSHBUTTON, 10, 10, 64, 24, 1);
    HWND box = MakeControl(u"BUTTON", u"", BS_AUTOCHECKBOX, 10, 40, 100, 20, 2);
    Pump();
    // Grey face, light top and left edges, dark bottom and right edges.
    EXPECT_EQ(Pixel(push, 0, 0), (COLORREF)kUiLight);
    EXPECT_EQ(Pixel(push, 63, 23), (COLORREF)kUiDark);
    EXPECT_EQ(Pixel(push, 4, 12), (COLORREF)kUiGrey);
    // Held down: the edges swap, inside the black frame the focus brings.
    POINT p = ScreenPoint(push, 30, 12);
    InputMouse(WM_LBUTTONDOWN, p.x, p.y);
    Pump();
    EXPECT_EQ(Pixel(push, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(push, 1, 1), (COLORREF)kUiDark);
    InputMouse(WM_LBUTTONUP, p.x, p.y);
    Pump();
    // The box: a black outline, white inside; a check mark once checked.
    auto ink = [box] {
        int n = 0;
        for (int y = 5; y < 15; ++y)
            for (int x = 2; x < 11; ++x) n += Pixel(box, x, y) == RGB(0, 0, 0);
        return n;
    };
    EXPECT_EQ(Pixel(box, 0, 3), RGB(0, 0, 0));
    EXPECT_EQ(ink(), 0);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    EXPECT_GT(ink(), 10);
    // Disabled: greyed.
    EnableWindow(box, FALSE);
    Pump();
    EXPECT_EQ(Pixel(box, 0, 3), (COLORREF)kUiDark);
    StopHost();
}

TEST(Button, StateIsFreedWithTheWindow) {
    StartHost();
    long before = HeapLiveBlocks();
    HWND b = MakeControl(u"BUTTON", u"Go", BS_AUTOCHECKBOX, 10, 10, 80, 24, 7);
    EXPECT_GT(HeapLiveBlocks(), before);
    DestroyWindow(b);
    EXPECT_EQ(HeapLiveBlocks(), before);
    StopHost();
}

}  // namespace
