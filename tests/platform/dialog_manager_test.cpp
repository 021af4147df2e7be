// The dialog manager with probe controls: message sequences of a modal dialog from
// WM_INITDIALOG to its end by Enter, Escape and the caption's OK and × buttons, the
// focus rule, Tab order, dialog units, the owner painting while disabled, WM_QUIT and
// the orderly close inside a dialog, and templates that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/window/window.h"
#include "resources/dialog_builder.h"
#include "scripted_input.h"

namespace {

// ---- Probe controls: each records what it is told, and answers WM_GETDLGCODE by id:
// 10 an edit box (keeps the arrows, has a selection), 20 a push button, 30 a control
// that keeps every key.
struct Event {
    std::string who;
    UINT message;
    WPARAM wParam;
    bool operator==(const Event& o) const { return who == o.who && message == o.message && wParam == o.wParam; }
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.who << ", 0x" << std::hex << e.message << std::dec << ", " << e.wParam << "}";
}
std::vector<Event>& Log() {
    static std::vector<Event> log;
    return log;
}

LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::string who = "c" + std::to_string(GetDlgCtrlID(hwnd));
    switch (msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS: Log().push_back({who, msg, 0}); return 0;
        case WM_KEYDOWN:
        case EM_SETSEL: Log().push_back({who, msg, wParam}); return 0;
        case WM_GETDLGCODE:
            switch (GetDlgCtrlID(hwnd)) {
                case 10: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
                case 20: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
                case 30: return DLGC_WANTALLKEYS;
            }
            return 0;
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The dialog procedure: records, ends on IDOK and IDCANCEL (and on 20, the button).
bool g_initResult = true;
int g_focusInInit = 0;
INT_PTR CALLBACK_Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            Log().push_back({"dlg", msg, (WPARAM)GetDlgCtrlID((HWND)wParam)});
            if (g_focusInInit) SetFocus(GetDlgItem(dialog, g_focusInInit));
            return g_initResult;
        case WM_ACTIVATE: Log().push_back({"dlg", msg, LOWORD(wParam)}); return FALSE;
        case WM_COMMAND:
            Log().push_back({"dlg", msg, LOWORD(wParam)});
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 20)
                EndDialog(dialog, LOWORD(wParam) + 100);
            return TRUE;
    }
    return FALSE;
}

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) Log().push_back({IsWindowEnabled(hwnd) ? "owner" : "owner disabled", msg, 0});
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr uint32_t kDialogStyle = 0x90C80840;  // popup, visible, caption, system menu, centred, font
constexpr uint32_t kCaptionOk = 0x80000000;
constexpr res::DialogHeader kHeader{kDialogStyle, kCaptionOk, 0, 0, 120, 80, u"Probe", 12, u"Velmora Test"};
constexpr res::DialogItem kItems[] = {
    {0x50000000, 0, 4, 4, 40, 10, 5, 0, u"no tab stop", 0, u"Probe"},
    {0x50010000, 0, 4, 16, 40, 10, 10, 0, u"edit", 0, u"Probe"},
    {0x58010000, 0, 4, 28, 40, 10, 15, 0, u"disabled", 0, u"Probe"},
    {0x50010000, 0, 4, 40, 40, 10, 20, 0, u"button", 0, u"Probe"},
    {0x50010000, 0, 4, 52, 40, 10, 30, 0, u"all keys", 0, u"Probe"},
};
constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems), 5>(kHeader, kItems);

class DialogTest : public ::testing::Test {
public:
    HWND owner = nullptr;
    void SetUp() override {
        PlatformShutdown();
        Log().clear();
        g_initResult = true;
        g_focusInInit = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"Probe";
        RegisterClassW(&wc);
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = u"Owner";
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"Owner", u"Velmora", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Log().clear();
    }
    void TearDown() override {
        BackendSelect(nullptr);
        PlatformShutdown();
    }
    INT_PTR Run(std::deque<std::function<void()>> steps) {
        UseSteps(std::move(steps));
        return DialogBoxIndirectParamW(nullptr, kTemplate.data(), (DWORD)kTemplate.size(), owner, CALLBACK_Proc, 0);
    }
    // The centre of a dump part's rectangle, as a script finds it.
    static POINT PartCentre(const std::string& prefix) {
        std::string dump = DumpWindowTree();
        size_t at = dump.find(prefix);
        int x = 0, y = 0, w = 0, h = 0;
        if (at != std::string::npos) {
            size_t q = dump.find('"', dump.find('"', at) + 1);
            sscanf(dump.c_str() + q + 1, " %d,%d,%d,%d", &x, &y, &w, &h);
        }
        return POINT{x + w / 2, y + h / 2};
    }
};

