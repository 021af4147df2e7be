// URL opening: a recording opener (a script this test writes) must receive each web URL
// byte for byte as its one argument, whatever the URL holds; other schemes never start
// it; a missing opener fails quietly; and no opener is left a zombie.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/shell/shell_execute.h"
#include "platform/utf.h"
#include "tests/support/recording_opener.h"

namespace {

std::vector<std::string> WaitForCalls(const RecordingOpener& o, size_t n) {
    return WaitForOpenerCalls(o, n, ShellOpenersRunning);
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
    RecordingOpener o = MakeRecordingOpener("velmora-opener");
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
    ClearOpenerCalls(o);
}

TEST(ShellExecute, OnlyWebUrlsAndTheOpenVerbStartTheOpener) {
    RecordingOpener o = MakeRecordingOpener("velmora-opener");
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
    ClearOpenerCalls(o);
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
