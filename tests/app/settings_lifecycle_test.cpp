// Settings as the main window's life moves them: read before the window exists,
// written once when it is destroyed.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/settings_lifecycle.h"
#include "app/startup.h"
#include "platform/heap.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"
#include "platform/registry/registry.h"
#include "platform/window/scrollbar.h"
#include "platform/window/window.h"
#include "tests/app/frame_window_fixture.h"
#include "view/text_view.h"

namespace {

using SettingsLifecycle = FrameWindowTest;

void ClearSettings() { RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey); }

std::string Bytes(const char* data, size_t n) { return std::string(data, n); }

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replacements of the settings file so far: each write is one, even of the same bytes.
long Replacements() { return RegistryIoCount(REGISTRY_IO_RENAME); }

}  // namespace

TEST_F(SettingsLifecycle, FirstStartWritesOnlyWhatItHasAtExit) {
    Start();
    DWORD type;
    std::string bytes;
    // The program path is the one value written at start; it creates the key.
    ASSERT_TRUE(Stored(u"Program Path", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_GT(bytes.size(), 2u);
    EXPECT_FALSE(Stored(u"Flags", &type, &bytes));
    EXPECT_EQ(g_app.lesson, 1);
    EXPECT_EQ(g_app.flags, kDefaultFlags);
    EXPECT_EQ(g_app.font.alphabetBase, 97);

    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredNumber(u"Flags"), kDefaultFlags);
    EXPECT_EQ(StoredNumber(u"Lesson"), 1);
    EXPECT_EQ(StoredNumber(u"LastPosition"), 0);
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 97);
    ASSERT_TRUE(Stored(u"Bookmarks", &type, &bytes));
    EXPECT_EQ(bytes, Bytes("\0\0", 2));
    EXPECT_FALSE(Stored(u"FontName", &type, &bytes));
    EXPECT_FALSE(Stored(u"FontSize", &type, &bytes));
    EXPECT_FALSE(Stored(u"SearchString", &type, &bytes));
}

TEST_F(SettingsLifecycle, StoredLessonAndPositionOpenTheView) {
    // Numbers may be decimal strings; only their low 16 bits count; a stored lesson of
    // 0 starts at lesson 1 from its top.
    struct Case {
        const char* what;
        const char16_t* lessonText;  // null: stored as a number
        DWORD lesson;
        DWORD position;
        int openedLesson;
        int top;
    } cases[] = {
        {"decimal string", u"12", 0, 4, 12, 4},
        {"a letter", u"x", 0, 4, 72, 4},
        {"number", nullptr, 40, 9, 40, 9},
        {"high bits dropped", nullptr, 0x10005, 0x20003, 5, 3},
        {"lesson 0", nullptr, 0, 9, 1, 0},
        {"lesson 0 as a string", u"0", 0, 9, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettings();
        if (c.lessonText)
            StoreString(u"Lesson", c.lessonText);
        else
            StoreNumber(u"Lesson", c.lesson);
        StoreNumber(u"LastPosition", c.position);
        Start();
        EXPECT_EQ(g_app.lesson, c.openedLesson);
        EXPECT_TRUE(ShowsLesson(c.openedLesson));
        EXPECT_EQ(Top(), c.top);
        int max, pos;
        ScrollBar(&max, &pos);
        EXPECT_EQ(pos, c.top);
        EXPECT_EQ(Boxes(), 0);
        Stop();
        EXPECT_EQ(StoredNumber(u"Lesson"), c.openedLesson);
        EXPECT_EQ(StoredNumber(u"LastPosition"), c.top);
    }
}

TEST_F(SettingsLifecycle, MissingLessonShowsAnEmptyViewUntilTheLessonChanges) {
    // Every number outside 1..131 is a missing lesson: 31767 would be the index, and
    // 64537 up would wrap to other resource ids (64638 to the menu bar's). Above 131 the
    // steps wrap as computed: to 1, except Previous from 132.
    struct Case {
        DWORD stored;
        WORD command;
        int to;
    } cases[] = {{200, kCmdNextArticle, 1},    {200, kCmdPreviousArticle, 1}, {132, kCmdNextArticle, 1},
                 {132, kCmdPreviousArticle, 131}, {0xFFFF, kCmdNextArticle, 1},  {31767, kCmdNextArticle, 1},
                 {64537, kCmdPreviousArticle, 1}, {64638, kCmdNextArticle, 1},   {64667, kCmdNextArticle, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SCOPED_TRACE(c.command);
        ClearSettings();
        MessageBoxClearLog();
        StoreNumber(u"Lesson", c.stored);
        StoreNumber(u"LastPosition", 6);
        Start();
        ASSERT_NE(g_app.mainWindow, nullptr);
        ASSERT_EQ(Boxes(), 1);
        const MessageBoxRecord& box = MessageBoxLog(nullptr)[0];
        EXPECT_EQ(std::u16string(box.text), u"Resource not found");
        EXPECT_EQ(std::u16string(box.caption), u"Error");
        EXPECT_EQ(box.type, (UINT)MB_ICONEXCLAMATION);
        EXPECT_EQ(box.owner, g_app.mainWindow);
        ASSERT_NE(g_app.view, nullptr);
        EXPECT_EQ(g_app.view->text, nullptr);
        EXPECT_EQ(g_app.lesson, c.stored);
        // An empty view takes input without moving.
        Send(WM_KEYDOWN, VK_NEXT, 0);
        Send(WM_KEYDOWN, VK_END, 0);
        Send(WM_VSCROLL, SB_PAGEDOWN, 0);
        Send(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 500));
        Send(WM_COMMAND, kCmdBookmark, 0);
        EXPECT_EQ(g_app.lesson, c.stored);

        Send(WM_COMMAND, c.command, 0);
        EXPECT_EQ(g_app.lesson, c.to);
        EXPECT_TRUE(ShowsLesson(c.to));
        EXPECT_EQ(Top(), 0);
        EXPECT_EQ(Boxes(), 1);
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(StoredNumber(u"Lesson"), c.to);
    }
    // Left where it is, the missing lesson keeps its number and its stored position;
    // an idle moment finds nothing changed.
    ClearSettings();
    StoreNumber(u"Lesson", 31767);
    StoreNumber(u"LastPosition", 6);
    Start();
    EXPECT_EQ(g_app.view->text, nullptr);
    const long before = Replacements();
    Send(WM_KEYDOWN, VK_NEXT, 0);
    Send(WM_TIMER, kIdleSaveTimer, 0);
    EXPECT_EQ(Replacements(), before);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredNumber(u"Lesson"), 31767);
    EXPECT_EQ(StoredNumber(u"LastPosition"), 6);
}

