// The reader in a real desktop window, on a real display server: Xvfb for X11 and
// sway's headless back end for Wayland. Scripts run inside the window (--window), so
// what it shows is taken through the program's own screenshots.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/png_read.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kWindowKey[] = "software\\velmora\\window";

// Looked for in the system's own folders, the sbin ones included.
bool OnPath(const std::string& program) {
    return ::OnPath(program, {"/usr/bin", "/bin", "/usr/local/bin", "/usr/sbin", "/sbin"});
}

// Runs a helper program to its end; its standard output, or "" when it failed.
std::string Capture(std::vector<std::string> args, const std::vector<std::string>& env, const std::string& out) {
    pid_t pid = SpawnProcess(args, {.env = env, .stdoutPath = out, .stderrPath = "/dev/null", .searchPath = true});
    return WaitForExit(pid, 10000) == 0 ? ReadFile(out) : "";
}

// What the menu entry says the window is called.
std::string EntryValue(const std::string& key) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/desktop/org.velmora.velmora.desktop");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The desktop libraries SDL brings up (graphics drivers, D-Bus) keep allocations to
// the end, which the leak checker would report as the reader's.
void WithoutLeakCheck(std::vector<std::string>* env) {
    for (auto& e : *env)
        if (e.rfind("ASAN_OPTIONS=", 0) == 0) {
            e += ":detect_leaks=0";
            return;
        }
    env->push_back("ASAN_OPTIONS=detect_leaks=0");
}

enum Kind { kX11, kWayland };

struct ServerOptions {
    int width = 1280, height = 1024;
    int dpi = 0;  // X11: the density the server reports (0: its default, none through RandR)
};

// One display server, with a home for the reader runs on it. On Wayland as root both
// run as a throwaway user (sway refuses root), in a home that user owns.
class DisplayServer {
public:
    ~DisplayServer() { Stop(); }

    // Starts the server; false with `skip` set when it cannot be had here.
    bool Start(Kind kind, const std::string& name, const ServerOptions& options = {}) {
        kind_ = kind;
        if (kind == kX11) return StartX(name, options);
        return StartSway(name);
    }

    void Stop() {
        if (server_.pid > 0 && server_.Running()) {
            kill(server_.pid, SIGTERM);
            server_.Wait(5000);
        }
        if (!dir_.empty() && !getenv("VELMORA_E2E_KEEP")) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
        dir_.clear();
    }

    // Ends the server under whatever runs on it.
    void Kill() {
        if (server_.pid > 0) kill(server_.pid, SIGKILL);
        server_.Wait(5000);
    }

    std::string Path(const std::string& file) const { return home_.Path(file); }
    std::string Registry() const { return home_.Registry(); }
    const Home& home() const { return home_; }

    // Writes a file in the home that the reader can read.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = home_.Write(name, text);
        Own(path);
        return path;
    }

    // Starts the reader on this display with the arguments.
    bool Run(Child* reader, std::vector<std::string> args) {
        std::vector<std::string> env = home_.env;
        for (const std::string& e : display_) env.push_back(e);
        WithoutLeakCheck(&env);
        for (const std::string& e : extraEnv) env.push_back(e);
        return Launch(reader, reader_, args, env, home_.Path("err.txt"));
    }

    // The server's own query tools, run as the user the reader runs as.
    std::string Query(std::vector<std::string> args) {
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home_.dir, "XDG_RUNTIME_DIR=" + runtime_};
        for (const std::string& e : display_) env.push_back(e);
        if (!swaySocket_.empty()) env.push_back("SWAYSOCK=" + swaySocket_);
        std::vector<std::string> argv = Privileges(args);
        if (AsUser()) argv.insert(argv.begin(), "setpriv");
        return Capture(argv, env, home_.Path("query.txt"));
    }

    // Settings files written by the reader.
    RegistryKeys Keys() const { return ReadRegistry(home_.Registry()); }

    std::string skip;
    std::vector<std::string> extraEnv;
    std::string displayName;  // ":N" or "wayland-N"

