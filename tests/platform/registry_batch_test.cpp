// Batches: many changes stored by one file replacement, or none of them.
#include "registry_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns the path's inode number, or 0 when stat fails. A save by rename puts a different file
// under the path, so an unchanged inode shows that nothing was written.
ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Five changes are made inside one batch: two new values, a value in a subkey, a delete, and a set
// again. Until the commit, only this process's reads see them. The commit then stores all of them
// with a single rename.
TEST_F(RegistryTest, ABatchIsStoredByOneReplacementAtCommit) {
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    std::string before = ReadText();
    // The baseline rename count. The commit must add exactly one rename, and nothing before the
    // commit may add any.
    long renames = RegistryIoCount(REGISTRY_IO_RENAME);
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    EXPECT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(6)), ERROR_SUCCESS);
    EXPECT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(40)), ERROR_SUCCESS);
    EXPECT_EQ(Set(u"Software\\Orlavex\\Almarest-Velmora\\Sub", u"V", REG_BINARY, {1}), ERROR_SUCCESS);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(k, u"Lesson"), ERROR_SUCCESS);
    // The batch already holds the delete, so the second delete fails at once instead of failing
    // later at commit.
    EXPECT_EQ(RegDeleteValueW(k, u"Lesson"), ERROR_FILE_NOT_FOUND) << "errors come at once, as without a batch";
    RegCloseKey(k);
    // This sets the deleted value again. The batch's last change wins, so 7 is stored, not the 6
    // set first.
    EXPECT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(7)), ERROR_SUCCESS);
    // This process reads its batch; the file and other processes do not see it yet.
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(7));
    EXPECT_EQ(Get(u"Software\\Orlavex\\Almarest-Velmora\\Sub", u"V").data, std::vector<BYTE>{1});
    // The file's text and the rename count are both unchanged while the batch is open.
    EXPECT_EQ(ReadText(), before);
    EXPECT_EQ(RegistryIoCount(REGISTRY_IO_RENAME), renames);

    ASSERT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    EXPECT_EQ(RegistryIoCount(REGISTRY_IO_RENAME), renames + 1);
    // The reads after this check what the committed file holds, not this process's batch.
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(7));
    EXPECT_EQ(Get(u"LastPosition").data, DwordBytes(40));
    EXPECT_EQ(Get(u"Software\\Orlavex\\Almarest-Velmora\\Sub", u"V").data, std::vector<BYTE>{1});
}

// Another process saves while the batch is open: the commit starts from its file.
TEST_F(RegistryTest, ABatchIsAppliedToTheFileAsItIsAtCommit) {
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
    // Output is flushed before fork so that text still in a buffer is not written twice, once by
    // each process.
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child starts from a reset registry rather than the parent's open batch, so its two
        // sets are saved to the file at once.
        RegistryReset();
        bool ok = Set(u"Other", REG_DWORD, DwordBytes(9)) == ERROR_SUCCESS &&
                  Set(u"Lesson", REG_DWORD, DwordBytes(3)) == ERROR_SUCCESS;
        // _exit leaves the child without running the test framework's teardown. The exit status
        // carries whether both sets succeeded.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(2)) << "the batch's view stands until the commit";
    ASSERT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    NewProcess();
    // The commit re-applies the batch's changes to the file as it is at commit time. The batch's
    // Lesson of 2 overrides the child's 3, and the child's Other of 9 is kept.
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(2));
    EXPECT_EQ(Get(u"Other").data, DwordBytes(9));
}

TEST_F(RegistryTest, AFailedCommitStoresNoneOfTheBatch) {
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(10)), ERROR_SUCCESS);
    const struct {
        const char* label;
        RegistryIoKind kind;
    } faults[] = {{"write", REGISTRY_IO_WRITE}, {"fsync", REGISTRY_IO_FSYNC}, {"rename", REGISTRY_IO_RENAME}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.label);
        std::string before = ReadText();
        ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
        ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
        ASSERT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(20)), ERROR_SUCCESS);
        // Makes the first operation of this kind fail. The call at 83 with 0 stops the injection.
        RegistryFailIo(f.kind, 1);
        EXPECT_EQ(RegCommitBatch(), ERROR_WRITE_FAULT);
        RegistryFailIo(f.kind, 0);
        EXPECT_EQ(ReadText(), before);
        // The failed commit leaves no temporary file behind.
        EXPECT_FALSE(Exists("registry.reg.tmp"));
        // This process is back to the file too, and the batch is gone.
        EXPECT_EQ(Get(u"Lesson").data, DwordBytes(1));
        EXPECT_EQ(Get(u"LastPosition").data, DwordBytes(10));
        // No batch is open after a failed commit, so a second commit fails the same way as one
        // with no batch begun.
        EXPECT_EQ(RegCommitBatch(), ERROR_INVALID_FUNCTION);
    }

    // A key the batch writes in, removed by another process meanwhile: nothing of the
    // batch is stored, not even its changes elsewhere.
    ASSERT_EQ(Set(u"Software\\Gone", u"x", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(3)), ERROR_SUCCESS);
    HKEY gone = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Gone", 0, KEY_ALL_ACCESS, &gone), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(gone, u"x", 0, REG_DWORD, DwordBytes(2).data(), 4), ERROR_SUCCESS);
    RegCloseKey(gone);
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        RegistryReset();
        HKEY soft = nullptr;
        bool ok = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_ALL_ACCESS, &soft) == ERROR_SUCCESS &&
                  RegDeleteKeyW(soft, u"Gone") == ERROR_SUCCESS;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(RegCommitBatch(), ERROR_KEY_DELETED);
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(1));
}

TEST_F(RegistryTest, BatchesNestAndOnlyTheOutermostCommitWrites) {
    // Committing with no batch open is an error, not a no-op.
    EXPECT_EQ(RegCommitBatch(), ERROR_INVALID_FUNCTION);
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    ino_t inode = Inode(Path("registry.reg"));
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
    // The inner commit succeeds, but the unchanged inode shows that nothing was written yet.
    EXPECT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    EXPECT_EQ(Inode(Path("registry.reg")), inode) << "the inner commit wrote";
    // This set comes after the inner commit but still belongs to the outer batch, which is still
    // open.
    ASSERT_EQ(Set(u"LastPosition", REG_DWORD, DwordBytes(5)), ERROR_SUCCESS);
    EXPECT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    NewProcess();
    EXPECT_EQ(Get(u"Lesson").data, DwordBytes(2));
    EXPECT_EQ(Get(u"LastPosition").data, DwordBytes(5));
    // A batch that changes nothing writes nothing.
    inode = Inode(Path("registry.reg"));
    ASSERT_EQ(RegBeginBatch(), ERROR_SUCCESS);
    // Lesson already holds 2, so the batch has no real change and its commit leaves the same
    // inode.
    ASSERT_EQ(Set(u"Lesson", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
    EXPECT_EQ(RegCommitBatch(), ERROR_SUCCESS);
    EXPECT_EQ(Inode(Path("registry.reg")), inode);
}

}  // namespace