std::function<void()> TapPart(const std::string& prefix) {
    return [prefix] {
        POINT p = DialogTest::PartCentre(prefix);
        InputMouse(WM_LBUTTONDOWN, p.x, p.y);
        Steps().push_front(Up(p.x, p.y));
    };
}

std::function<void()> Key(int vk) {
    return [vk] {
        InputKey(vk, true);
        Steps().push_front(KeyUp(vk));
    };
}

// The opening every run shares: WM_INITDIALOG names the first tab stop (10), the
// dialog is activated, and the focus rule gives that control the focus with its
// text selected.
const std::vector<Event> kOpening = {
    {"dlg", WM_INITDIALOG, 10}, {"c10", EM_SETSEL, 0}, {"dlg", WM_ACTIVATE, WA_ACTIVE}, {"c10", WM_SETFOCUS, 0}};

TEST_F(DialogTest, SequencesFromOpeningToEachWayOfEnding) {
    struct Case {
        const char* name;
        std::deque<std::function<void()>> steps;
        INT_PTR result;
        std::vector<Event> middle;  // between the opening and the closing
    };
    const std::vector<Event> kClosing = {{"dlg", WM_ACTIVATE, WA_INACTIVE}, {"c10", WM_KILLFOCUS, 0}};
    std::vector<Case> cases = {
        {"Enter", {Key(VK_RETURN)}, 101, {{"dlg", WM_COMMAND, IDOK}}},
        {"Escape", {Key(VK_ESCAPE)}, 102, {{"dlg", WM_COMMAND, IDCANCEL}}},
        {"caption OK", {TapPart("button id=1 \"OK\"")}, 101, {{"dlg", WM_COMMAND, IDOK}}},
        {"caption ×", {TapPart("button id=2 \"\u00D7\"")}, 102, {{"dlg", WM_COMMAND, IDCANCEL}}},
        // A press on the OK button released elsewhere does nothing; then Escape.
        {"caption OK let go outside",
         {[] {
              POINT p = PartCentre("button id=1 \"OK\"");
              InputMouse(WM_LBUTTONDOWN, p.x, p.y);
              Steps().push_front(Up(p.x - 100, p.y + 100));
              Steps().push_front(Move(p.x - 100, p.y + 100));
          },
          Key(VK_ESCAPE)},
         102,
         {{"dlg", WM_COMMAND, IDCANCEL}}},
        // Enter on a focused push button sends its own id.
        {"Tab to the button, Enter",
         {Key(VK_TAB), Key(VK_RETURN)},
         120,
         {{"c10", WM_KILLFOCUS, 0}, {"c20", WM_SETFOCUS, 0}, {"dlg", WM_COMMAND, 20}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        EXPECT_EQ(Run(std::move(c.steps)), c.result);
        std::vector<Event> expected = kOpening;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        std::vector<Event> closing = kClosing;
        if (c.result == 120) closing[1].who = "c20";
        expected.insert(expected.end(), closing.begin(), closing.end());
        EXPECT_EQ(Log(), expected);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
    }
}

TEST_F(DialogTest, TabVisitsTabStopsInOrderAndTheControlsKeepTheKeysTheyWant) {
    // Tab: 10 -> 20 -> 30 (15 is disabled, 5 no tab stop); 30 keeps Tab itself;
    // Shift+Tab from 20 back to 10; the edit keeps the arrows; Escape ends.
    std::deque<std::function<void()>> steps = {
        Key(VK_DOWN),
        Key(VK_TAB),
        Key(VK_TAB),
        Key(VK_TAB),
        [] { SetFocus(GetDlgItem(FindWindowW(WC_DIALOG, nullptr), 20)); },
        [] { InputKey(VK_SHIFT, true); },
        Key(VK_TAB),
        [] { InputKey(VK_SHIFT, false); },
        Key(VK_ESCAPE),
    };
    EXPECT_EQ(Run(std::move(steps)), 102);
    std::vector<Event> keys, focus;
    for (const Event& e : Log()) {
        if (e.message == WM_KEYDOWN) keys.push_back(e);
        if (e.message == WM_SETFOCUS) focus.push_back(e);
    }
    std::vector<Event> expectedKeys = {
        {"c10", WM_KEYDOWN, VK_DOWN}, {"c30", WM_KEYDOWN, VK_TAB}, {"c20", WM_KEYDOWN, VK_SHIFT}};
    EXPECT_EQ(keys, expectedKeys);
    std::vector<Event> expectedFocus = {{"c10", WM_SETFOCUS, 0}, {"c20", WM_SETFOCUS, 0}, {"c30", WM_SETFOCUS, 0},
                                        {"c20", WM_SETFOCUS, 0}, {"c10", WM_SETFOCUS, 0}};
    EXPECT_EQ(focus, expectedFocus);
}

TEST_F(DialogTest, WithoutTheFocusRuleTheProcedureChoosesTheFocus) {
    g_initResult = false;
    g_focusInInit = 20;
    int focused = 0;
    EXPECT_EQ(Run({[&] { focused = GetDlgCtrlID(GetFocus()); }, Key(VK_ESCAPE)}), 102);
    EXPECT_EQ(focused, 20);
    for (const Event& e : Log()) EXPECT_NE(e.message, (UINT)EM_SETSEL);
}

TEST_F(DialogTest, DialogUnitsComeFromTheTemplateFont) {
    HWND dialog = nullptr;
    RECT mapped{7, 7, 119, 21}, client{}, window{}, item{};
    LOGFONTW lf{};
    Run({[&] {
             dialog = FindWindowW(WC_DIALOG, u"Probe");
             MapDialogRect(dialog, &mapped);
             GetClientRect(dialog, &client);
             GetWindowRect(dialog, &window);
             GetWindowRect(GetDlgItem(dialog, 10), &item);
             GetObjectW((HFONT)SendMessageW(dialog, WM_GETFONT, 0, 0), sizeof lf, &lf);
         },
         Key(VK_ESCAPE)});
    // The test face at 12 points (16 pixels): the 52 letters are 450 pixels wide, so
    // x units are 9 / 4 pixels, y units 16 / 8.
    EXPECT_EQ(mapped.left, 16);
    EXPECT_EQ(mapped.top, 14);
    EXPECT_EQ(mapped.right, 268);
    EXPECT_EQ(mapped.bottom, 42);
    EXPECT_EQ(client.right, 270);
    EXPECT_EQ(client.bottom, 160);
    // A frame of one pixel and the caption; centred on the work area below the task bar.
    EXPECT_EQ(window.right - window.left, 272);
    EXPECT_EQ(window.bottom - window.top, 160 + 26 + 2);
    EXPECT_EQ(window.left, (480 - 272) / 2);
    EXPECT_EQ(window.top, 26 + (614 - 188) / 2);
    EXPECT_EQ(item.left - window.left, 1 + 9);
    EXPECT_EQ(item.top - window.top, 27 + 32);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Velmora Test");
}

TEST_F(DialogTest, TheSystemFontOfTheProgramsDialogsGivesUsableUnits) {
    constexpr res::DialogHeader header{kDialogStyle, kCaptionOk, 0, 0, 126, 58, u"Velmora", 8, u"System"};
    constexpr res::DialogItem items[] = {{0x50000000, 0, 7, 7, 112, 8, 1, 0, u"label", 0, u"Probe"}};
    static constexpr auto bytes = res::DialogTemplate<res::DialogSize(header, items), 1>(header, items);
    RECT r{0, 0, 4, 8};
    LOGFONTW lf{};
    UseSteps({[&] {
                  HWND d = FindWindowW(WC_DIALOG, nullptr);
                  MapDialogRect(d, &r);
                  GetObjectW((HFONT)SendMessageW(d, WM_GETFONT, 0, 0), sizeof lf, &lf);
              },
              Key(VK_ESCAPE)});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, bytes.data(), (DWORD)bytes.size(), owner, CALLBACK_Proc, 0), 102);
    EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 pixels per inch
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"System");
    EXPECT_GE(r.right, 5);
    EXPECT_LE(r.right, 8);
    EXPECT_GE(r.bottom, 11);
    EXPECT_LE(r.bottom, 15);
}