private:
    bool AsUser() const { return uid_ > 0; }

    // Starts `program` with `args`, as the throwaway user when there is one.
    bool Launch(Child* child, const std::string& program, std::vector<std::string> args,
                const std::vector<std::string>& env, const std::string& errPath) const {
        if (!AsUser()) return ::Start(child, args, env, errPath, program);
        args.insert(args.begin(), program);
        return ::Start(child, Privileges(args), env, errPath, "setpriv");
    }

    std::vector<std::string> Privileges(std::vector<std::string> args) const {
        if (!AsUser()) return args;
        std::string id = std::to_string(uid_);
        args.insert(args.begin(), {"--reuid=" + id, "--regid=" + id, "--clear-groups"});
        return args;
    }

    void Own(const std::string& path) const {
        if (AsUser()) chown(path.c_str(), uid_, uid_);
    }

    void OwnTree(const std::string& root) const {
        if (!AsUser()) return;
        Own(root);
        for (const auto& e : fs::recursive_directory_iterator(root)) Own(e.path().string());
    }

    bool StartX(const std::string& name, const ServerOptions& o) {
        if (!OnPath("Xvfb")) {
            skip = "Xvfb is missing (package xvfb; scripts/install-deps adds it)";
            return false;
        }
        home_ = MakeHome(name);
        reader_ = VelmoraPath();
        std::vector<std::string> args = {"-displayfd", "3", "-screen", "0",
                                         std::to_string(o.width) + "x" + std::to_string(o.height) + "x24",
                                         "-nolisten", "tcp"};
        if (o.dpi) {
            // Through RandR the virtual screen has no physical size; the core screen
            // carries the density asked for.
            args.insert(args.end(), {"-dpi", std::to_string(o.dpi), "-extension", "RANDR"});
        }
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string program = "Xvfb";
        std::vector<char*> argv{program.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The read end first: it may be the 3 that the write end then becomes.
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        std::string log = home_.Path("server.txt");
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            skip = "Xvfb cannot be started";
            return false;
        }
        server_.pid = pid;
        server_.errPath = log;
        // The server writes its display number once it listens.
        std::string number;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        for (int64_t end = NowMs() + 15000; NowMs() < end && server_.Running();) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n == 1 && c == '\n') break;
            if (n == 1) number += c;
            else if (n == 0) break;
            else usleep(10000);
        }
        close(fds[0]);
        if (number.empty()) {
            ADD_FAILURE() << "Xvfb did not start: " << ReadFile(log);
            return false;
        }
        displayName = ":" + number;
        display_ = {"DISPLAY=" + displayName};
        runtime_ = home_.run;
        return true;
    }

    bool StartSway(const std::string& name) {
        if (!OnPath("sway")) {
            skip = "sway is missing (package sway): the Wayland run is skipped";
            return false;
        }
        if (!OnPath("setpriv") && geteuid() == 0) {
            skip = "setpriv is missing: sway cannot run as root";
            return false;
        }
        // Somewhere the throwaway user can reach: the test's own folder is private.
        char tmpl[] = "/tmp/velmora-wayland-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir_ = tmpl;
        chmod(dir_.c_str(), 0755);
        home_.dir = dir_;
        home_.config = dir_ + "/config";
        home_.run = dir_ + "/run";
        fs::create_directories(home_.config);
        fs::create_directories(home_.run);
        fs::permissions(home_.run, fs::perms::owner_all);
        home_.env = {"HOME=" + home_.dir, "PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + home_.config,
                     "XDG_RUNTIME_DIR=" + home_.run};
        for (const char* var : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = getenv(var)) home_.env.push_back(std::string(var) + "=" + v);
        runtime_ = home_.run;
        if (geteuid() == 0) uid_ = 61000 + getpid() % 4000;
        // A copy the user can run, wherever the build tree is.
        reader_ = dir_ + "/velmora";
        fs::copy_file(VelmoraPath(), reader_);
        // Every window floats, so it keeps the size it asks for.
        std::string config = home_.Write("sway.config",
                                         "xwayland disable\n"
                                         "for_window [app_id=\".*\"] floating enable\n");
        OwnTree(dir_);
        std::vector<std::string> env = {"HOME=" + home_.dir, "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_,
                                        "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"};
        std::string log = home_.Path("server.txt");
        if (!Launch(&server_, "sway", {"-c", config}, env, log)) {
            skip = "sway cannot be started";
            return false;
        }
        for (int64_t end = NowMs() + 15000; NowMs() < end && server_.Running(); usleep(20000)) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(runtime_, ec)) {
                std::string f = e.path().filename().string();
                if (f.rfind("wayland-", 0) == 0 && f.find(".lock") == std::string::npos && e.is_socket())
                    displayName = f;
                if (f.rfind("sway-ipc.", 0) == 0) swaySocket_ = e.path().string();
            }
            if (!displayName.empty() && !swaySocket_.empty()) break;
        }
        if (displayName.empty()) {
            ADD_FAILURE() << "sway did not start: " << ReadFile(log);
            return false;
        }
        display_ = {"WAYLAND_DISPLAY=" + displayName};
        return true;
    }

    Kind kind_ = kX11;
    Home home_;
    Child server_;
    std::string dir_, runtime_, reader_, swaySocket_;
    std::vector<std::string> display_;
    uid_t uid_ = 0;
};

