// The Choose Section dialog over a plain owner window: what it returns, the rows it
// opens with (bookmarks first), taps, keys, the scroll bar and the wheel, resizing, and
// an index that is missing or empty. Input comes in steps, one each time the dialog
// waits.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "outline/choose_section.h"
#include "outline_fixture.h"
#include "platform/backend/backend.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/window/dialog.h"
#include "platform/window/dump.h"
#include "platform/window/message.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "tests/platform/scripted_input.h"

namespace {

using Strings = std::vector<std::string>;
using StepList = std::deque<std::function<void()>>;

// Indentation gives the nesting: lesson 4 sits two sections down, and most tests open the dialog
// on it, so its whole path must be shown.
const char kIndex[] =
    "section 16240 Introduction\n"
    "  lesson 1 Hydrogen\n"
    "  lesson 2 Helium\n"
    "section 16250 The Light Metals\n"
    "  lesson 3 Lithium\n"
    "  section 16251 Earlier Metals\n"
    "    lesson 4 Beryllium\n"
    "lesson 5 Boron\n";

// The dump's row lines of the open dialog, without their rectangles:
// "TEXT level=N section|lesson open|closed".
Strings Rows() {
    // Each row line looks like `row "Boron" x,y,w,h level=1 lesson closed`; the text between the
    // quotes is kept and the rectangle after it is skipped, giving "Boron level=1 lesson closed".
    Strings out;
    std::istringstream in(DumpWindowTree());
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("row \"");
        if (at == std::string::npos) continue;
        size_t close = line.find('"', at + 5);
        // at + 5 is the first character after `row "`, and close + 2 is where the rectangle
        // starts, so the search finds the space after the rectangle.
        out.push_back(line.substr(at + 5, close - at - 5) + line.substr(line.find(' ', close + 2)));
    }
    return out;
}

// The screen rectangle of the first dump part whose line starts with `prefix`.
RECT PartRect(const std::string& prefix) {
    // Takes a fresh dump on every call, so it reflects the layout at the moment a step runs.
    std::string dump = DumpWindowTree();
    size_t at = dump.find(prefix);
    int x = 0, y = 0, w = 0, h = 0;
    if (at != std::string::npos) {
        // Skips to the closing quote of the first quoted text at or after the prefix; the
        // rectangle follows it as x,y,w,h.
        size_t q = dump.find('"', dump.find('"', at) + 1);
        std::sscanf(dump.c_str() + q + 1, " %d,%d,%d,%d", &x, &y, &w, &h);
    }
    // A missing part gives an empty rectangle at 0,0, so a tap on it lands at the screen origin.
    return RECT{x, y, x + w, y + h};
}

// The point is computed only when the step runs, after the earlier steps have changed the rows;
// the button-up goes to the front of the queue so it is delivered at the very next wait, ahead of
// any later step.
std::function<void()> TapAt(std::function<POINT()> where) {
    return [where] {
        POINT p = where();
        InputMouse(WM_LBUTTONDOWN, p.x, p.y);
        Steps().push_front(Up(p.x, p.y));
    };
}
// A tap in the middle of a row's text, or of another dump part.
std::function<void()> TapRow(const std::string& text) {
    return TapAt([text] {
        RECT r = PartRect("row \"" + text + "\"");
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
}
std::function<void()> TapPart(const std::string& prefix) {
    return TapAt([prefix] {
        RECT r = PartRect(prefix);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
}
// Same pattern as a tap: key-down now, with the matching key-up queued first for the next wait.
std::function<void()> Key(int vk) {
    return [vk] {
        InputKey(vk, true);
        Steps().push_front(KeyUp(vk));
    };
}

// Reads the dialog's vertical scroll bar, which the tests compare with the outline's top row.
int ScrollPos(HWND hwnd) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &si);
    return si.nPos;
}

int ScrollMax(HWND hwnd) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &si);
    return si.nMax;
}

