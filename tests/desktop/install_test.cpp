// `cmake --install` of this build puts the program, its menu entry, icons, manual page
// and metadata where desktops look, and the entry and metadata pass their validators.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs argv with its output into `log`; the exit status, or -1 when it cannot start.
int RunProgram(const std::vector<std::string>& args, const fs::path& log, char** env = environ) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const char* program) {
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        if (access((path.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height from a PNG's header; 0,0 when it is not a PNG.
std::pair<int, int> PngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read((char*)h, sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora-install-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        log = root / "log.txt";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, log;
};

TEST_F(InstallTest, PrefixHoldsProgramEntryIconsManualAndMetadata) {
    fs::path prefix = root / "usr";
    ASSERT_EQ(RunProgram({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", prefix.string()}, log), 0) << ReadAll(log);

    EXPECT_TRUE(fs::exists(prefix / "bin/velmora"));
    EXPECT_EQ(fs::status(prefix / "bin/velmora").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // It needs nothing from the build tree.
    EXPECT_EQ(RunProgram({(prefix / "bin/velmora").string(), "--version"}, log), 0) << ReadAll(log);
    fs::path entry = prefix / "share/applications/org.velmora.velmora.desktop";
    fs::path metainfo = prefix / "share/metainfo/org.velmora.velmora.metainfo.xml";
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(metainfo));
    EXPECT_TRUE(fs::exists(prefix / "share/man/man1/velmora.1"));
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
    EXPECT_NE(text.find("\nExec=velmora\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=org.velmora.velmora\n"), std::string::npos);
    EXPECT_NE(text.find("\nStartupWMClass=velmora\n"), std::string::npos);

    if (OnPath("desktop-file-validate"))
        EXPECT_EQ(RunProgram({"desktop-file-validate", entry.string()}, log), 0) << ReadAll(log);
    else
        fprintf(stderr, "desktop-file-validate is missing (package desktop-file-utils): entry not validated\n");
    if (OnPath("appstreamcli"))
        EXPECT_EQ(RunProgram({"appstreamcli", "validate", "--no-net", metainfo.string()}, log), 0) << ReadAll(log);
    else
        fprintf(stderr, "appstreamcli is missing (package appstream): metadata not validated\n");
    if (OnPath("man")) {
        EXPECT_EQ(RunProgram({"man", "--warnings", "-l", "-Tutf8", (prefix / "share/man/man1/velmora.1").string()}, log), 0);
        EXPECT_EQ(ReadAll(log).find("warning"), std::string::npos) << ReadAll(log);
    }
}

TEST_F(InstallTest, DestdirStagesUnderItsRoot) {
    std::string destdir = "DESTDIR=" + (root / "stage").string();
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DESTDIR=", 8) != 0) envs.push_back(*e);
    envs.push_back(destdir);
    std::vector<char*> env;
    for (std::string& e : envs) env.push_back(e.data());
    env.push_back(nullptr);
    ASSERT_EQ(RunProgram({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", "/opt/velmora"}, log, env.data()), 0)
        << ReadAll(log);
    EXPECT_TRUE(fs::exists(root / "stage/opt/velmora/bin/velmora"));
    EXPECT_TRUE(fs::exists(root / "stage/opt/velmora/share/applications/org.velmora.velmora.desktop"));
    EXPECT_FALSE(fs::exists("/opt/velmora/bin/velmora"));
}

}  // namespace