// Waits until the reader has written `path` (a dump or screenshot line of its script).
bool WaitForScriptFile(Child* reader, const std::string& path) {
    for (int64_t end = NowMs() + 20000; NowMs() < end; usleep(20000)) {
        std::error_code ec;
        if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) {
            usleep(50000);  // written whole
            return true;
        }
        if (!reader->Running()) return false;
    }
    return false;
}

// The X window's size from xwininfo, or 0,0.
std::pair<int, int> XWindowSize(DisplayServer* server) {
    std::string info = server->Query({"xwininfo", "-display", server->displayName, "-name", "Velmora"});
    int w = 0, h = 0;
    size_t at = info.find("Width:");
    if (at != std::string::npos) w = std::atoi(info.c_str() + at + 6);
    at = info.find("Height:");
    if (at != std::string::npos) h = std::atoi(info.c_str() + at + 7);
    return {w, h};
}

class DesktopWindowE2E : public ::testing::TestWithParam<Kind> {};

TEST_P(DesktopWindowE2E, OpensOnLessonOnePagesAndClosesWithTheSettingsSaved) {
    DisplayServer server;
    if (!server.Start(GetParam(), GetParam() == kX11 ? "x11-smoke" : "wayland-smoke")) {
        if (!server.skip.empty()) GTEST_SKIP() << server.skip;
        return;
    }
    std::string script = "screenshot " + server.Path("first.png") + "\nkey NEXT\nscreenshot " +
                         server.Path("paged.png") + "\ndump " + server.Path("dump.txt") + "\nsleep 30000\n";
    Child reader;
    ASSERT_TRUE(server.Run(&reader, {"--window", "--script", server.Write("script.txt", script)}));
    ASSERT_TRUE(WaitForScriptFile(&reader, server.Path("dump.txt"))) << ReadFile(server.Path("err.txt"));

    // Desktops find the menu entry's icon and name by what the window is called.
    if (GetParam() == kX11 && OnPath("xprop")) {
        std::string cls = server.Query({"xprop", "-display", server.displayName, "-name", "Velmora", "WM_CLASS"});
        std::string wmClass = EntryValue("StartupWMClass");
        EXPECT_NE(cls.find("\"" + wmClass + "\""), std::string::npos) << cls;
    }
    if (GetParam() == kWayland) {
        std::string tree = server.Query({"swaymsg", "-t", "get_tree"});
        EXPECT_NE(tree.find("\"app_id\": \"org.velmora.velmora\""), std::string::npos) << tree;
        // Closed as the compositor closes a window.
        server.Query({"swaymsg", "[app_id=\"org.velmora.velmora\"]", "kill"});
    } else {
        reader.Signal(SIGTERM);
    }
    RunResult result = reader.Wait(20000);
    EXPECT_EQ(result.status, 0) << result.err;

    // Lesson 1, pixel for pixel as a headless run draws it.
    Home reference = MakeHome(GetParam() == kX11 ? "x11-reference" : "wayland-reference");
    Child headless;
    ASSERT_TRUE(::Start(&headless,
                        {"--headless", "--script",
                         reference.Write("script.txt", "screenshot " + reference.Path("first.png") + "\n")},
                        reference.env, reference.Path("err.txt")));
    ASSERT_EQ(headless.Wait().status, 0);
    std::string first = ReadFile(server.Path("first.png"));
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadFile(reference.Path("first.png"))) << "the window drew lesson 1 differently";
    EXPECT_NE(first, ReadFile(server.Path("paged.png")));

    // Paged, and the page it was left on is the one saved.
    std::vector<DumpLine> dump = ParseDump(ReadFile(server.Path("dump.txt")));
    const DumpLine* bar = FindLine(dump, "scrollbar");
    ASSERT_NE(bar, nullptr);
    int pos = -1;
    size_t at = bar->rest.find("pos=");
    if (at != std::string::npos) pos = std::atoi(bar->rest.c_str() + at + 4);
    EXPECT_GT(pos, 0);
    auto settings = server.Keys()[kSettingsKey];
    EXPECT_EQ(settings["lesson"].dword, 1u) << ReadFile(server.Registry());
    EXPECT_EQ((int)settings["lastposition"].dword, pos) << ReadFile(server.Registry());
    auto window = server.Keys()[kWindowKey];
    EXPECT_EQ(window["width"].dword, 480u);
    EXPECT_EQ(window["height"].dword, 640u);
}

