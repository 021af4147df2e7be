// `cmake --install` of this build puts the program, its menu entry, icons, manual page
// and metadata where desktops look, and the entry and metadata pass their validators.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_read.h"

namespace fs = std::filesystem;

namespace {

// Runs argv (looked up on $PATH) with its output into `log`; the exit status, or -1
// when it cannot start. `env` replaces the environment when not empty.
int RunProgram(const std::vector<std::string>& args, const fs::path& log, std::vector<std::string> env = {}) {
    return RunProcess(args,
                      {.env = std::move(env), .stdoutPath = log.string(), .stderrToStdout = true, .searchPath = true});
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    // Reads the whole file unformatted, line breaks included. A file that cannot be opened gives
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart. Removing the directory first
        // clears whatever an earlier run with the same id left behind.
        root = fs::temp_directory_path() / ("velmora-install-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // The log sits inside root, so TearDown removes it along with everything else.
        log = root / "log.txt";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, log;
};

TEST_F(InstallTest, PrefixHoldsProgramEntryIconsManualAndMetadata) {
    fs::path prefix = root / "usr";
    // Installing from the build directory into a prefix under root keeps the whole install inside
    // the test folder. On failure, the log shows cmake's output.
    ASSERT_EQ(RunProgram({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", prefix.string()}, log), 0) << ReadAll(log);

    EXPECT_TRUE(fs::exists(prefix / "bin/velmora"));
    // Only the owner's execute bit is required.
    EXPECT_EQ(fs::status(prefix / "bin/velmora").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // It needs nothing from the build tree.
    EXPECT_EQ(RunProgram({(prefix / "bin/velmora").string(), "--version"}, log), 0) << ReadAll(log);
    fs::path entry = prefix / "share/applications/org.velmora.velmora.desktop";
    fs::path metainfo = prefix / "share/metainfo/org.velmora.velmora.metainfo.xml";
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(metainfo));
    EXPECT_TRUE(fs::exists(prefix / "share/man/man1/velmora.1"));
    // Each hicolor size directory must hold a PNG of exactly that width and height.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        std::string dir = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(prefix / "share/icons/hicolor" / dir / "apps/org.velmora.velmora.png"),
                  std::make_pair(size, size))
            << dir;
    }
    std::string svg = ReadAll(prefix / "share/icons/hicolor/scalable/apps/org.velmora.velmora.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);

    // The entry starts the installed program by name and names the icon and the window.
    std::string text = ReadAll(entry);
    // Searching with a line break on each side matches the whole line, so a longer Exec, Icon or
    // StartupWMClass value would not pass.
    EXPECT_NE(text.find("\nExec=velmora\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=org.velmora.velmora\n"), std::string::npos);
    EXPECT_NE(text.find("\nStartupWMClass=velmora\n"), std::string::npos);

    // The validators are optional: when one is not on PATH, its check is skipped with a note on
    // stderr instead of failing.
    if (OnPath("desktop-file-validate"))
        EXPECT_EQ(RunProgram({"desktop-file-validate", entry.string()}, log), 0) << ReadAll(log);
    else
        fprintf(stderr, "desktop-file-validate is missing (package desktop-file-utils): entry not validated\n");
    if (OnPath("appstreamcli"))
        EXPECT_EQ(RunProgram({"appstreamcli", "validate", "--no-net", metainfo.string()}, log), 0) << ReadAll(log);
    else
        fprintf(stderr, "appstreamcli is missing (package appstream): metadata not validated\n");
    if (OnPath("man")) {
        // -l makes man read the given file rather than an installed page. Besides the exit status,
        // the log must not contain the word "warning".
        EXPECT_EQ(RunProgram({"man", "--warnings", "-l", "-Tutf8", (prefix / "share/man/man1/velmora.1").string()}, log), 0);
        EXPECT_EQ(ReadAll(log).find("warning"), std::string::npos) << ReadAll(log);
    }
}

TEST_F(InstallTest, DestdirStagesUnderItsRoot) {
    std::string destdir = "DESTDIR=" + (root / "stage").string();
    // DESTDIR goes into the child's environment, so files land under root/stage followed by the
    // /opt/velmora prefix.
    ASSERT_EQ(RunProgram({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", "/opt/velmora"}, log,
                         EnvironmentWith({destdir})),
              0)
        << ReadAll(log);
    EXPECT_TRUE(fs::exists(root / "stage/opt/velmora/bin/velmora"));
    EXPECT_TRUE(fs::exists(root / "stage/opt/velmora/share/applications/org.velmora.velmora.desktop"));
    // And nothing reached the real prefix.
    EXPECT_FALSE(fs::exists("/opt/velmora/bin/velmora"));
}

}  // namespace
