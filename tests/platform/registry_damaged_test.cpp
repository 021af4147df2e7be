// Damaged settings files: what is kept of them, the copies kept aside under names
// never reused, and saves that cannot be made, reported once.
#include "registry_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Orlavex\\Almarest-Velmora]\n";

std::string BadName(int n) { return n == 0 ? "registry.reg.bad" : "registry.reg.bad." + std::to_string(n); }

// Line 5 is bad; the values around it are good.
const std::string kDamaged = "REGEDIT4\n\n" + kSection +
                             "\"Lesson\"=dword:00000005\n"
                             "\"LastPosition\"=dword:12g4\n"
                             "\"FontName\"=\"Tahoma\"\n"
                             "\"Bookmarks\"=hex:07,00,03,00,00,00\n";

TEST_F(RegistryTest, NotARegistryFileIsMovedAsideUnderANameNotYetTaken) {
    const std::string cases[] = {
        "",
        "garbage\n",
        "\0\0\xff\xfe"s,
        "REGEDIT5\n\n" + kSection,
        "Windows Registry Editor Version 5.00\n",
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        WriteText(cases[i]);
        NewProcess();
        CaptureStderr err;
        EXPECT_EQ(Get(u"Flags").rc, ERROR_FILE_NOT_FOUND);
        std::string said = err.Text();
        EXPECT_FALSE(Exists("registry.reg"));
        EXPECT_EQ(LinesWith(said, "moved aside as " + Path(BadName(i).c_str())), 1) << said;
        // The next write starts a fresh, good file.
        ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(7)), ERROR_SUCCESS);
        NewProcess();
        EXPECT_EQ(Get(u"Flags").data, DwordBytes(7));
    }
    for (int i = 0; i < int(std::size(cases)); ++i) EXPECT_EQ(ReadText(BadName(i).c_str()), cases[i]) << i;
}

TEST_F(RegistryTest, ADamagedFileKeepsItsGoodValuesAndACopyBeforeTheFirstSave) {
    WriteText(kDamaged);
    NewProcess();
    CaptureStderr err;
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(5));
    EXPECT_EQ(Get(u"FontName").data, Utf16Bytes(u"Tahoma"));
    EXPECT_EQ(Get(u"Bookmarks").data, (std::vector<BYTE>{7, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Get(u"LastPosition").rc, ERROR_FILE_NOT_FOUND);
    std::string said = err.Text();
    EXPECT_EQ(LinesWith(said, "velmora:"), 1) << "one message, however often it is read:\n" << said;
    EXPECT_EQ(LinesWith(said, Path("registry.reg") + ":5: bad dword"), 1) << said;
    // Reading alone changes nothing on disk.
    EXPECT_EQ(ReadText(), kDamaged);
    EXPECT_FALSE(Exists("registry.reg.bad"));

    ASSERT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(3)), ERROR_SUCCESS);
    EXPECT_EQ(ReadText("registry.reg.bad"), kDamaged);
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_FALSE(Exists("registry.reg.bad.1")) << "one copy of one damaged file";
    NewProcess();
    CaptureStderr again;
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(5));
    EXPECT_EQ(Get(u"LastPosition").data, DwordBytes(3));
    EXPECT_EQ(Get(u"FontName").data, Utf16Bytes(u"Tahoma"));
    EXPECT_EQ(again.Text(), "") << "the rewritten file is whole";

    // A second damaged file: its copy goes beside the first, which stays.
    const std::string second = "REGEDIT4\n\n" + kSection + "\"Lesson\"=dword:00000009\n\"x\"=hex:0\n";
    WriteText(second);
    NewProcess();
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
    EXPECT_EQ(ReadText("registry.reg.bad"), kDamaged);
    EXPECT_EQ(ReadText("registry.reg.bad.1"), second);
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(9));
}

