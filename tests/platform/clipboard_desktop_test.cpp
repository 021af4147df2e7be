// The desktop clipboard through SDL, under a virtual X server: a text with non-ASCII
// characters set by one process is read by another, and back in the first. The test
// runs itself under xvfb-run in two roles; it is skipped when xvfb-run is missing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "platform/window/clipboard.h"
#include "tests/platform/desktop_session.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"

namespace {

// What the owner puts there, and what comes back: the unpaired half as U+FFFD.
const std::u16string kSent = u"Gr\u00fc\u00dfe \u2014 \u4f60\u597d \xD83D\xDE00 \xD800!";
const std::u16string kBack = u"Gr\u00fc\u00dfe \u2014 \u4f60\u597d \xD83D\xDE00 \xFFFD!";

std::u16string ReadClipboard() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) return u"<not open>";
    if (const WCHAR* data = (const WCHAR*)GetClipboardData(CF_UNICODETEXT)) text = data;
    CloseClipboard();
    return text;
}

// Inside the virtual display: the reader writes what it finds as UTF-8.
void RunReader(const std::string& out) {
    ASSERT_TRUE(StartDesktop("clipboard_desktop_test")) << "no SDL display";
    WriteFileText(out, Utf8FromUtf16(ReadClipboard().c_str()));
    PlatformShutdown();
}

// Inside the virtual display: the owner sets the text, reads it back, has a second
// process read it while answering the desktop's requests, and reports.
void RunOwner(const std::string& out) {
    ASSERT_TRUE(StartDesktop("clipboard_desktop_test")) << "no SDL display";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    WCHAR* block = (WCHAR*)LocalAlloc(LMEM_FIXED, (kSent.size() + 1) * sizeof(WCHAR));
    kSent.copy(block, kSent.size());
    block[kSent.size()] = 0;
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    CloseClipboard();
    std::string own = Utf8FromUtf16(ReadClipboard().c_str());
    std::string readerOut = out + ".reader";
    pid_t reader = SpawnProcess(
        {SelfPath(), "--gtest_filter=ClipboardDesktop.*"},
        {.env = EnvironmentWith({"VELMORA_CLIP_ROLE=reader", "VELMORA_CLIP_OUT=" + readerOut, NoLeakCheck()})});
    ASSERT_GT(reader, 0);
    int status = WaitForExit(reader, 20000, PumpDesktop);
    WriteFileText(out, own + "\n" + std::to_string(status) + "\n" + ReadFileText(readerOut));
    PlatformShutdown();
}

TEST(ClipboardDesktop, NonAsciiTextCrossesTheDesktopClipboard) {
    const char* role = getenv("VELMORA_CLIP_ROLE");
    const char* out = getenv("VELMORA_CLIP_OUT");
    if (role && out && std::string(role) == "owner") return RunOwner(out);
    if (role && out && std::string(role) == "reader") return RunReader(out);

    std::string xvfb = FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is missing (package xvfb): the desktop clipboard is not tested";
    char dir[] = "/tmp/velmora-clip-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string result = std::string(dir) + "/owner.txt";
    // A runtime folder of its own, so no reader of the user's is found or disturbed.
    pid_t owner = SpawnProcess({xvfb, "-a", SelfPath(), "--gtest_filter=ClipboardDesktop.*"},
                               {.env = EnvironmentWith({"VELMORA_CLIP_ROLE=owner", "VELMORA_CLIP_OUT=" + result,
                                                        std::string("XDG_RUNTIME_DIR=") + dir,
                                                        std::string("XDG_CONFIG_HOME=") + dir, NoLeakCheck()})});
    ASSERT_GT(owner, 0);
    ASSERT_EQ(WaitForExit(owner, 60000), 0) << ReadFileText(result);
    std::string want = Utf8FromUtf16(kBack.c_str());
    EXPECT_EQ(ReadFileText(result), want + "\n0\n" + want);
    std::remove(result.c_str());
    std::remove((result + ".reader").c_str());
    rmdir(dir);
}

}  // namespace
