// A registry in a fresh temporary folder, with helpers that read and write whole
// values and the file itself.
#pragma once

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Result of one read through the fixture: rc is the code of the last call made, so a failed open
// leaves type as REG_NONE and data empty.
struct RegRead {
    LONG rc;
    DWORD type;
    std::vector<BYTE> data;
};

// Encodes each UTF-16 unit low byte first and adds a two-byte terminator, the layout a REG_SZ
// value holds; for example u"12" gives 31 00 32 00 00 00.
inline std::vector<BYTE> Utf16Bytes(std::u16string_view s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(BYTE(c & 0xFF));
        out.push_back(BYTE(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// Little-endian, as REG_DWORD data is laid out: 0xD1140040 gives 40 00 14 D1.
inline std::vector<BYTE> DwordBytes(DWORD d) {
    return {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
}

// What the code under test writes to stderr while one of these lives.
class CaptureStderr {
public:
    // Flushes stdio first so text buffered before the capture is not written into the file, then
    // keeps a copy of descriptor 2 in saved_ and points descriptor 2 at a fresh temporary file.
    CaptureStderr() {
        std::fflush(stderr);
        char tmpl[] = "/tmp/velmora-stderr-XXXXXX";
        fd_ = mkstemp(tmpl);
        // mkstemp rewrites the X's in place, so the path is taken only after the call.
        path_ = tmpl;
        saved_ = dup(2);
        dup2(fd_, 2);
    }
    ~CaptureStderr() {
        Stop();
        std::filesystem::remove(path_);
    }
    // The text so far; ends the capture.
    std::string Text() {
        Stop();
        std::ifstream in(path_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    // Runs at most once, because saved_ is set to -1; Text and then the destructor may both call
    // it. The flush before dup2 sends buffered stderr text into the file rather than to the
    // restored stream.
    void Stop() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        close(fd_);
        saved_ = -1;
    }
    int fd_ = -1, saved_ = -1;
    std::string path_;
};

// How many lines of `text` hold `what`.
inline int LinesWith(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    int n = 0;
    // Each line counts once, however often it holds what.
    for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
    return n;
}

// Each test gets its own temporary root, so tests never see each other's files. The handle count
// taken in SetUp lets TearDown catch a key left open.
class RegistryTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kSettings = u"Software\\Orlavex\\Almarest-Velmora";

    void SetUp() override {
        char tmpl[] = "/tmp/velmora-registry-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        // The folder lives under root_, so TearDown's remove_all also removes whatever the store
        // wrote.
        folder_ = root_ + "/config/velmora";  // not there yet: the first save makes it
        RegistrySetFolder(folder_.c_str());
        RegistryReset();
        handlesBefore_ = RegistryOpenKeyCount();
    }

    void TearDown() override {
        // Compared before RegistryReset, while any handle the test left open still counts.
        EXPECT_EQ(RegistryOpenKeyCount(), handlesBefore_) << "a key handle was not closed";
        RegistryReset();
        RegistrySetFolder(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Forgets everything cached, as a new process would.
    void NewProcess() { RegistryReset(); }

    std::string Path(const char* name) const { return folder_ + "/" + name; }
    bool Exists(const char* name) const {
        std::error_code ec;
        return std::filesystem::exists(Path(name), ec);
    }
    // If the file is missing, the stream yields nothing and the result is an empty string.
    std::string ReadText(const char* name = "registry.reg") const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteText(const std::string& text, const char* name = "registry.reg") const {
        std::error_code ec;
        // The folder may not exist yet, since the store makes it only on its first save.
        std::filesystem::create_directories(folder_, ec);
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Creates the key and any missing parents, then closes it whether or not the write succeeded,
    // so the handle count checked in TearDown stays even.
    LONG Set(const char16_t* key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
        HKEY k = nullptr;
        LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                  nullptr);
        if (rc != ERROR_SUCCESS) return rc;
        rc = RegSetValueExW(k, name, 0, type, data.data(), DWORD(data.size()));
        RegCloseKey(k);
        return rc;
    }
    LONG Set(const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
        return Set(kSettings, name, type, data);
    }

    // Queries twice, first for the size and then for the data. The second resize trims data to the
    // size the store actually reports.
    RegRead Get(const char16_t* key, const char16_t* name) {
        RegRead r{ERROR_SUCCESS, REG_NONE, {}};
        HKEY k = nullptr;
        r.rc = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k);
        if (r.rc != ERROR_SUCCESS) return r;
        DWORD size = 0;
        r.rc = RegQueryValueExW(k, name, nullptr, &r.type, nullptr, &size);
        if (r.rc == ERROR_SUCCESS) {
            r.data.resize(size);
            r.rc = RegQueryValueExW(k, name, nullptr, &r.type, r.data.data(), &size);
            r.data.resize(size);
        }
        RegCloseKey(k);
        return r;
    }
    RegRead Get(const char16_t* name) { return Get(kSettings, name); }

    std::string root_;
    std::string folder_;
    long handlesBefore_ = 0;
};