class ChooseSectionTest : public ::testing::Test {
protected:
    HWND owner = nullptr;
    FontSpec font = TestFace(16);

    // Starts each test from a reset platform and zeroed app state, with kIndex installed as the
    // index resource.
    void SetUp() override {
        PlatformShutdown();
        std::memset(&g_app, 0, sizeof g_app);
        g_fullScreen = 0;
        g_taskBarWindow = nullptr;
        InstallResources(kIndex);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"Owner";
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"Owner", u"Velmora", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        // Drains the owner's creation messages so none are left for the dialog's own loop to
        // handle.
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    void TearDown() override {
        SetBookmarks({});
        UninstallResources();
        BackendSelect(nullptr);
        PlatformShutdown();
    }
    // Stores the lessons with a trailing 0 after them while the count excludes it: {3, 99, 1}
    // gives a count of 3 and four words allocated. An empty list leaves the pointer null and the
    // count 0.
    void SetBookmarks(std::vector<uint16_t> lessons) {
        LocalFree(g_app.bookmarks);
        g_app.bookmarks = nullptr;
        g_app.bookmarkCount = (uint16_t)lessons.size();
        if (lessons.empty()) return;
        lessons.push_back(0);
        g_app.bookmarks = (uint16_t*)LocalAlloc(LMEM_FIXED, lessons.size() * 2);
        std::memcpy(g_app.bookmarks, lessons.data(), lessons.size() * 2);
    }
    // Blocks until the dialog ends, feeding it one step each time it waits, and returns the chosen
    // lesson, or 0 for none.
    WORD Run(WORD lesson, StepList steps) {
        UseSteps(std::move(steps));
        return ChooseSection(nullptr, owner, lesson, &font);
    }
};

TEST_F(ChooseSectionTest, OkKeepsTheLessonCancelGivesNoneATapGivesItsLesson) {
    struct Case {
        const char* what;
        StepList steps;
        WORD result;
    } cases[] = {
        {"Return", {Key(VK_RETURN)}, 4},
        {"Escape", {Key(VK_ESCAPE)}, 0},
        {"the caption's OK", {TapPart("button id=1 ")}, 4},
        {"the caption's close button", {TapPart("button id=2 ")}, 0},
        {"a tap on another lesson", {TapRow("Boron")}, 5},
        {"a tap on the shown lesson", {TapRow("Beryllium")}, 4},
        {"a section opened, then a lesson in it", {TapRow("Introduction"), TapRow("Helium")}, 2},
        {"a tap beside the rows does nothing", {TapAt([] { return POINT{300, 500}; }), Key(VK_RETURN)}, 4},
    };
    // After this warm-up, later runs allocate and free only their own blocks, so the live-block
    // count must come back to the same value.
    Run(4, {Key(VK_ESCAPE)});  // the shared text buffers reach their size
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        long live = HeapLiveBlocks();
        EXPECT_EQ(Run(4, std::move(c.steps)), c.result);
        // After every way of ending, nothing stays allocated, the dialog window is gone, its
        // outline pointer is cleared and the owner is enabled again.
        EXPECT_EQ(HeapLiveBlocks(), live);
        EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
        EXPECT_EQ(g_sectionDialog.outline, nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(ChooseSectionTest, OpensOnTheLessonsPathWithTheBookmarksFirst) {
    // The Bookmarks section lists the rows in the stored order (3 then 1, so Lithium then
    // Hydrogen) and is open. The rest of the index shows the path to lesson 4 with its sections
    // closed.
    SetBookmarks({3, 99, 1});  // 99 is not in the index: it gets no row
    Strings rows;
    RECT client{}, first{};
    int width = 0, height = 0;
    // This step runs at the dialog's first wait, so it sees the layout the dialog opened with.
    Run(4, {[&] {
                rows = Rows();
                HWND dialog = g_sectionDialog.dialog;
                GetClientRect(dialog, &client);
                width = g_sectionDialog.outline->width;
                height = g_sectionDialog.outline->height;
                first = PartRect("row \"Bookmarks\"");
                POINT origin{0, 0};
                ClientToScreen(dialog, &origin);
                // Shifts the screen rectangle by the client origin, so the first row is checked in
                // client coordinates.
                first = RECT{first.left - origin.x, first.top - origin.y, first.right - origin.x,
                             first.bottom - origin.y};
            },
            Key(VK_ESCAPE)});
    EXPECT_EQ(rows, (Strings{
                        "Bookmarks level=1 section open",
                        "Lithium level=2 lesson closed",
                        "Hydrogen level=2 lesson closed",
                        "Introduction level=1 section closed",
                        "The Light Metals level=1 section closed",
                        "Earlier Metals level=2 section closed",
                        "Beryllium level=3 lesson closed",
                        "Boron level=1 lesson closed",
                    }));
    // Laid out for the dialog's whole client area before anything was shown.
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    // The row text starts 13 pixels in; the dump rectangle does not begin at the left edge.
    EXPECT_EQ(first.left, 13);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.bottom, 16);  // "Bookmarks" is a regular row
}

TEST_F(ChooseSectionTest, ScrollingByKeysScrollBarAndWheel) {
    std::string source;
    // Sixty level-1 lessons give far more rows than fit, so there is a maximum top row to reach.
    for (int n = 1; n <= 60; ++n) source += "lesson " + std::to_string(n) + " Lesson " + std::to_string(n) + "\n";
    InstallResources(source.c_str());
    struct Step {
        const char* what;
        std::function<void(HWND)> act;
        // -2 stands for the number of rows shown, and -3 for three rows above the maximum.
        int top;  // -1: the maximum top row
    };
    auto vscroll = [](int code, int pos = 0) {
        return [code, pos](HWND d) { SendMessageW(d, WM_VSCROLL, MAKEWPARAM(code, (WORD)pos), 0); };
    };
    auto key = [](int vk) {
        return [vk](HWND) {
            InputKey(vk, true);
            Steps().push_front(KeyUp(vk));
        };
    };
    auto wheel = [](int notches) { return [notches](HWND) { InputWheel(200, 300, notches); }; };
    int shown = 0;
    std::vector<Step> steps = {
        {"Up at the top", key(VK_UP), 0},
        {"Down", key(VK_DOWN), 1},
        {"Page Down moves one row", key(VK_NEXT), 2},
        {"Page Up moves one row", key(VK_PRIOR), 1},
        {"Up", key(VK_UP), 0},
        {"SB_LINEUP at the top", vscroll(SB_LINEUP), 0},
        {"SB_LINEDOWN", vscroll(SB_LINEDOWN), 1},
        {"SB_BOTTOM moves one row", vscroll(SB_BOTTOM), 2},
        {"SB_TOP", vscroll(SB_TOP), 0},
        {"SB_PAGEDOWN by the rows shown", vscroll(SB_PAGEDOWN), -2},
        {"SB_PAGEUP", vscroll(SB_PAGEUP), 0},
        {"SB_THUMBTRACK", vscroll(SB_THUMBTRACK, 7), 7},
        {"SB_THUMBPOSITION past the end", vscroll(SB_THUMBPOSITION, 500), -1},
        {"SB_ENDSCROLL", vscroll(SB_ENDSCROLL), -1},
        {"Down at the end", key(VK_DOWN), -1},
        {"a wheel notch up: three rows", wheel(1), -3},
        {"two notches down", wheel(-2), -1},
        {"a long turn up stops at the top", wheel(40), 0},
    };
    std::vector<std::pair<int, int>> seen;  // top row, scroll bar position
    int maxTop = 0;
    StepList script;
    // Each action queues its recording at the front, so the top row and scroll position are
    // captured at the next wait, after the action's messages have been handled. After a key this
    // comes even before its key-up.
    for (Step& s : steps)
        script.push_back([&s, &seen] {
            s.act(g_sectionDialog.dialog);
            Steps().push_front([&seen] {
                seen.push_back({g_sectionDialog.outline->topRow, ScrollPos(g_sectionDialog.dialog)});
            });
        });
    // Runs before any step and captures the view's limits at the top of the list.
    script.push_front([&] {
        maxTop = g_sectionDialog.outline->maxTopRow;
        shown = g_sectionDialog.outline->shownRows;
    });
    script.push_back(Key(VK_ESCAPE));
    Run(1, std::move(script));
    ASSERT_EQ(seen.size(), steps.size());
    ASSERT_GT(maxTop, 10);
    ASSERT_GT(shown, 10);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        // For example, "a wheel notch up: three rows" from the maximum expects maxTop - 3, and the
        // next two notches down stop at maxTop again instead of going past it.
        int expected = steps[i].top == -1 ? maxTop : steps[i].top == -2 ? shown : steps[i].top == -3 ? maxTop - 3 : steps[i].top;
        EXPECT_EQ(seen[i].first, expected);
        // The scroll bar position must track the top row after every kind of scroll.
        EXPECT_EQ(seen[i].second, expected);
    }
}

TEST_F(ChooseSectionTest, AScreenResizeKeepsOpenSectionsAndReopensTheBookmarks) {
    SetBookmarks({5});
    Strings before, after;
    RECT client{};
    int width = 0;
    // Opening on lesson 2 shows Introduction's path. The first tap closes Bookmarks and the second
    // opens The Light Metals, so both changes can be checked after the resize.
    Run(2, {TapRow("Bookmarks"), TapRow("The Light Metals"), [&] { before = Rows(); },
            [] { InputResize(400, 500); },
            [&] {
                after = Rows();
                GetClientRect(g_sectionDialog.dialog, &client);
                width = g_sectionDialog.outline->width;
            },
            Key(VK_ESCAPE)});
    EXPECT_EQ(before, (Strings{
                          "Bookmarks level=1 section closed",
                          "Introduction level=1 section closed",
                          "Helium level=2 lesson closed",
                          "The Light Metals level=1 section open",
                          "Lithium level=2 lesson closed",
                          "Earlier Metals level=2 section closed",
                          "Boron level=1 lesson closed",
                      }));
    // After the resize the open sections stay as they were, except that Bookmarks is open again,
    // with bookmark 5 (Boron) as its level-2 row.
    Strings expected = before;
    expected[0] = "Bookmarks level=1 section open";
    expected.insert(expected.begin() + 1, "Boron level=2 lesson closed");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(client.right, width);
    // The outline is laid out again for the new client width, which fits within the 400-pixel
    // screen.
    EXPECT_LE(client.right, 400);
}

TEST_F(ChooseSectionTest, ASecondRequestWhileOpenChoosesNothing) {
    WORD second = 99;
    OutlineView* before = nullptr;
    OutlineView* after = nullptr;
    // The nested call happens while the first dialog waits; it must return 0 at once and leave the
    // open dialog's outline in place, and the tap then ends the first dialog with Boron.
    EXPECT_EQ(Run(3, {[&] {
                          before = g_sectionDialog.outline;
                          second = ChooseSection(nullptr, owner, 3, &font);
                          after = g_sectionDialog.outline;
                      },
                      TapRow("Boron")}),
              5);
    EXPECT_EQ(second, 0);
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(after, before);
}

TEST_F(ChooseSectionTest, AMissingOrEmptyIndexShowsNoRowsOrTheBookmarksAlone) {
    struct Case {
        const char* what;
        const char* index;  // null: no index resource
        std::vector<uint16_t> bookmarks;
        Strings rows;
    } cases[] = {
        {"no index", nullptr, {}, {}},
        {"no index, bookmarks", nullptr, {2}, {"Bookmarks level=1 section open"}},
        {"an index whose first record has no title", "lesson 1\nlesson 2 Helium\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null index removes the resource. An index whose first record has no title shows no
        // rows, and without bookmarks the list is empty.
        InstallResources(c.index);
        SetBookmarks(c.bookmarks);
        Strings rows;
        long live = HeapLiveBlocks();
        EXPECT_EQ(Run(4, {[&] { rows = Rows(); }, TapAt([] { return POINT{40, 60}; }), Key(VK_RETURN)}), 4);
        EXPECT_EQ(HeapLiveBlocks(), live);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ChooseSectionTest, InFullScreenTheDialogHidesTheTaskBarWhenActivated) {
    // Stands in as the task bar: a visible window 26 high across the top of the screen.
    HWND bar = CreateWindowExW(0, u"Owner", u"", WS_VISIBLE, 0, 0, 480, 26, nullptr, nullptr, nullptr, nullptr);
    g_fullScreen = 1;
    g_taskBarWindow = bar;
    bool visible = true;
    RECT r{};
    Run(1, {[&] {
                visible = IsWindowVisible(bar);
                GetWindowRect(g_sectionDialog.dialog, &r);
            },
            Key(VK_ESCAPE)});
    EXPECT_FALSE(visible);
    // With the task bar hidden, the dialog starts at the very top of the screen.
    EXPECT_EQ(r.top, 0);
    g_fullScreen = 0;
    g_taskBarWindow = nullptr;
}

}  // namespace

namespace {

// Every allocation of an opening failing in turn: the out-of-memory path ends the
// dialog (its quit reaches the loop), and nothing is left allocated or used after
// being freed.
TEST_F(ChooseSectionTest, RunningOutOfMemoryWhileItOpensEndsItCleanly) {
    // The warm-up run sizes the shared buffers, so each failing run starts from the same
    // live-block count.
    SetBookmarks({3});
    Run(4, {Key(VK_ESCAPE)});
    int failures = 0;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        long live = HeapLiveBlocks();
        long before = HeapAllocationCount();
        HeapFailAfter(n);
        WORD result = Run(4, {Key(VK_RETURN)});
        HeapFailAfter(0);
        // The failure was reached only if the run made at least n allocations. Once an opening
        // needs fewer than n, every later n would also pass untouched, so the loop stops.
        bool fired = HeapAllocationCount() - before >= n;
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT) DispatchMessageW(&m);
        // Even when it fails while opening, the dialog returns the lesson it was given and leaves
        // nothing behind.
        EXPECT_EQ(result, 4);
        EXPECT_EQ(HeapLiveBlocks(), live);
        EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
        EXPECT_EQ(g_sectionDialog.dialog, nullptr);
        if (!fired) break;
        ++failures;
    }
    // Opening takes more than five allocations, and the loop ends before its 399-step limit.
    EXPECT_GT(failures, 5);
    EXPECT_LT(failures, 399);
}

}  // namespace

namespace {

// A section with id 0 toggles with the result 0, which also refreshes the scroll range.
TEST_F(ChooseSectionTest, ASectionWithIdZeroKeepsTheScrollBarTrue) {
    std::string source = "section 0 Zero\n";
    for (int n = 1; n <= 60; ++n) source += "  lesson " + std::to_string(n) + " Lesson " + std::to_string(n) + "\n";
    InstallResources(source.c_str());
    int closed = -1, opened = -1, maxTop = -1;
    Run(100, {[&] { closed = ScrollMax(g_sectionDialog.dialog); }, TapRow("Zero"),
              [&] {
                  opened = ScrollMax(g_sectionDialog.dialog);
                  maxTop = g_sectionDialog.outline->maxTopRow;
              },
              Key(VK_ESCAPE)});
    // Before the tap only the closed section shows, so there is nothing to scroll. Opening it must
    // set the scroll range to the outline's maximum top row, even though a toggle of id 0 returns
    // the same 0 as no choice.
    EXPECT_EQ(closed, 0);
    EXPECT_GT(maxTop, 0);
    EXPECT_EQ(opened, maxTop);
}

}  // namespace
