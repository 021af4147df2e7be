// URL opening: a recording opener (a script this test writes) must receive each web URL
// byte for byte as its one argument, whatever the URL holds; other schemes never start
// it; a missing opener fails quietly; and no opener is left a zombie.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/shell/shell_execute.h"
#include "platform/utf.h"

namespace {

struct Opener {
    std::string dir, calls, script;
};

// The opener writes its arguments, each followed by a NUL, to calls/<its pid>.
Opener MakeOpener() {
    char dir[] = "/tmp/velmora-opener-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    Opener o{dir, std::string(dir) + "/calls", std::string(dir) + "/opener"};
    mkdir(o.calls.c_str(), 0700);
    std::ofstream(o.script) << "#!/bin/sh\n"
                               "calls=\"$(dirname \"$0\")/calls\"\n"
                               "printf '%s\\0' \"$@\" > \"$calls/.$$\" && mv \"$calls/.$$\" \"$calls/$$\"\n";
    chmod(o.script.c_str(), 0700);
    setenv("VELMORA_URL_OPENER", o.script.c_str(), 1);
    return o;
}

std::vector<std::string> Calls(const Opener& o) {
    std::vector<std::string> out;
    DIR* d = opendir(o.calls.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(o.calls + "/" + e->d_name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        out.push_back(s.str());
    }
    closedir(d);
    return out;
}

void ClearCalls(const Opener& o) {
    for (int i = 0; i < 100; ++i) {
        DIR* d = opendir(o.calls.c_str());
        bool any = false;
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name) == "." || std::string(e->d_name) == "..") continue;
            std::remove((o.calls + "/" + e->d_name).c_str());
            any = true;
        }
        closedir(d);
        if (!any) return;
    }
}

// Waits until `n` calls are recorded and every opener has been reaped.
std::vector<std::string> WaitForCalls(const Opener& o, size_t n) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> calls;
    while (std::chrono::steady_clock::now() < end) {
        calls = Calls(o);
        if (calls.size() >= n && ShellOpenersRunning() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return calls;
}

BOOL Open(const std::u16string& url, LPCWSTR verb = u"Open", DWORD size = 60) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = size;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = verb;
    info.lpFile = url.c_str();
    return ShellExecuteExW(&info);
}

// Children of this process, alive or zombie, from /proc.
int Children() {
    int n = 0;
    DIR* d = opendir("/proc");
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(f, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == (long)getpid()) ++n;
    }
    closedir(d);
    return n;
}

TEST(ShellExecute, HostileWebUrlsReachTheOpenerAsOneArgumentByteForByte) {
    Opener o = MakeOpener();
    const std::u16string urls[] = {
        u"https://example.com/a b c",
        u"http://example.com/'single' \"double\"",
        u"https://example.com/;rm -rf ~;",
        u"https://example.com/$(touch pwned)`touch pwned2`",
        u"https://example.com/?a=1&b=2|cat>out<in*",
        u"HTTPS://EXAMPLE.COM/Upper",
        u"hTtP://example.com/-x --help",
        u"https://example.com/line\nbreak\ttab",
        u"https://example.com/caf\u00e9/\u4e2d",
        u"https://-leading-dash.example.com/",
    };
    std::vector<std::string> want;
    for (const auto& url : urls) {
        EXPECT_TRUE(Open(url)) << Utf8FromUtf16(url.c_str());
        want.push_back(Utf8FromUtf16(url.c_str()) + std::string(1, '\0'));
    }
    std::vector<std::string> calls = WaitForCalls(o, want.size());
    std::sort(calls.begin(), calls.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(calls, want);
    // Nothing in them ran as a command.
    EXPECT_NE(access("pwned", F_OK), 0);
    EXPECT_NE(access("pwned2", F_OK), 0);
    EXPECT_NE(access((o.dir + "/pwned").c_str(), F_OK), 0);
    EXPECT_EQ(Children(), 0);  // every opener reaped
    ClearCalls(o);
}

TEST(ShellExecute, OnlyWebUrlsAndTheOpenVerbStartTheOpener) {
    Opener o = MakeOpener();
    const std::u16string refused[] = {
        u"file:///etc/passwd",  u"javascript:alert(1)", u"JavaScript://%0aalert(1)", u"-https://example.com/",
        u"--help",              u"ftp://example.com/",   u"http:/example.com",        u" https://example.com/",
        u"mailto:a@example.com", u"",                    u"https:",                   u"http\x1A//example.com",
    };
    for (const auto& url : refused) EXPECT_FALSE(Open(url)) << Utf8FromUtf16(url.c_str());
    EXPECT_FALSE(Open(u"https://example.com/", u"edit"));
    EXPECT_FALSE(Open(u"https://example.com/", u"Open", 12));  // a record of another size
    EXPECT_FALSE(ShellExecuteExW(nullptr));
    // A null verb opens, as does the record of this platform's size.
    EXPECT_TRUE(Open(u"https://example.com/sentinel", nullptr, sizeof(SHELLEXECUTEINFOW)));
    std::vector<std::string> calls = WaitForCalls(o, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{std::string("https://example.com/sentinel") + '\0'}));
    ClearCalls(o);
}

TEST(ShellExecute, AMissingOpenerFailsQuietly) {
    setenv("VELMORA_URL_OPENER", "/nonexistent/velmora-opener", 1);
    // Anything the call writes to stderr lands in a file.
    char path[] = "/tmp/velmora-stderr-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    int saved = dup(2);
    dup2(fd, 2);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"Open";
    info.lpFile = u"https://example.com/";
    EXPECT_FALSE(ShellExecuteExW(&info));
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 0);
    close(fd);
    std::remove(path);
    EXPECT_EQ((uintptr_t)info.hInstApp, (uintptr_t)SE_ERR_FNF);
    EXPECT_NE(std::string(PlatformLastError()).find("opener"), std::string::npos);
    EXPECT_EQ(Children(), 0);
    unsetenv("VELMORA_URL_OPENER");
}

}  // namespace