TEST_P(DesktopWindowE2E, ALostDisplayClosesTheOrderlyWay) {
    DisplayServer server;
    if (!server.Start(GetParam(), GetParam() == kX11 ? "x11-lost" : "wayland-lost")) {
        if (!server.skip.empty()) GTEST_SKIP() << server.skip;
        return;
    }
    // The lesson changes and the display goes before the idle save (two seconds) could
    // store it: only the close's save can.
    std::string script = "key RIGHT\ndump " + server.Path("dump.txt") + "\nsleep 30000\n";
    Child reader;
    ASSERT_TRUE(server.Run(&reader, {"--window", "--script", server.Write("script.txt", script)}));
    ASSERT_TRUE(WaitForScriptFile(&reader, server.Path("dump.txt"))) << ReadFile(server.Path("err.txt"));
    server.Kill();
    RunResult result = reader.Wait(20000);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(server.Keys()[kSettingsKey]["lesson"].dword, 2u) << ReadFile(server.Registry());
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopWindowE2E, ::testing::Values(kX11, kWayland),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == kX11 ? "X11" : "Wayland");
                         });

TEST(DesktopScaleE2E, AutoShowsNinetySixDpiPixelsAtTheirSize) {
    if (!OnPath("xwininfo")) GTEST_SKIP() << "xwininfo is missing (package x11-utils)";
    struct Case {
        const char* what;
        int serverDpi;       // what the X server reports
        const char* hook;    // VELMORA_DISPLAY_DPI, or null
        std::vector<std::string> args;
        int scale;
    } cases[] = {
        {"96 dpi given by the hook", 0, "96", {}, 1},
        {"192 dpi given by the hook", 0, "192", {}, 2},
        {"192 dpi reported by the display", 192, nullptr, {}, 2},
        {"--scale 3 wins over the density", 0, "192", {"--scale", "3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayServer server;
        ServerOptions o;
        o.width = 2000;
        o.height = 2000;
        o.dpi = c.serverDpi;
        if (!server.Start(kX11, "scale", o)) {
            if (!server.skip.empty()) GTEST_SKIP() << server.skip;
            return;
        }
        if (c.hook) server.extraEnv.push_back(std::string("VELMORA_DISPLAY_DPI=") + c.hook);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--window", "--script",
                                 server.Write("script.txt", "dump " + server.Path("dump.txt") + "\nsleep 30000\n")});
        Child reader;
        ASSERT_TRUE(server.Run(&reader, args));
        ASSERT_TRUE(WaitForScriptFile(&reader, server.Path("dump.txt"))) << ReadFile(server.Path("err.txt"));
        EXPECT_EQ(XWindowSize(&server), std::make_pair(480 * c.scale, 640 * c.scale));
        reader.Signal(SIGTERM);
        EXPECT_EQ(reader.Wait(20000).status, 0);
    }
}

TEST(DesktopInputE2E, APressAndTheWheelAreScaledBackToTheProgramsPixels) {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is missing (package xdotool)";
    // Where a page down from the top of lesson 1 lands, as a headless run finds it.
    Home reference = MakeHome("input-reference");
    Child headless;
    std::string dump = reference.Path("dump.txt");
    ASSERT_TRUE(::Start(&headless, {"--headless", "--script", reference.Write("script.txt", "key NEXT\ndump " + dump + "\n")},
                        reference.env, reference.Path("err.txt")));
    ASSERT_EQ(headless.Wait().status, 0);
    std::vector<DumpLine> lines = ParseDump(ReadFile(dump));
    const DumpLine* bar = FindLine(lines, "scrollbar");
    ASSERT_NE(bar, nullptr);
    int paged = std::atoi(bar->rest.c_str() + bar->rest.find("pos=") + 4);
    ASSERT_GT(paged, 0);

    DisplayServer server;
    ServerOptions o;
    o.width = 1600;
    o.height = 1600;
    if (!server.Start(kX11, "input", o)) {
        if (!server.skip.empty()) GTEST_SKIP() << server.skip;
        return;
    }
    Child reader;
    ASSERT_TRUE(server.Run(&reader, {"--scale", "2", "--window", "--script",
                                     server.Write("script.txt", "dump " + server.Path("dump.txt") + "\nsleep 30000\n")}));
    ASSERT_TRUE(WaitForScriptFile(&reader, server.Path("dump.txt"))) << ReadFile(server.Path("err.txt"));
    // At window pixel 480,1100, twice the program's 240,550: the lower half of the text,
    // a page down; only scaled back is it on the program's screen at all. Then one
    // notch of the wheel down there: three rows more.
    std::string id = server.Query({"xdotool", "search", "--name", "Velmora"});
    ASSERT_FALSE(id.empty());
    id = id.substr(0, id.find('\n'));
    server.Query({"xdotool", "mousemove", "--window", id, "480", "1100", "click", "1", "sleep", "0.3", "click", "5"});
    // The idle save stores the position once the input has stopped.
    int64_t end = NowMs() + 15000;
    while (NowMs() < end && server.Keys()[kSettingsKey]["lastposition"].dword != (uint32_t)(paged + 3)) usleep(50000);
    EXPECT_EQ(server.Keys()[kSettingsKey]["lastposition"].dword, (uint32_t)(paged + 3)) << ReadFile(server.Registry());
    reader.Signal(SIGTERM);
    EXPECT_EQ(reader.Wait(20000).status, 0);
}

