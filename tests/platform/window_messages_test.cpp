// Message sequences of creation, destruction, sending, posting and painting.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "window_recorder.h"

namespace {

// The only messages the table test logs. Anything else the layer sends while creating or
// destroying a window is left out, so the expected lists in kSequences name only these.
const std::vector<UINT> kLifeMessages = {WM_NCCREATE, WM_CREATE,   WM_SIZE,     WM_MOVE,     WM_SHOWWINDOW,
                                         WM_WINDOWPOSCHANGED,       WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS,
                                         WM_DESTROY, WM_NCDESTROY};

// Answers WM_CREATE alone, with -1. The row using it expects WM_NCDESTROY right after WM_CREATE
// and no WM_DESTROY. Every other message returns false, so RecordingProc hands it to
// DefWindowProcW.
bool FailCreate(HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CREATE) return false;
    *result = -1;
    return true;
}

// A 0 from WM_NCCREATE stops creation before WM_CREATE: the expected row goes straight from
// WM_NCCREATE to WM_NCDESTROY.
bool FailNcCreate(HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_NCCREATE) return false;
    *result = 0;
    return true;
}

// One table row. answer is installed in Rec().answer before run is called, and nullptr leaves
// every message to DefWindowProcW. expected is compared with the whole log, so an extra or missing
// watched message fails the row.
struct SequenceCase {
    const char* name;
    bool (*answer)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
    void (*run)();
    std::vector<Recorded> expected;
};

void CreateVisible() { MakeWindow(u"A", WS_VISIBLE, 0, 0, 100, 100); }

// A hidden window is never activated or focused, so its row has no WM_SHOWWINDOW, WM_ACTIVATE or
// WM_SETFOCUS.
void CreateHiddenThenDestroy() { DestroyWindow(MakeWindow(u"A", 0, 0, 0, 100, 100)); }

// Shared by both refusal rows: whichever stage refuses, CreateWindowExW must hand back a null
// handle.
void CreateRefused() { EXPECT_EQ(MakeWindow(u"A", WS_VISIBLE, 0, 0, 100, 100), nullptr); }

void DestroyFamily() {
    HWND p = MakeWindow(u"P", 0, 0, 0, 200, 200);
    // C is a child of P and G a child of C, giving a three-level chain for the down-then-up order
    // checked by the last row.
    HWND c = MakeWindow(u"C", WS_CHILD, 0, 0, 50, 50, p, 1);
    MakeWindow(u"G", WS_CHILD, 0, 0, 10, 10, c, 2);
    MakeWindow(u"O", WS_POPUP, 0, 0, 50, 50, c);  // owned by P, the child's top-level window
    // Drops the creation messages of all four windows, so the row compares only what
    // DestroyWindow(p) sends.
    Rec().log.clear();
    EXPECT_TRUE(DestroyWindow(p));
}

const SequenceCase kSequences[] = {
    {"visible top-level window: created, sized, shown, activated, focused",
     nullptr,
     CreateVisible,
     {{"A", WM_NCCREATE},
      {"A", WM_CREATE},
      {"A", WM_SIZE},
      {"A", WM_MOVE},
      {"A", WM_SHOWWINDOW},
      {"A", WM_ACTIVATE},
      {"A", WM_SETFOCUS},
      {"A", WM_WINDOWPOSCHANGED}}},
    {"hidden window destroyed",
     nullptr,
     CreateHiddenThenDestroy,
     {{"A", WM_NCCREATE}, {"A", WM_CREATE}, {"A", WM_SIZE}, {"A", WM_MOVE}, {"A", WM_DESTROY}, {"A", WM_NCDESTROY}}},
    {"-1 from WM_CREATE fails the creation",
     FailCreate,
     CreateRefused,
     {{"A", WM_NCCREATE}, {"A", WM_CREATE}, {"A", WM_NCDESTROY}}},
    {"0 from WM_NCCREATE fails the creation", FailNcCreate, CreateRefused, {{"A", WM_NCCREATE}, {"A", WM_NCDESTROY}}},
    {"owned windows first, then WM_DESTROY down the tree, WM_NCDESTROY up",
     nullptr,
     DestroyFamily,
     {{"O", WM_DESTROY},
      {"O", WM_NCDESTROY},
      {"P", WM_DESTROY},
      {"C", WM_DESTROY},
      {"G", WM_DESTROY},
      {"G", WM_NCDESTROY},
      {"C", WM_NCDESTROY},
      {"P", WM_NCDESTROY}}},
};

