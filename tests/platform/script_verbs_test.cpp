// The script's verbs driving real controls through the headless backend: keys with
// modifiers (Shift to select, Ctrl for the clipboard), the wheel under the pointer, and
// the clipboard set and dumped from the script.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "control_fixture.h"
#include "platform/window/dump.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs `script` (lines) to its end over the host's windows, as the program's loop would.
void RunScript(const std::string& dir, const std::string& script) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << script;
    PlatformOptions options{};
    options.headless = true;
    snprintf(options.script, sizeof options.script, "%s", path.c_str());
    ASSERT_TRUE(kHeadlessBackend.Open(&options));
    BackendSelect(&kHeadlessBackend);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

TEST(ScriptVerbs, ModifiedKeysWheelAndClipboardDriveTheControls) {
    char dir[] = "/tmp/velmora-verbs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    StartHost();
    BackendClipboardSetText(nullptr);
    HWND edit = MakeControl(u"EDIT", u"", ES_AUTOHSCROLL, 10, 10, 200, 24, 7);
    HWND list = MakeControl(u"LISTBOX", u"", WS_VSCROLL, 10, 50, 150, 80, 8);
    for (int i = 0; i < 20; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"row");
    SetFocus(edit);
    // The list's middle on the screen: the host's client starts at 0,26.
    RunScript(d,
              "clip dump " + d + "/empty.txt\n"
              "type hello\n"
              "key shift+LEFT\n"
              "key SHIFT+left\n"
              "key ctrl+x\n"
              "key HOME\n"
              "key ctrl+v\n"
              "clip set X Y\n"
              "key END\n"
              "key ctrl+V\n"
              "key ctrl+shift+HOME\n"
              "key control+c\n"
              "clip dump " + d + "/clip.txt\n"
              "wheel 85 116 -2\n"
              "dump " + d + "/tree.txt\n");
    EXPECT_EQ(ReadAll(d + "/empty.txt"), "");
    EXPECT_EQ(access((d + "/empty.txt").c_str(), F_OK), 0);
    EXPECT_EQ(ReadAll(d + "/clip.txt"), "lohelX Y");
    std::string tree = ReadAll(d + "/tree.txt");
    EXPECT_NE(tree.find("EDIT \"lohelX Y\" 10,36,200,24 id=7 sel=0,8 focus\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("scrollbar \"\" 147,76,13,80 min=0 max=15 pos=6\n"), std::string::npos) << tree;
    StopHost();
    for (const char* f : {"/empty.txt", "/clip.txt", "/tree.txt", "/script.txt"}) std::remove((d + f).c_str());
    rmdir(dir);
}

}  // namespace
