// Timers at the message level: WM_TIMER after posted messages and painting, re-armed
// by a second SetTimer, gone with KillTimer or the window, and firing during a
// script's `sleep`, which then sleeps the rest of its time.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/platform.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    DWORD tick;
};
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER || msg == WM_USER || msg == WM_PAINT || msg == WM_CLOSE)
        Log().push_back(Seen{msg, wParam, GetTickCount()});
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Timers : public ::testing::Test {
protected:
    HWND w = nullptr;
    void SetUp() override {
        PlatformShutdown();
        Log().clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"T";
        RegisterClassW(&wc);
        w = CreateWindowExW(0, u"T", u"T", WS_POPUP | WS_VISIBLE, 0, 30, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
        Drain();
        Log().clear();
    }
    void TearDown() override { PlatformShutdown(); }
    // Everything that is there now, dispatched; the messages taken, in order.
    static std::vector<UINT> Drain() {
        std::vector<UINT> taken;
        MSG m;
        for (int guard = 0; guard < 100 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (m.message == WM_QUIT) break;
            taken.push_back(m.message);
            DispatchMessageW(&m);
        }
        return taken;
    }
    static void Wait(int ms) { usleep(ms * 1000); }
};

TEST_F(Timers, ADueTimerComesAfterPostedMessagesAndPaintingWithItsId) {
    ASSERT_EQ(SetTimer(w, 42, 10, nullptr), 42u);
    Wait(30);
    PostMessageW(w, WM_USER, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[2].wParam, 42u);
    // Taking it armed it a period from then: nothing is due at once, however late the
    // loop was.
    EXPECT_TRUE(Drain().empty());
    Wait(30);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER}));
}

TEST_F(Timers, ATimerIsReArmedKilledOrGoneWithItsWindow) {
    // Set again with the same id: the new period holds.
    SetTimer(w, 1, 10, nullptr);
    EXPECT_EQ(SetTimer(w, 1, 100000, nullptr), 1u);
    // Killed.
    SetTimer(w, 2, 10, nullptr);
    EXPECT_TRUE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 2));
    Wait(30);
    EXPECT_TRUE(Drain().empty());
    EXPECT_GT(TimerNextDueMs(), 1000);
    // A window's timers end with it; the same id on another window is another timer.
    HWND other = CreateWindowExW(0, u"T", u"O", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetTimer(other, 1, 10, nullptr);
    DestroyWindow(other);
    EXPECT_FALSE(KillTimer(other, 1));
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_EQ(TimerNextDueMs(), -1);
    // Only live windows get timers.
    EXPECT_EQ(SetTimer(other, 3, 10, nullptr), 0u);
}

TEST_F(Timers, AThreadTimerGetsItsOwnIdAndItsProcedure) {
    static std::vector<UINT_PTR> called;
    called.clear();
    TIMERPROC proc = [](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(msg, (UINT)WM_TIMER);
        called.push_back(id);
    };
    UINT_PTR a = SetTimer(nullptr, 0, 10, proc), b = SetTimer(nullptr, 0, 10, proc);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(KillTimer(nullptr, b));
    Wait(30);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER}));
    EXPECT_EQ(called, (std::vector<UINT_PTR>{a}));
    EXPECT_TRUE(Log().empty());  // the procedure took it, not a window
}

// A script's `sleep` lets due timers fire while it lasts, then sleeps the rest: the
// line after it (here the end of the script, which closes the window) comes only when
// the whole time is over.
TEST_F(Timers, TimersFireDuringTheScriptsSleepWhichSleepsItsWholeTime) {
    char dir[] = "/tmp/velmora-timer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/s.txt";
    std::ofstream(path) << "sleep 400\n";
    PlatformOptions options{};
    options.headless = true;
    snprintf(options.script, sizeof options.script, "%s", path.c_str());
    ASSERT_TRUE(kHeadlessBackend.Open(&options));
    BackendSelect(&kHeadlessBackend);
    SetTimer(w, 5, 30, nullptr);
    DWORD start = GetTickCount();
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    std::filesystem::remove_all(dir);

    int timers = 0;
    DWORD closed = 0;
    for (const Seen& s : Log()) {
        if (s.message == WM_TIMER) {
            EXPECT_EQ(closed, 0u) << "a timer after the close";
            EXPECT_EQ(s.wParam, 5u);
            ++timers;
        }
        if (s.message == WM_CLOSE) closed = s.tick;
    }
    EXPECT_GE(timers, 2);
    ASSERT_NE(closed, 0u);
    EXPECT_GE(closed - start, 400u);
}

}  // namespace