TEST(WindowMessages, SequencesMatchTheTable) {
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(c.name);
        // RecorderStart shuts the layer down and resets Rec(). Each row therefore begins with no
        // windows and an empty log, whatever the previous row left behind.
        RecorderStart(kLifeMessages);
        // Must come after RecorderStart, which replaces Rec() with a fresh Recorder and so clears
        // any earlier answer.
        Rec().answer = c.answer;
        c.run();
        EXPECT_EQ(Rec().log, c.expected);
    }
    PlatformShutdown();
}

TEST(WindowMessages, CreateSeesItsCreateStructAndChildrenDuringDestroy) {
    // The answer must be a capture-less lambda to convert to a function pointer, so the values it
    // reads and writes live in statics.
    static HWND child;
    static bool childAliveAtDestroy;
    static void* createParam;
    RecorderStart({});
    Rec().answer = [](HWND h, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
        // lpCreateParams carries the last argument of CreateWindowExW; here it is &token.
        if (msg == WM_CREATE) createParam = ((CREATESTRUCTW*)lp)->lpCreateParams;
        // Sampled while the parent handles WM_DESTROY; the test expects the child to be still
        // alive at that point.
        if (msg == WM_DESTROY && TitleOf(h) == "P") childAliveAtDestroy = IsWindow(child);
        return false;
    };
    int token = 0;
    // CreateWindowExW is called directly because MakeWindow always passes nullptr as the creation
    // parameter.
    HWND p = CreateWindowExW(0, u"Rec", u"P", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, &token);
    EXPECT_EQ(createParam, &token);
    child = MakeWindow(u"C", WS_CHILD, 0, 0, 5, 5, p, 3);
    DestroyWindow(p);
    EXPECT_TRUE(childAliveAtDestroy);
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(IsWindow(child));
    // A second destroy of a handle that is gone fails instead of acting on whatever now holds its
    // slot.
    EXPECT_FALSE(DestroyWindow(p));
    PlatformShutdown();
}