// Whatever holds a .bad name (a folder, a link, a file) is left alone and the copy
// takes the next free name.
TEST_F(RegistryTest, TakenCopyNamesArePassedOver) {
    std::filesystem::create_directories(Path("registry.reg.bad"));
    WriteText("keep me", "registry.reg.bad/inside");
    ASSERT_EQ(symlink("/nonexistent", Path("registry.reg.bad.1").c_str()), 0);
    WriteText(kDamaged);
    NewProcess();
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_EQ(ReadText("registry.reg.bad.2"), kDamaged);
    EXPECT_EQ(ReadText("registry.reg.bad/inside"), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("registry.reg.bad.1")));
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(5));

    WriteText("not a registry file\n");
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadText("registry.reg.bad.3"), "not a registry file\n");
    EXPECT_EQ(ReadText("registry.reg.bad.2"), kDamaged);
}

// When no copy can be kept, the damaged file is not saved over.
TEST_F(RegistryTest, WithoutItsCopyADamagedFileIsNotSavedOver) {
    WriteText(kDamaged);
    NewProcess();
    {
        CaptureStderr err;
        RegistryFailIo(REGISTRY_IO_RENAME, 1);  // the copy's link
        EXPECT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_WRITE_FAULT);
        EXPECT_EQ(ReadText(), kDamaged);
        EXPECT_FALSE(Exists("registry.reg.bad"));
        EXPECT_EQ(LinesWith(err.Text(), "settings not saved"), 1);
    }
    ASSERT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    EXPECT_EQ(ReadText("registry.reg.bad"), kDamaged);

    // Nor is a file that cannot be read at all and cannot be moved aside.
    WriteText("garbage\n");
    NewProcess();
    CaptureStderr err;
    RegistryFailIo(REGISTRY_IO_RENAME, 1);
    EXPECT_EQ(Get(u"Flags").rc, ERROR_FILE_NOT_FOUND);
    RegistryFailIo(REGISTRY_IO_RENAME, 1);
    EXPECT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(2)), ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadText(), "garbage\n");
    EXPECT_EQ(LinesWith(err.Text(), "cannot be moved aside"), 1);
}

// A settings folder the program cannot write in: reads go on, every save fails, and
// the user is told once.
TEST_F(RegistryTest, ASaveThatCannotBeMadeIsReportedOnce) {
    struct Case {
        const char* label;
        const char* blocker;  // made a folder, or null: the folder is read-only
        const char* named;    // what the message must name
    } cases[] = {
        {"registry.lock is a folder", "registry.lock", "registry.lock"},
        {"registry.reg.tmp is a folder", "registry.reg.tmp", "registry.reg.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(5)), ERROR_SUCCESS);
        std::filesystem::remove(Path("registry.lock"));
        std::filesystem::create_directories(Path(c.blocker));
        NewProcess();
        CaptureStderr err;
        EXPECT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(1)), ERROR_WRITE_FAULT);
        EXPECT_EQ(Set(u"Flags", REG_DWORD, DwordBytes(2)), ERROR_WRITE_FAULT);
        EXPECT_EQ(Get(u"Lesson").data, DwordBytes(5));
        std::string said = err.Text();
        EXPECT_EQ(LinesWith(said, "velmora:"), 1) << said;
        EXPECT_EQ(LinesWith(said, "settings not saved: "), 1) << said;
        EXPECT_EQ(LinesWith(said, Path(c.named)), 1) << said;
    }
}

TEST_F(RegistryTest, AReadOnlyFolderIsReportedOnce) {
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(5)), ERROR_SUCCESS);
    // Root writes anywhere: the check runs as nobody, in a folder nobody owns.
    if (geteuid() == 0) {
        for (const std::string& p : {root_, root_ + "/config", folder_, Path("registry.reg"), Path("registry.lock")})
            ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    }
    ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
    std::string errPath = root_ + "/stderr.txt";
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(10);
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(11);
        RegistryReset();
        int failures = 0;
        failures += Set(u"Flags", REG_DWORD, DwordBytes(1)) != ERROR_WRITE_FAULT;
        failures += Set(u"Flags", REG_DWORD, DwordBytes(2)) != ERROR_WRITE_FAULT;
        failures += Get(u"Lesson").data != DwordBytes(5);
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    chmod(folder_.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(errPath);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_EQ(LinesWith(said.str(), "settings not saved: "), 1) << said.str();
    EXPECT_EQ(LinesWith(said.str(), folder_), 1) << said.str();
}

}  // namespace