TEST_F(DialogTest, TheOwnerPaintsWhileDisabledAndAQuitReachesTheOuterLoop) {
    EXPECT_EQ(Run({[this] { InvalidateRect(owner, nullptr, TRUE); }, [] { PostQuitMessage(4); }}), IDCANCEL);
    bool painted = false;
    for (const Event& e : Log()) painted = painted || e.who == "owner disabled";
    EXPECT_TRUE(painted);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
}

// A signal while the dialog is open: the dialog is told IDCANCEL, then the main window
// closes.
TEST_F(DialogTest, TheOrderlyCloseCancelsTheDialogThenClosesTheOwner) {
    EXPECT_EQ(Run({[] { InputRequestCloseFromSignal(); }}), 102);
    EXPECT_EQ(Log().back(), (Event{"c10", WM_KILLFOCUS, 0}));
    // The program's loop takes the close's next step at its first idle turn.
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    EXPECT_EQ(m.wParam, 0u);  // the owner's WM_DESTROY quit, not a dry run
    EXPECT_FALSE(IsWindow(owner));
}

// The owner destroyed while the dialog runs takes the dialog with it: the loop ends
// with IDCANCEL, and the orderly close that follows at once leaves the gone dialog be.
TEST_F(DialogTest, DestroyingTheOwnerEndsTheDialog) {
    EXPECT_EQ(Run({[this] {
                  DestroyWindow(owner);
                  InputClose();
              }}),
              IDCANCEL);
    EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
}

