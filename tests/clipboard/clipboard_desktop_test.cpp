// Copy and Append through the desktop clipboard of a virtual X server: the reader puts
// lessons there, and another process pastes them. Runs itself under xvfb-run in two
// roles; skipped when xvfb-run is missing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/guarded_alloc.h"
#include "clipboard/copy_lesson.h"
#include "lesson_fixture.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "platform/window/clipboard.h"
#include "tests/platform/desktop_session.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "view/text_view.h"

namespace {

// The other program: pastes what the desktop clipboard holds, as UTF-8.
void RunPaster(const std::string& out) {
    ASSERT_TRUE(StartDesktop("clipboard_desktop_test")) << "no SDL display";
    std::u16string text;
    if (OpenClipboard(nullptr)) {
        // Clipboard data is only valid while the clipboard is open, so it is copied into text
        // before closing; if opening fails, text stays empty and the comparison fails.
        if (const WCHAR* data = (const WCHAR*)GetClipboardData(CF_UNICODETEXT)) text = data;
        CloseClipboard();
    }
    // Written as UTF-8 so the parent compares plain bytes.
    WriteFileText(out, Utf8FromUtf16(text.c_str()));
    PlatformShutdown();
}

// The reader: Copy of lesson 1, then Append of lesson 2; the paster reads the result
// while the reader keeps answering the desktop.
void RunReader(const std::string& out) {
    ASSERT_TRUE(StartDesktop("clipboard_desktop_test")) << "no SDL display";
    SetOutOfMemoryExit(nullptr);
    std::vector<BYTE> first = ShippedLesson(1), second = ShippedLesson(2);
    TextView view{};
    view.text = first.data();
    // The second argument 0 replaces the clipboard with lesson 1, and 1 appends lesson 2 after it;
    // both results are reported and expected to be 0.
    int copied = CopyLessonToClipboard(&view, 0);
    view.text = second.data();
    int appended = CopyLessonToClipboard(&view, 1);
    std::string pasted = out + ".paster";
    // The paster is this same test binary, started in its paster role after both copies, so it
    // sees the combined text.
    pid_t paster =
        SpawnProcess({SelfPath(), "--gtest_filter=ClipboardDesktop.*"},
                     {.env = EnvironmentWith({"VELMORA_CLIP_ROLE=paster", "VELMORA_CLIP_OUT=" + pasted, NoLeakCheck()})});
    ASSERT_GT(paster, 0);
    // PumpDesktop runs while waiting so the reader, as owner of the clipboard, answers the
    // paster's request; otherwise the paste would get no reply.
    int status = WaitForExit(paster, 20000, PumpDesktop);
    // The first line holds the copy result, the append result and the paster's exit status; the
    // pasted text follows.
    WriteFileText(out, std::to_string(copied) + " " + std::to_string(appended) + " " + std::to_string(status) + "\n" +
                           ReadFileText(pasted));
    PlatformShutdown();
}

TEST(ClipboardDesktop, CopiedAndAppendedLessonsPasteInAnotherProgram) {
    const char* role = getenv("VELMORA_CLIP_ROLE");
    const char* out = getenv("VELMORA_CLIP_OUT");
    // A role in the environment means this process is one of the children; it runs that role and
    // returns.
    if (role && out && std::string(role) == "reader") return RunReader(out);
    if (role && out && std::string(role) == "paster") return RunPaster(out);

    if (!OnPath("xvfb-run", {"/usr/bin", "/bin", "/usr/local/bin"}))
        GTEST_SKIP() << "xvfb-run is missing (package xvfb): the desktop clipboard is not tested";
    char dir[] = "/tmp/velmora-clip-export-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string result = std::string(dir) + "/reader.txt";
    // xvfb-run -a picks a free display; the XDG directories point into the temporary folder, so
    // the session's files stay there.
    pid_t reader = SpawnProcess({"/usr/bin/env", "xvfb-run", "-a", SelfPath(), "--gtest_filter=ClipboardDesktop.*"},
                                {.env = EnvironmentWith({"VELMORA_CLIP_ROLE=reader", "VELMORA_CLIP_OUT=" + result,
                                                         std::string("XDG_RUNTIME_DIR=") + dir,
                                                         std::string("XDG_CONFIG_HOME=") + dir, NoLeakCheck()})});
    ASSERT_GT(reader, 0);
    // On failure the reader's result file is printed.
    ASSERT_EQ(WaitForExit(reader, 60000), 0) << ReadFileText(result);
    std::vector<BYTE> first = ShippedLesson(1), second = ShippedLesson(2);
    // The expected text is the rendering of lesson 1 followed by that of lesson 2.
    std::u16string both = RenderedText(first.data()) + RenderedText(second.data());
    std::string want = "0 0 0\n" + Utf8FromUtf16(both.c_str());
    std::string got = ReadFileText(result);
    EXPECT_EQ(got.substr(0, 6), "0 0 0\n");
    // Only the sizes are printed, which keeps a long mismatch readable.
    EXPECT_TRUE(got == want) << "pasted " << got.size() << " bytes, wanted " << want.size();
    EXPECT_NE(got.find("\xE2\x80\xA2 Lesson 1 is this welcome.\r\n"), std::string::npos) << "the bullet pastes as U+2022";
    // Both files go before rmdir, which removes only an empty folder.
    std::remove(result.c_str());
    std::remove((result + ".paster").c_str());
    rmdir(dir);
}

}  // namespace