TEST(WindowMessages, StaleHandlesAreRefusedAfterTheSlotIsReused) {
    RecorderStart({});
    HWND a = MakeWindow(u"A", 0, 0, 0, 10, 10);
    SetWindowLongW(a, GWL_USERDATA, 42);
    DestroyWindow(a);
    HWND b = MakeWindow(u"B", 0, 0, 0, 10, 10);
    // b gets 7 so that a stale a resolving to b's record would read 7; the check below expects 0
    // instead.
    SetWindowLongW(b, GWL_USERDATA, 7);
    EXPECT_NE(a, b);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(GetWindowLongW(a, GWL_USERDATA), 0);
    // A send to the dead handle reaches no procedure and yields 0.
    EXPECT_EQ(SendMessageW(a, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(a, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLongW(b, GWL_USERDATA), 7);
    PlatformShutdown();
}

TEST(WindowMessages, NestedSendsReturnThroughEachLevel) {
    static HWND a, b;
    RecorderStart({WM_USER, WM_USER + 1, WM_USER + 2});
    Rec().answer = [](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT* result) {
        // Each level forwards wParam plus one and transforms the inner result on the way back. The
        // chain is w=1 at A, w=2 at B, w=3 at A again; this returns 3, then 3*10=30, then 30+1=31.
        if (msg == WM_USER) *result = SendMessageW(b, WM_USER + 1, w + 1, 0) + 1;
        else if (msg == WM_USER + 1) *result = SendMessageW(a, WM_USER + 2, w + 1, 0) * 10;
        else if (msg == WM_USER + 2) *result = (LRESULT)w;
        else return false;
        return true;
    };
    a = MakeWindow(u"A", 0, 0, 0, 10, 10);
    b = MakeWindow(u"B", 0, 0, 0, 10, 10);
    EXPECT_EQ(SendMessageW(a, WM_USER, 1, 0), 31);  // ((1 + 2) * 10) + 1
    // The log is in order of entry, because RecordingProc records before calling the answer. The
    // outer send is therefore first even though it finishes last.
    std::vector<Recorded> expected = {{"A", WM_USER}, {"B", WM_USER + 1}, {"A", WM_USER + 2}};
    EXPECT_EQ(Rec().log, expected);
    PlatformShutdown();
}

TEST(WindowMessages, PaintComesOnlyWhenNothingElseIsQueued) {
    RecorderStart({WM_USER, WM_USER + 1, WM_ERASEBKGND, WM_PAINT});
    HWND a = MakeWindow(u"A", WS_VISIBLE, 0, 0, 100, 100);
    PostMessageW(a, WM_USER, 0, 0);
    PostMessageW(a, WM_USER + 1, 0, 0);
    // Both posted messages are dispatched first; WM_PAINT is generated only once the queue holds
    // nothing else.
    DrainQueue();
    // WM_ERASEBKGND comes after WM_PAINT because it is sent while the default WM_PAINT is being
    // handled, and each entry is logged on arrival.
    std::vector<Recorded> expected = {{"A", WM_USER}, {"A", WM_USER + 1}, {"A", WM_PAINT}, {"A", WM_ERASEBKGND}};
    EXPECT_EQ(Rec().log, expected);
    // Validated by the default WM_PAINT: nothing more.
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    PlatformShutdown();
}

TEST(WindowMessages, InvalidateWithAndWithoutEraseAndUpdateWindow) {
    RecorderStart({WM_ERASEBKGND, WM_PAINT});
    HWND a = MakeWindow(u"A", WS_VISIBLE, 0, 0, 100, 100);
    // Sends the pending first paint at once, without the queue: WM_PAINT plus the WM_ERASEBKGND it
    // brings.
    UpdateWindow(a);
    EXPECT_EQ(Rec().log.size(), 2u);  // the first paint, at once
    Rec().log.clear();
    UpdateWindow(a);
    EXPECT_TRUE(Rec().log.empty());  // nothing to paint: nothing sent

    RECT r{10, 10, 20, 20};
    // FALSE asks for no erase, so the later UpdateWindow logs WM_PAINT alone.
    InvalidateRect(a, &r, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(a, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.bottom, 20);
    RECT r2{50, 0, 60, 5};
    // The update rectangle grows to the union of both rectangles: {10,10,20,20} and {50,0,60,5}
    // give {10,0,60,20}.
    InvalidateRect(a, &r2, FALSE);
    GetUpdateRect(a, &u, FALSE);
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 0);
    EXPECT_EQ(u.right, 60);
    UpdateWindow(a);
    std::vector<Recorded> noErase = {{"A", WM_PAINT}};
    EXPECT_EQ(Rec().log, noErase);

    Rec().log.clear();
    // nullptr invalidates the whole client area, and TRUE marks it for erasing.
    InvalidateRect(a, nullptr, TRUE);
    PAINTSTRUCT ps;
    // BeginPaint called by the test itself does the erase, so the log holds WM_ERASEBKGND and no
    // WM_PAINT.
    HDC dc = BeginPaint(a, &ps);
    EXPECT_NE(dc, nullptr);
    EXPECT_FALSE(ps.fErase);  // the default procedure erased
    // The whole client width of 100, from the nullptr invalidation.
    EXPECT_EQ(ps.rcPaint.right, 100);
    EndPaint(a, &ps);
    // EndPaint leaves no update region behind.
    EXPECT_FALSE(GetUpdateRect(a, &u, FALSE));
    std::vector<Recorded> erased = {{"A", WM_ERASEBKGND}};
    EXPECT_EQ(Rec().log, erased);

    // A hidden window is not painted until it shows.
    ShowWindow(a, SW_HIDE);
    // Even with an update region, the hidden window makes no WM_PAINT available to PeekMessageW.
    InvalidateRect(a, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    PlatformShutdown();
}

TEST(WindowMessages, ParentsPaintBeforeTheirChildren) {
    RecorderStart({WM_PAINT});
    HWND p = MakeWindow(u"P", WS_VISIBLE, 0, 0, 100, 100);
    // The child covers parent coordinates 10..30 on both axes.
    MakeWindow(u"C", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p, 1);
    DrainQueue();
    std::vector<Recorded> expected = {{"P", WM_PAINT}, {"C", WM_PAINT}};
    EXPECT_EQ(Rec().log, expected);
    // Invalidating the parent over the child repaints both.
    Rec().log.clear();
    // Overlaps the child's top-left corner from 10 to 15, so the child is repainted along with the
    // parent, the parent first.
    RECT r{0, 0, 15, 15};
    InvalidateRect(p, &r, TRUE);
    DrainQueue();
    EXPECT_EQ(Rec().log, expected);
    PlatformShutdown();
}

// The parent's erase covers its child's frame: the frame comes back with the child.
TEST(WindowMessages, AChildsBorderSurvivesItsParentsRepaint) {
    RecorderStart({});
    HWND p = MakeWindow(u"P", WS_VISIBLE, 0, 0, 100, 100);
    // WS_BORDER gives the child a frame to look for in the parent's pixels.
    HWND c = MakeWindow(u"C", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 20, 20, p, 1);
    DrainQueue();
    auto frame = [p] {
        HDC dc = GetDC(p);
        // Both points are read through the parent's DC in parent coordinates. (10,10) is the
        // child's corner; (29,20) is its rightmost column, 10+20-1, halfway down. 0 is black.
        COLORREF corner = GetPixel(dc, 10, 10), side = GetPixel(dc, 29, 20);
        ReleaseDC(p, dc);
        return corner == 0 && side == 0;
    };
    EXPECT_TRUE(frame());
    // Erases the whole parent, child area included; the frame must be drawn again afterwards.
    InvalidateRect(p, nullptr, TRUE);
    DrainQueue();
    EXPECT_TRUE(frame());
    EXPECT_TRUE(IsWindow(c));
    PlatformShutdown();
}

TEST(WindowMessages, QuitComesAfterThePostedMessagesWithItsCode) {
    RecorderStart({});
    HWND a = MakeWindow(u"A", 0, 0, 0, 10, 10);
    PostMessageW(a, WM_USER, 5, 0);
    // Posted after WM_USER, yet WM_QUIT must not overtake it.
    PostQuitMessage(7);
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 5u);
    // GetMessageW returns 0 for WM_QUIT, with the exit code in wParam.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    // Posted messages of a destroyed window are dropped.
    PostMessageW(a, WM_USER, 0, 0);
    DestroyWindow(a);
    // The WM_USER posted just before DestroyWindow is gone from the queue.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    PlatformShutdown();
}

TEST(WindowMessages, PeekNoRemoveLeavesTheMessageAndFiltersApply) {
    RecorderStart({});
    HWND a = MakeWindow(u"A", 0, 0, 0, 10, 10);
    HWND b = MakeWindow(u"B", 0, 0, 0, 10, 10);
    PostMessageW(a, WM_USER, 1, 0);
    PostMessageW(b, WM_USER + 5, 2, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 1u);
    // Filtering by b skips a's earlier message and removes b's.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    // The range WM_USER+1..WM_USER+9 excludes the WM_USER still queued, so nothing matches and
    // nothing is removed.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    PlatformShutdown();
}

TEST(WindowMessages, TranslateMessageMakesCharacters) {
    struct Case {
        int vk;
        bool shift;
        WCHAR expected;  // 0: no WM_CHAR
    };
    // Letters give lower case unless shift is down, and shifted '7' gives '&'. Arrow and function
    // keys produce no character.
    const Case cases[] = {
        {'A', false, u'a'}, {'A', true, u'A'},        {'7', false, u'7'},      {'7', true, u'&'},
        {VK_SPACE, false, u' '}, {VK_RETURN, false, u'\r'}, {VK_ESCAPE, false, 0x1B},
        {VK_OEM_PERIOD, false, u'.'}, {VK_LEFT, false, 0}, {VK_F3, false, 0},
    };
    RecorderStart({});
    HWND a = MakeWindow(u"A", 0, 0, 0, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        MSG m;
        // Empties the queue, so the two takes below get exactly this case's shift message and key.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The shift state follows the messages as they are taken from the queue.
        PostMessageW(a, c.shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0);
        PostMessageW(a, WM_KEYDOWN, c.vk, 1);
        ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
        // The first take handled the shift message and set the shift state; this one takes the key
        // that TranslateMessage sees.
        ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(TranslateMessage(&m), c.expected ? TRUE : FALSE);
        if (c.expected) {
            // The WM_CHAR that TranslateMessage posted is now first in the queue.
            ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(m.message, (UINT)WM_CHAR);
            EXPECT_EQ(m.wParam, (WPARAM)c.expected);
        }
    }
    PlatformShutdown();
}

TEST(WindowMessages, DefWindowProcClosesAndErases) {
    RecorderStart({});
    HWND a = MakeWindow(u"A", WS_VISIBLE, 0, 0, 40, 30);
    HDC dc = GetDC(a);
    RECT all{0, 0, 40, 30};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    // Reads the window's pixels directly: row 5, column 5, at index 5*width+5.
    Surface* s = &WindowLookup(a)->surface;
    EXPECT_EQ(s->pixels[5 * s->width + 5], 0x000000u);
    // The class brush, COLOR_WINDOW+1 from RecorderStart, paints white, and the handler returns 1
    // for done.
    EXPECT_EQ(SendMessageW(a, WM_ERASEBKGND, (WPARAM)dc, 0), 1);
    EXPECT_EQ(s->pixels[5 * s->width + 5], 0xFFFFFFu);
    ReleaseDC(a, dc);

    // A class without a brush leaves erasing to the window.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Bare";
    RegisterClassW(&wc);
    HWND bare = CreateWindowExW(0, u"Bare", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HDC bdc = GetDC(bare);
    // With no hbrBackground, the default handler returns 0 and paints nothing.
    EXPECT_EQ(SendMessageW(bare, WM_ERASEBKGND, (WPARAM)bdc, 0), 0);
    ReleaseDC(bare, bdc);

    // The default WM_CLOSE destroys the window and returns 0.
    EXPECT_EQ(SendMessageW(a, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(a));
    PlatformShutdown();
}

TEST(WindowMessages, TextGoesThroughTheMessages) {
    RecorderStart({WM_SETTEXT, WM_GETTEXT});
    HWND a = MakeWindow(u"Old", 0, 0, 0, 10, 10);
    EXPECT_TRUE(SetWindowTextW(a, u"New title"));
    WCHAR buf[5];
    // The 5-unit buffer holds 4 characters and the terminator; the count excludes the terminator.
    EXPECT_EQ(GetWindowTextW(a, buf, 5), 4);
    EXPECT_EQ(std::u16string(buf), u"New ");
    EXPECT_EQ(GetWindowTextLengthW(a), 9);
    // One WM_SETTEXT and one WM_GETTEXT; creating the window with the title "Old" adds neither.
    EXPECT_EQ(Rec().log.size(), 2u);
    PlatformShutdown();
}

}  // namespace