TEST_F(DialogTest, TemplatesThatCannotBeUsedFailWithMinusOne) {
    constexpr res::DialogItem unknown[] = {{0x50000000, 0, 7, 7, 112, 8, 1, 0, u"x", 0, u"NoSuchClass"}};
    static constexpr auto bad = res::DialogTemplate<res::DialogSize(kHeader, unknown), 1>(kHeader, unknown);
    std::vector<uint8_t> cut(kTemplate.begin(), kTemplate.begin() + 60);
    std::vector<uint8_t> extended = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const void* bytes;
        DWORD size;
    };
    const Case cases[] = {
        {"unknown control class", bad.data(), (DWORD)bad.size()},
        {"cut short", cut.data(), (DWORD)cut.size()},
        {"extended kind", extended.data(), (DWORD)extended.size()},
        {"no bytes", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSteps({});
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, c.bytes, c.size, owner, CALLBACK_Proc, 0), -1);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
    }
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(115), owner, CALLBACK_Proc, 0), -1);
}

TEST_F(DialogTest, ItemCallsReachTheControls) {
    HWND dialog = nullptr;
    WCHAR text[16] = u"unchanged";
    UINT copied = 99, none = 99;
    Run({[&] {
             dialog = FindWindowW(WC_DIALOG, nullptr);
             SetDlgItemTextW(dialog, 10, u"typed");
             copied = GetDlgItemTextW(dialog, 10, text, 4);
             WCHAR other[4] = u"abc";
             none = GetDlgItemTextW(dialog, 99, other, 4);
             EXPECT_EQ(other[0], 0);
             EXPECT_EQ(SendDlgItemMessageW(dialog, 10, WM_GETTEXTLENGTH, 0, 0), 5);
             EXPECT_EQ(SendDlgItemMessageW(dialog, 99, WM_GETTEXTLENGTH, 0, 0), 0);
             EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), GetDlgItem(dialog, 30));
             EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 30), FALSE), GetDlgItem(dialog, 10));
             EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
         },
         Key(VK_ESCAPE)});
    EXPECT_EQ(copied, 3u);
    EXPECT_EQ(std::u16string(text), u"typ");
    EXPECT_EQ(none, 0u);
}

}  // namespace