TEST_F(SettingsLifecycle, LongFontNameAndSearchStringAreCut) {
    StoreString(u"FontName", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");  // 40 units
    const std::string fifty(50, 'q');
    Store(u"SearchString", REG_BINARY, fifty.c_str(), 51);
    Start();
    EXPECT_EQ(std::u16string(g_app.font.face), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(std::u16string(g_app.view->font.face), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(std::string(g_app.searchString), std::string(33, 'q'));
    Stop();
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Stored(u"FontName", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(bytes.size(), 64u);
    ASSERT_TRUE(Stored(u"SearchString", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    EXPECT_EQ(bytes, std::string(33, 'q') + std::string(1, '\0'));
}

TEST_F(SettingsLifecycle, FontNumbersAndEveryFlagsBitSurviveARun) {
    struct Case {
        uint32_t flags;
    } cases[] = {
        {kDefaultFlags & ~0x40040000u},  // the bits nothing reads, cleared
        {kDefaultFlags | 0x0800012Fu},   // bits nothing reads, set
        {0xFFFFFFFFu},
        {0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ClearSettings();
        StoreNumber(u"Flags", c.flags);
        StoreNumber(u"FontSize", (DWORD)-20);
        StoreNumber(u"FontAsciiBase", 0x5D0);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        EXPECT_EQ(g_app.view->font.size, -20);
        EXPECT_EQ(g_app.font.alphabetBase, 0x5D0);
        // Paging moves the view whatever the flags.
        ShowAt(10);
        Send(WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_GT(Top(), 10);
        Stop();
        EXPECT_EQ(StoredNumber(u"Flags"), c.flags);
        EXPECT_EQ(StoredNumber(u"FontSize"), 0xFFFFFFECu);
        EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0x5D0);
    }
}

TEST_F(SettingsLifecycle, WithoutAViewLastPositionIsNotWritten) {
    // Find the allocation of the view itself: the first failure that leaves the window
    // without a view and shows nothing.
    bool found = false;
    for (int n = 1; n <= 100 && !found; ++n) {
        ClearSettings();
        MessageBoxClearLog();
        StoreNumber(u"LastPosition", 9);
        HeapFailAfter(n);
        Start();
        HeapFailAfter(0);
        found = g_app.mainWindow && !g_app.view && Boxes() == 0;
        if (!found) Stop();
    }
    ASSERT_TRUE(found);
    // Every handler copes with the missing view; a lesson change still counts.
    Send(WM_KEYDOWN, VK_NEXT, 0);
    Send(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(Send(WM_VSCROLL, SB_LINEDOWN, 0), 1);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 100));
    InvalidateRect(g_app.mainWindow, nullptr, TRUE);
    MoveWindow(g_app.mainWindow, 0, 26, 300, 300, TRUE);
    Pump();
    Send(WM_COMMAND, kCmdNextArticle, 0);
    EXPECT_EQ(g_app.lesson, 2);
    Send(WM_COMMAND, kCmdCopy, 0);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredNumber(u"LastPosition"), 9);
    EXPECT_EQ(StoredNumber(u"Lesson"), 2);
    EXPECT_EQ(StoredNumber(u"Flags"), kDefaultFlags);
}

TEST_F(SettingsLifecycle, SavedOnceWhenTheWindowOutlivesTheSave) {
    // The out-of-memory exit saves while the window still exists; it ends later.
    StoreNumber(u"Lesson", 12);
    Start();
    ShowAt(20);
    SaveAndQuit();
    Pump();
    EXPECT_EQ(quitCode_, 0);
    EXPECT_EQ(g_app.view, nullptr);
    EXPECT_EQ(StoredNumber(u"LastPosition"), 20);
    ASSERT_TRUE(IsWindow(g_app.mainWindow));
    Send(WM_KEYDOWN, VK_NEXT, 0);
    Send(WM_VSCROLL, SB_PAGEDOWN, 0);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 500));
    MoveWindow(g_app.mainWindow, 0, 26, 300, 300, TRUE);
    InvalidateRect(g_app.mainWindow, nullptr, TRUE);
    Pump();
    Send(WM_COMMAND, kCmdNextArticle, 0);
    EXPECT_EQ(g_app.lesson, 13);
    EXPECT_EQ(Stop(), 0);
    // The second exit posts the quit message only.
    EXPECT_EQ(StoredNumber(u"Lesson"), 12);
    EXPECT_EQ(StoredNumber(u"LastPosition"), 20);
}

TEST_F(SettingsLifecycle, RunningOutOfMemoryWhileLoadingKeepsTheStoredSettings) {
    // The first allocation of the start is the buffer for the stored face name.
    const DWORD flags = 0x91100040;
    StoreNumber(u"Flags", flags);
    StoreNumber(u"Lesson", 12);
    StoreString(u"FontName", u"Tahoma");
    const BYTE list[] = {7, 0, 0, 0};
    Store(u"Bookmarks", REG_BINARY, list, 4);
    HeapFailAfter(1);
    Start();
    HeapFailAfter(0);
    ASSERT_GE(Boxes(), 1);
    EXPECT_EQ(BoxText(0), u"There is not enough memory, aborting");
    EXPECT_EQ(quitCode_, 0);
    Stop();
    // Nothing was loaded yet when the exit ran: what it writes must not replace the
    // stored values with blanks.
    EXPECT_EQ(StoredNumber(u"Flags"), flags);
    EXPECT_EQ(StoredNumber(u"Lesson"), 12);
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Stored(u"Bookmarks", &type, &bytes));
    EXPECT_EQ(bytes, Bytes("\x07\0\0\0", 4));
    ASSERT_TRUE(Stored(u"FontName", &type, &bytes));
    EXPECT_EQ(bytes.size(), 14u);
}

TEST_F(SettingsLifecycle, RunningOutOfMemoryAnywhereInTheStartLeavesTheSettingsFileAlone) {
    // Every kind of value set, as a run writes them back.
    StoreNumber(u"Flags", 0x91100040);
    StoreNumber(u"Lesson", 12);
    StoreNumber(u"LastPosition", 4);
    StoreString(u"FontName", u"Tahoma");
    StoreNumber(u"FontSize", 18);
    Store(u"SearchString", REG_BINARY, "iron", 5);
    const BYTE list[] = {7, 0, 12, 0, 0, 0};
    Store(u"Bookmarks", REG_BINARY, list, sizeof list);
    Start();
    Stop();
    const std::string file = folder_ + "/registry.reg";
    const std::string before = ReadWhole(file);
    ASSERT_NE(before.find("\"LastPosition\"=dword:00000004"), std::string::npos) << before;
    const long live = HeapLiveBlocks();
    const long first = HeapAllocationCount();
    Start();
    const long allocations = HeapAllocationCount() - first;
    Stop();
    ASSERT_EQ(ReadWhole(file), before);
    ASSERT_GT(allocations, 10);

    // Each allocation from the settings' first read to the first paint fails in turn:
    // the exit of GuardedAlloc or a view that lacks a part, never a changed file.
    int exits = 0;
    for (long n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        MessageBoxClearLog();
        HeapFailAfter((int)n);
        Start();
        HeapFailAfter(0);
        const int quit = quitCode_;
        const bool exited = Boxes() > 0 && BoxText(0) == u"There is not enough memory, aborting";
        if (exited) {
            ++exits;
            EXPECT_EQ(quit, 0);
            EXPECT_EQ(g_app.mainWindow, nullptr);  // the start ends without a window
        }
        Stop();
        EXPECT_EQ(ReadWhole(file), before);
        EXPECT_EQ(HeapLiveBlocks(), live);
    }
    EXPECT_GE(exits, 3);  // the face, the search text and the bookmarks
}

TEST_F(SettingsLifecycle, RunningOutOfMemoryOnABootOptionStoresNothing) {
    // A boot option stored as text is read into a GuardedAlloc buffer before any
    // setting is loaded; failing there ends the start with the message alone.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kBootOptionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char16_t text[] = u"1";
    ASSERT_EQ(RegSetValueExW(key, u"IgnoreActivate", 0, REG_SZ, (const BYTE*)text, sizeof text), ERROR_SUCCESS);
    RegCloseKey(key);
    StoreNumber(u"Flags", 0x91100040);
    StoreNumber(u"Lesson", 12);
    const std::string file = folder_ + "/registry.reg";
    const std::string before = ReadWhole(file);
    const long live = HeapLiveBlocks();
    HeapFailAfter(1);
    EXPECT_EQ(StartUp(nullptr, nullptr, u"", SW_SHOW), 0);
    HeapFailAfter(0);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(0), u"There is not enough memory, aborting");
    EXPECT_EQ(g_app.mainWindow, nullptr);
    EXPECT_EQ(ReadWhole(file), before);
    EXPECT_EQ(HeapLiveBlocks(), live);
    Pump();
    EXPECT_EQ(quitCode_, 0);
}

TEST_F(SettingsLifecycle, AFontSizeBeyondTheScreenIsHeldToItsHeight) {
    struct Case {
        DWORD stored;
        int size;
    } cases[] = {{18, 18}, {(DWORD)-20, -20}, {640, 640}, {641, 640}, {0x40000000, 640}, {0x80000000, -640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ClearSettings();
        StoreNumber(u"FontSize", c.stored);
        Start();
        ASSERT_NE(g_app.view, nullptr);
        EXPECT_EQ(g_app.font.size, c.size);
        EXPECT_EQ(g_app.view->font.size, c.size);
        Send(WM_KEYDOWN, VK_NEXT, 0);
        Send(WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(StoredNumber(u"FontSize"), (DWORD)c.size);
    }
}

TEST_F(SettingsLifecycle, IdleSavesWhatChangedAndOnlyThen) {
    StoreNumber(u"Lesson", 5);
    StoreNumber(u"LastPosition", 3);
    Start();
    ASSERT_NE(g_app.view, nullptr);
    enum Action { kNothing, kDownThenUp, kPageDown, kBookmark, kNextLesson, kMatchCase };
    struct Step {
        const char* what;
        Action action;
        bool saves;
    } steps[] = {
        {"no input", kNothing, false},
        {"a line down and back", kDownThenUp, false},
        {"a page down", kPageDown, true},
        {"idle again", kNothing, false},
        {"a bookmark", kBookmark, true},
        {"the next lesson", kNextLesson, true},
        {"a flag the search dialog sets", kMatchCase, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const long before = Replacements();
        switch (s.action) {
        case kNothing: break;
        case kDownThenUp: Send(WM_KEYDOWN, VK_DOWN, 0); Send(WM_KEYDOWN, VK_UP, 0); break;
        case kPageDown: Send(WM_KEYDOWN, VK_NEXT, 0); break;
        case kBookmark: Send(WM_COMMAND, kCmdBookmark, 0); break;
        case kNextLesson: Send(WM_COMMAND, kCmdNextArticle, 0); break;
        case kMatchCase: g_app.flags ^= kFlagMatchCase; break;
        }
        Send(WM_TIMER, kIdleSaveTimer, 0);
        EXPECT_EQ(Replacements() != before, s.saves);
        // Saved values are those an exit would write; the reader goes on.
        EXPECT_TRUE(IsWindow(g_app.mainWindow));
        EXPECT_FALSE(g_settingsSaved);
        EXPECT_EQ(StoredNumber(u"Lesson"), g_app.lesson);
        if (s.saves) {
            EXPECT_EQ(StoredNumber(u"LastPosition"), Top());
            EXPECT_EQ(StoredNumber(u"Flags"), g_app.flags);
        }
    }
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Stored(u"Bookmarks", &type, &bytes));
    EXPECT_EQ(bytes, Bytes("\x05\0\0\0", 4));  // the bookmark of lesson 5
    // Once the exit has saved, an idle moment stores nothing more.
    SaveAndQuit();
    const long saved = Replacements();
    Send(WM_KEYDOWN, VK_NEXT, 0);
    Send(WM_TIMER, kIdleSaveTimer, 0);
    EXPECT_EQ(Replacements(), saved);
}
