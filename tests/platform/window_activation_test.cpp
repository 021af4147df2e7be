// Activation never recurses: windows that hand the activation to one another from
// their WM_ACTIVATE end after a bounded number of messages, and a window that cannot
// take the activation (WS_EX_NOACTIVATE, as the shell's bars) never bounces it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/backend.h"
#include "window_recorder.h"

namespace {

// Each window of the ring hands the activation on to the next one when it gets it.
struct Ring {
    std::vector<HWND> windows;
    int depth = 0;
    int deepest = 0;
    int activations = 0;
};
Ring g_ring;

bool HandOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
    if (msg != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE) return false;
    ++g_ring.activations;
    auto it = std::find(g_ring.windows.begin(), g_ring.windows.end(), hwnd);
    if (it == g_ring.windows.end()) return false;
    HWND next = ++it == g_ring.windows.end() ? g_ring.windows.front() : *it;
    ++g_ring.depth;
    g_ring.deepest = std::max(g_ring.deepest, g_ring.depth);
    SetActiveWindow(next);
    --g_ring.depth;
    *result = 0;
    return true;
}

TEST(WindowActivation, WindowsHandingTheActivationOnEndWithoutRecursing) {
    for (int size : {2, 3, 12}) {
        SCOPED_TRACE(size);
        RecorderStart({WM_ACTIVATE});
        g_ring = Ring{};
        for (int i = 0; i < size; ++i) {
            std::u16string title = u"W" + std::u16string(1, char16_t(u'a' + i));
            g_ring.windows.push_back(MakeWindow(title.c_str(), WS_VISIBLE, 0, 30, 100, 100));
        }
        HWND first = g_ring.windows.front();
        Rec().answer = HandOn;
        Rec().log.clear();
        SetActiveWindow(first);
        // A bounded chain: the nested requests stop at the first window already in it
        // (or at the backstop for long rings), and the layer's state is the last asked.
        EXPECT_LE(g_ring.deepest, 8);
        EXPECT_LE(Rec().log.size(), 2u * 9u);
        EXPECT_NE(GetActiveWindow(), nullptr);
        EXPECT_TRUE(IsWindowVisible(GetActiveWindow()));
        PlatformShutdown();
    }
}

TEST(WindowActivation, TwoWindowsBouncingGiveTheTableSequenceOnce) {
    RecorderStart({WM_ACTIVATE});
    g_ring = Ring{};
    HWND a = MakeWindow(u"A", WS_VISIBLE, 0, 30, 100, 100);
    HWND b = MakeWindow(u"B", WS_VISIBLE, 0, 30, 100, 100);
    g_ring.windows = {a, b};
    SetActiveWindow(a);
    Rec().answer = HandOn;
    Rec().log.clear();
    // A was active; B is asked for, hands it to A, which hands it back to B: the
    // last request is a plain state change.
    SetActiveWindow(b);
    std::vector<Recorded> expected = {{"A", WM_ACTIVATE}, {"B", WM_ACTIVATE}, {"B", WM_ACTIVATE}, {"A", WM_ACTIVATE}};
    EXPECT_EQ(Rec().log, expected);
    EXPECT_EQ(GetActiveWindow(), b);
    PlatformShutdown();
}

TEST(WindowActivation, AWindowThatCannotBeActivatedKeepsTheActivationWhereItIs) {
    RecorderStart({WM_ACTIVATE, WM_LBUTTONDOWN});
    HWND main = MakeWindow(u"M", WS_VISIBLE, 0, 26, 480, 588);
    HWND bar = MakeWindow(u"Bar", WS_POPUP | WS_VISIBLE, 0, 614, 480, 26, main, 0, WS_EX_NOACTIVATE);
    HWND tip = MakeWindow(u"Tip", WS_POPUP | WS_VISIBLE, 0, 0, 480, 26, nullptr, 0, WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), main);
    Rec().log.clear();
    EXPECT_EQ(SetActiveWindow(bar), nullptr);
    EXPECT_EQ(SetFocus(tip), nullptr);
    EXPECT_EQ(GetActiveWindow(), main);
    // A press reaches the bar without moving the activation, with and without focus.
    InputMouse(WM_LBUTTONDOWN, 10, 620);
    InputMouse(WM_LBUTTONUP, 10, 620);
    DrainQueue();
    EXPECT_EQ(GetActiveWindow(), main);
    InputFocus(false);
    Rec().log.clear();
    InputMouse(WM_LBUTTONDOWN, 10, 10);
    InputMouse(WM_LBUTTONUP, 10, 10);
    InputMouse(WM_LBUTTONDOWN, 10, 620);
    InputMouse(WM_LBUTTONUP, 10, 620);
    DrainQueue();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    std::vector<Recorded> expected = {{"Tip", WM_LBUTTONDOWN}, {"Bar", WM_LBUTTONDOWN}};
    EXPECT_EQ(Rec().log, expected);
    // Focus back: the program's window, never the topmost bar.
    InputFocus(true);
    EXPECT_EQ(GetActiveWindow(), main);
    // The window going away hands the activation to one that can take it.
    HWND other = MakeWindow(u"O", WS_VISIBLE, 0, 26, 100, 100);
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(main);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    PlatformShutdown();
}

}  // namespace
