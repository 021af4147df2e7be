// The one modal loop: owners disabled and still painting, the end flag with its
// wake-up, WM_QUIT passed out through every open loop, and the orderly close (a
// signal) unwinding nested loops innermost first before the main window closes.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/window/message.h"
#include "platform/window/modal_loop.h"
#include "platform/platform.h"
#include "platform/window/window.h"

namespace {

// Shared by Proc and the tests. events is what the tests compare; onIdle holds the scripted steps.
struct Log {
    std::vector<std::string> events;
    // Run one by one, each time a modal loop goes idle (WM_ENTERIDLE to its owner).
    std::deque<std::function<void()>> onIdle;
};
Log& L() {
    static Log log;
    return log;
}

// Narrows each UTF-16 unit to one char, which holds for the ASCII titles used here.
std::string Title(HWND hwnd) {
    WCHAR text[32];
    int n = GetWindowTextW(hwnd, text, 32);
    return std::string(text, text + n);
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ENTERIDLE:
            if (!L().onIdle.empty()) {
                // The action is copied and popped before it runs. An action that starts a nested
                // loop then leaves the next entry for that loop's idle turns.
                auto action = L().onIdle.front();
                L().onIdle.pop_front();
                action();
            }
            return 0;
        case WM_PAINT:
            // Records whether the window was disabled, showing that an owner disabled by a modal
            // loop still gets WM_PAINT.
            L().events.push_back("paint " + Title(hwnd) + (IsWindowEnabled(hwnd) ? "" : " disabled"));
            break;
        case WM_CLOSE:
            L().events.push_back("close " + Title(hwnd));
            break;
        case WM_DESTROY:
            L().events.push_back("destroy " + Title(hwnd));
            // Only a parentless window's destruction posts WM_QUIT with code 0, which ends
            // RunMainLoop.
            if (!GetParent(hwnd)) PostQuitMessage(0);
            break;
    }
    // Every message goes on to DefWindowProcW, so WM_CLOSE still ends in destruction.
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ModalLoopTest : public ::testing::Test {
protected:
    HWND main = nullptr;
    void SetUp() override {
        // Clears windows and classes left by an earlier test before the class is registered again.
        PlatformShutdown();
        L() = Log{};
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"Loop";
        RegisterClassW(&wc);
        main = Make(u"M", nullptr);
    }
    void TearDown() override { PlatformShutdown(); }
    static HWND Make(const char16_t* title, HWND owner) {
        return CreateWindowExW(0, u"Loop", title, WS_POPUP | WS_VISIBLE, 40, 60, 200, 100, owner, nullptr, nullptr,
                               nullptr);
    }
    // The program's own loop, until WM_QUIT; returns its code.
    static int RunMainLoop() {
        MSG m;
        // Stops on 0 (WM_QUIT) and also on -1.
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return (int)m.wParam;
    }
};

void Cancelled(ModalLoop* loop) {
    L().events.push_back("cancel " + Title(loop->window));
    // The code depends on the depth at cancel time: the inner loop at depth 2 gets 22, the outer
    // at depth 1 gets 21.
    ModalLoopEnd(loop, 20 + ModalLoopDepth());
}

TEST_F(ModalLoopTest, ASignalUnwindsNestedLoopsInnermostFirstThenClosesTheMainWindow) {
    HWND dialog = Make(u"D", main);
    HWND box = Make(u"B", dialog);
    ModalLoop outer{dialog, main, true, MSGF_DIALOGBOX, nullptr, Cancelled, -1, nullptr, false, 0, false};
    ModalLoop inner{box, dialog, true, MSGF_DIALOGBOX, nullptr, Cancelled, -1, nullptr, false, 0, false};
    INT_PTR innerResult = 0;
    // Runs in the outer loop's first idle turn, so the inner loop is nested inside the outer one's
    // WM_ENTERIDLE.
    L().onIdle.push_back([&] {
        innerResult = ModalLoopRun(&inner);
        L().events.push_back("inner returned");
    });
    // Runs in the inner loop's idle turn, with both loops open and both owners disabled.
    L().onIdle.push_back([&] {
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_FALSE(IsWindowEnabled(dialog));
        EXPECT_EQ(ModalLoopDepth(), 2);
        InputRequestCloseFromSignal();
    });
    EXPECT_EQ(ModalLoopRun(&outer), 21);
    EXPECT_EQ(innerResult, 22);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(dialog));
    DestroyWindow(box);
    DestroyWindow(dialog);
    // The box and dialog are destroyed first, so only the main window's close is left to the
    // program's loop.
    EXPECT_EQ(RunMainLoop(), 0);
    const std::vector<std::string> expected = {"cancel B",  "inner returned", "cancel D", "destroy B",
                                               "destroy D", "close M",        "destroy M"};
    std::vector<std::string> got;
    // Paints are dropped because how many arrive is not part of the expected order.
    for (const std::string& e : L().events)
        if (e.compare(0, 5, "paint") != 0) got.push_back(e);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(ModalLoopTest, TheOwnerKeepsPaintingWhileDisabledAndEndWakesTheLoop) {
    HWND dialog = Make(u"D", main);
    ModalLoop loop{dialog, main, true, MSGF_DIALOGBOX, nullptr, nullptr, -1, nullptr, false, 0, false};
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    L().events.clear();
    // The owner is invalidated while disabled; the log must show it painting anyway.
    L().onIdle.push_back([&] { InvalidateRect(main, nullptr, TRUE); });
    // Ended from a handler of a posted message: the flag and the WM_NULL end the loop
    // before any further idle turn.
    L().onIdle.push_back([&] { PostMessageW(dialog, WM_USER, 0, 0); });
    // Must stay queued: its count of 1 is checked after the loop returns.
    L().onIdle.push_back([&] { ADD_FAILURE() << "the loop went on after its end"; });
    struct Ender {
        static bool Filter(ModalLoop* loop, MSG* msg) {
            if (msg->message == WM_USER) ModalLoopEnd(loop, 7);
            if (msg->message == WM_USER) ModalLoopEnd(loop, 8);  // the first end wins
            return false;
        }
    };
    loop.filter = Ender::Filter;
    EXPECT_EQ(ModalLoopRun(&loop), 7);
    EXPECT_EQ(L().onIdle.size(), 1u);
    EXPECT_EQ(L().events, std::vector<std::string>{"paint M disabled"});
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ModalLoopTest, AQuitInsideNestedLoopsReachesTheOuterLoop) {
    HWND dialog = Make(u"D", main);
    HWND box = Make(u"B", dialog);
    // The third-to-last-but-four entries, 2 and 3, are what the test expects each loop to return
    // when WM_QUIT ends it.
    ModalLoop outer{dialog, main, true, MSGF_DIALOGBOX, nullptr, nullptr, 2, nullptr, false, 0, false};
    ModalLoop inner{box, dialog, true, MSGF_DIALOGBOX, nullptr, nullptr, 3, nullptr, false, 0, false};
    INT_PTR innerResult = 0;
    L().onIdle.push_back([&] { innerResult = ModalLoopRun(&inner); });
    // Posted from the inner loop's idle turn; both loops must unwind, and the quit must remain
    // queued.
    L().onIdle.push_back([] { PostQuitMessage(5); });
    EXPECT_EQ(ModalLoopRun(&outer), 2);
    EXPECT_EQ(innerResult, 3);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(dialog));
    MSG m;
    // After both loops return, WM_QUIT is still waiting with its code of 5.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(ModalLoopTest, TheWindowGoingAwayEndsItsLoop) {
    HWND dialog = Make(u"D", main);
    ModalLoop loop{dialog, main, true, MSGF_DIALOGBOX, nullptr, nullptr, 9, nullptr, false, 0, false};
    // Destroying the owner also destroys the owned dialog, ending its loop with 9.
    L().onIdle.push_back([&] { DestroyWindow(main); });
    EXPECT_EQ(ModalLoopRun(&loop), 9);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

}  // namespace