TEST(DesktopSizeE2E, TheWindowOpensAtTheSizeItWasLeftFittedToTheDisplay) {
    DisplayServer server;
    ServerOptions o;
    o.width = 800;
    o.height = 700;
    if (!server.Start(kX11, "size", o)) {
        if (!server.skip.empty()) GTEST_SKIP() << server.skip;
        return;
    }
    // Each run takes a screenshot (the screen's size in the program's pixels) and
    // leaves its size to the next.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* resize;  // a resize line for the script, or ""
        int openW, openH;    // the screen it opens with
        int leftW, leftH;    // the size stored after it
        int scale;           // the Scale stored after it (0: none)
    } cases[] = {
        {"the first start", {}, "resize 300 400", 480, 640, 300, 400, 0},
        {"the size it was left at", {}, "", 300, 400, 300, 400, 0},
        {"--screen wins for this run", {"--screen", "200x300"}, "", 200, 300, 200, 300, 0},
        {"a fixed scale is kept", {"--scale", "2"}, "", 200, 300, 200, 300, 2},
        {"and used with the remembered size", {}, "resize 390 340", 200, 300, 390, 340, 2},
        {"until auto is asked for", {"--scale", "auto"}, "resize 1000 1000", 390, 340, 1000, 1000, 0},
        {"a size larger than the display is fitted", {}, "", 800, 700, 800, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(server.Path("shot.png"), ec);
        std::string script = "screenshot " + server.Path("shot.png") + "\n" + c.resize + "\n";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--window", "--script", server.Write("script.txt", script)});
        Child reader;
        ASSERT_TRUE(server.Run(&reader, args));
        RunResult result = reader.Wait(20000);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(PngSize(server.Path("shot.png")), std::make_pair(c.openW, c.openH));
        auto window = server.Keys()[kWindowKey];
        EXPECT_EQ(window["width"].dword, (uint32_t)c.leftW) << ReadFile(server.Registry());
        EXPECT_EQ(window["height"].dword, (uint32_t)c.leftH);
        EXPECT_EQ(window.count("scale") ? window["scale"].dword : 0u, (uint32_t)c.scale);
    }
}

TEST(DesktopOptionsE2E, ScaleAndWindowOptionsAreChecked) {
    std::string script = WriteFile("options-script.txt", "key NEXT\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;  // in the message, for a refusal
    } cases[] = {
        {{"--scale", "auto"}, 0, ""},
        {{"--scale=auto"}, 0, ""},
        {{"--scale", "8"}, 0, ""},
        {{"--scale", "0"}, 2, "--scale wants auto or a whole number from 1 to 8"},
        {{"--scale", "9"}, 2, "--scale"},
        {{"--scale", "autom"}, 2, "--scale"},
        {{"--scale", ""}, 2, "--scale"},
        {{"--window", "--headless"}, 2, "--headless and --window"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Headless unless refused first: the options are checked before any display.
        if (c.status == 0) args.insert(args.end(), {"--headless", "--script", script});
        RunResult run = Velmora(args);
        std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(run.status, c.status) << what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
    }
}

TEST(DesktopDisplayE2E, ADisplayThatCannotBeOpenedIsOneLineAndExitTwo) {
    struct Case {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"no X server there", {"DISPLAY=:64999"}},
        {"no Wayland compositor there", {"WAYLAND_DISPLAY=velmora-none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home = MakeHome("no-display");
        std::vector<std::string> env = home.env;
        env.insert(env.end(), c.env.begin(), c.env.end());
        WithoutLeakCheck(&env);
        RunResult run = Velmora({}, env);
        EXPECT_EQ(run.status, 2) << run.err;
        size_t first = run.err.find("velmora:");
        ASSERT_NE(first, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("velmora:", first + 1), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin() + first, run.err.end(), '\n'), 1) << run.err;
        if (run.status != 2) break;
    }
}

}  // namespace
