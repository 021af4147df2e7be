// The registry's file store: where registry.reg lives, reading it when it changed,
// keeping damaged files aside, batches, and saving atomically under a lock. Every
// file operation that can lose or keep data goes through the Io* wrappers at the top
// so that tests can make any one of them fail.
#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFileName[] = "registry.reg";
constexpr char kTempName[] = "registry.reg.tmp";
constexpr char kBadName[] = "registry.reg.bad";
constexpr char kLockName[] = "registry.lock";
// registry.reg.bad, then .bad.1, .bad.2, ...; past the last the damaged file stays
// where it is and nothing is saved over it.
constexpr int kMaxBadCopies = 1000;

// What identifies one version of registry.reg; a save always makes a new inode.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

struct Store {
    std::string folderOverride;  // from RegistrySetFolder; empty for the default
    std::string folder;          // resolved; empty until first needed
    std::string filePath;
    bool loaded = false;         // `tree` matches `identity` (plus the batch's changes)
    FileIdentity identity;
    RegNode tree;
    bool damaged = false;        // the file at `identity` had lines skipped
    bool stuck = false;          // an unusable file could not be moved aside
    FileIdentity reported;       // the damaged file whose lines were reported
    FileIdentity copied;         // the damaged file a copy was kept of
    bool saveFailureReported = false;
    int batchDepth = 0;
    std::vector<RegChange> pending;  // the open batch's changes, in order
    std::string lastError;
    long ioCount[REGISTRY_IO_KINDS] = {};
    int failCountdown[REGISTRY_IO_KINDS] = {};
};

Store& S() {
    static Store* store = new Store;  // never destroyed: usable from exit paths
    return *store;
}

// --- The wrapper: every file operation, with fault injection -------------------------

bool Injected(RegistryIoKind kind) {
    Store& s = S();
    ++s.ioCount[kind];
    if (s.failCountdown[kind] > 0 && --s.failCountdown[kind] == 0) {
        errno = EIO;
        return true;
    }
    return false;
}

ssize_t IoRead(int fd, void* buf, size_t n) {
    if (Injected(REGISTRY_IO_READ)) return -1;
    ssize_t r;
    do r = read(fd, buf, n);
    while (r < 0 && errno == EINTR);
    return r;
}

// Writes all of it (short writes are continued); false with errno on failure.
bool IoWriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        if (Injected(REGISTRY_IO_WRITE)) return false;
        ssize_t r = write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        p += r;
        n -= size_t(r);
    }
    return true;
}

bool IoFsync(int fd) {
    if (Injected(REGISTRY_IO_FSYNC)) return false;
    int r;
    do r = fsync(fd);
    while (r < 0 && errno == EINTR);
    return r == 0;
}

bool IoRename(const std::string& from, const std::string& to) {
    if (Injected(REGISTRY_IO_RENAME)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

// A second name for the file; never replaces what is at `to` (EEXIST).
bool IoLink(const std::string& from, const std::string& to) {
    if (Injected(REGISTRY_IO_RENAME)) return false;
    return link(from.c_str(), to.c_str()) == 0;
}

bool Fail(const std::string& what, const std::string& path) {
    S().lastError = what + " " + path + ": " + std::strerror(errno);
    return false;
}

// --- Where the file lives ----------------------------------------------------------

const std::string& Folder() {
    Store& s = S();
    if (s.folder.empty()) {
        if (!s.folderOverride.empty()) {
            s.folder = s.folderOverride;
        } else {
            const char* xdg = std::getenv("XDG_CONFIG_HOME");
            std::string base;
            if (xdg && xdg[0] == '/') {
                base = xdg;  // a relative value is to be ignored
            } else {
                const char* home = std::getenv("HOME");
                if (!home || !home[0]) {
                    struct passwd* pw = getpwuid(getuid());
                    home = pw ? pw->pw_dir : "/tmp";
                }
                base = std::string(home) + "/.config";
            }
            s.folder = base + "/velmora";
        }
        s.filePath = s.folder + "/" + kFileName;
    }
    return s.folder;
}

std::string PathOf(const char* name) { return Folder() + "/" + name; }

// mkdir -p, the last level 0700.
bool MakeFolder(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    for (size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] != '/') continue;
        std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// --- The lock ------------------------------------------------------------------------

// Takes the exclusive lock (creating the folder); returns its descriptor or -1.
int Lock() {
    if (!MakeFolder(Folder())) return Fail("cannot create", Folder()), -1;
    std::string path = PathOf(kLockName);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Fail("cannot open", path), -1;
    int r;
    do r = flock(fd, LOCK_EX);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        Fail("cannot lock", path);
        close(fd);
        return -1;
    }
    return fd;
}

void Unlock(int fd) {
    if (fd >= 0) close(fd);  // closing releases the flock
}

// --- Damaged files ------------------------------------------------------------------

std::string BadPath(int n) {
    std::string path = PathOf(kBadName);
    return n == 0 ? path : path + "." + std::to_string(n);
}

// Hard links are not everywhere (FAT, some network folders), nor for folders.
bool LinkUnsupported(int e) { return e == EPERM || e == EXDEV || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK; }

// Copies the file's bytes to a new file `to` (never replacing one); false with errno.
bool CopyNew(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        int e = errno;
        close(in);
        errno = e;
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = IoRead(in, buf, sizeof buf);
        if (r == 0) break;
        if (r < 0 || !IoWriteAll(out, buf, size_t(r))) {
            ok = false;
            break;
        }
    }
    ok = ok && IoFsync(out);
    int e = errno;
    close(in);
    close(out);
    if (!ok) {
        unlink(to.c_str());
        errno = e;
    }
    return ok;
}

// Gives registry.reg a .bad name nobody has taken, keeping it in place too (a copy)
// or moving it there. False, with lastError, when that cannot be done.
bool PutAside(bool move, std::string* where) {
    const std::string& path = S().filePath;
    for (int n = 0; n < kMaxBadCopies; ++n) {
        std::string bad = BadPath(n);
        if (IoLink(path, bad)) {
            if (move) unlink(path.c_str());
            *where = bad;
            return true;
        }
        if (errno == EEXIST) continue;
        if (!LinkUnsupported(errno)) return Fail("cannot keep a copy of", path);
        struct stat st;
        if (lstat(bad.c_str(), &st) == 0) continue;
        if (move ? IoRename(path, bad) : CopyNew(path, bad)) {
            *where = bad;
            return true;
        }
        if (errno == EEXIST) continue;
        return Fail("cannot keep a copy of", path);
    }
    errno = EEXIST;
    return Fail("no free name for a copy of", path);
}

// The skipped lines of a damaged file, once for each version of the file.
void ReportDamage(const RegParseReport& report) {
    Store& s = S();
    if (s.reported == s.identity) return;
    s.reported = s.identity;
    for (const RegBadLine& bad : report.firstBad)
        std::fprintf(stderr, "velmora: %s:%d: %s; the line is skipped\n", s.filePath.c_str(), bad.line, bad.why);
    long more = report.badLines - long(report.firstBad.size());
    if (more > 0) std::fprintf(stderr, "velmora: %s: %ld more damaged lines skipped\n", s.filePath.c_str(), more);
}

// Before the first save over a damaged file: its copy, once.
bool KeepDamagedCopy() {
    Store& s = S();
    if (!s.damaged || s.copied == s.identity) return true;
    std::string where;
    if (!PutAside(false, &where)) return false;
    s.copied = s.identity;
    std::fprintf(stderr, "velmora: %s had damaged lines; a copy of it is kept as %s\n", s.filePath.c_str(),
                 where.c_str());
    return true;
}

void ReportSaveFailure() {
    Store& s = S();
    if (s.saveFailureReported) return;
    s.saveFailureReported = true;
    std::fprintf(stderr, "velmora: settings not saved: %s\n", s.lastError.c_str());
}

// --- Reading -----------------------------------------------------------------------

enum ReadResult {
    READ_OK,         // the tree and identity are the file's (or empty: no file)
    READ_DAMAGED,    // as READ_OK, but lines were skipped
    READ_BAD,        // the file cannot be used; `identity` is what was looked at
    READ_TRANSIENT,  // an error that may pass: try again later, write nothing
};

ReadResult ReadFile(RegNode* tree, FileIdentity* identity, RegParseReport* report) {
    *tree = RegNode();
    *identity = FileIdentity();
    const std::string& path = S().filePath;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return READ_OK;
        if (errno == EACCES || errno == EISDIR || errno == ELOOP || errno == ENXIO) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0) *identity = IdentityOf(st);
            return Fail("cannot open", path), READ_BAD;
        }
        return Fail("cannot open", path), READ_TRANSIENT;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        Fail("cannot stat", path);
        close(fd);
        return READ_TRANSIENT;
    }
    *identity = IdentityOf(st);
    if (!S_ISREG(st.st_mode) || size_t(st.st_size) > kRegMaxFileSize) {
        S().lastError = path + (S_ISREG(st.st_mode) ? ": larger than 64 MiB" : ": not a regular file");
        close(fd);
        return READ_BAD;
    }
    std::string text;
    text.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > kRegMaxFileSize) break;
            text.resize(text.size() + 4096);  // it grew since fstat (an editor at work)
        }
        ssize_t r = IoRead(fd, &text[got], text.size() - got);
        if (r < 0) {
            Fail("cannot read", path);
            close(fd);
            return READ_TRANSIENT;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    close(fd);
    text.resize(got);
    switch (RegistryParseText(text.data(), text.size(), tree, report)) {
        case REG_PARSE_OK: return READ_OK;
        case REG_PARSE_DAMAGED: return READ_DAMAGED;
        case REG_PARSE_NOT_TEXT: break;
    }
    S().lastError = path + ": " + report->notText;
    return READ_BAD;
}

enum AsideResult {
    ASIDE_DONE,   // moved aside, or gone meanwhile: read as empty
    ASIDE_AGAIN,  // another process replaced it: read again
    ASIDE_STUCK,  // still there: read as empty, and save nothing over it
};

// Moves an unusable file aside, under the lock, and only if the file is still the
// one found bad: another process may have replaced it meanwhile.
AsideResult SetAside(const FileIdentity& bad, bool haveLock, const std::string& why) {
    Store& s = S();
    const std::string& path = s.filePath;
    int lock = haveLock ? -1 : Lock();
    AsideResult result = ASIDE_STUCK;
    std::string where;
    if (haveLock || lock >= 0) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            result = errno == ENOENT ? ASIDE_DONE : ASIDE_STUCK;
        } else if (IdentityOf(st).dev != bad.dev || IdentityOf(st).ino != bad.ino) {
            result = ASIDE_AGAIN;
        } else if (PutAside(true, &where)) {
            result = ASIDE_DONE;
            std::fprintf(stderr, "velmora: %s; it is moved aside as %s\n", why.c_str(), where.c_str());
        }
    }
    Unlock(lock);
    if (result == ASIDE_STUCK && !(s.reported == bad)) {
        s.reported = bad;
        std::fprintf(stderr, "velmora: %s; it cannot be moved aside (%s), so no settings are saved over it\n",
                     why.c_str(), s.lastError.c_str());
    }
    return result;
}

// Reads the file into the cache, setting a bad file aside; false on a passing error.
bool Load(bool haveLock) {
    Store& s = S();
    s.stuck = true;  // unless a read below settles it
    for (int attempt = 0; attempt < 3; ++attempt) {
        RegParseReport report;
        ReadResult r = ReadFile(&s.tree, &s.identity, &report);
        s.damaged = r == READ_DAMAGED;
        if (r == READ_TRANSIENT) {
            s.loaded = false;
            return false;
        }
        if (r == READ_OK || r == READ_DAMAGED) {
            if (s.damaged) ReportDamage(report);
            s.stuck = false;
            s.loaded = true;
            return true;
        }
        std::string why = s.lastError;
        FileIdentity bad = s.identity;
        AsideResult aside = SetAside(bad, haveLock, why);
        s.lastError = why;
        if (aside == ASIDE_AGAIN) continue;
        s.stuck = aside == ASIDE_STUCK;
        // A stuck file keeps its identity, so that it is not tried again at every look.
        s.identity = s.stuck ? bad : FileIdentity();
        break;
    }
    s.tree = RegNode();
    s.damaged = false;
    s.loaded = true;
    return true;
}

FileIdentity CurrentIdentity() {
    struct stat st;
    if (stat(S().filePath.c_str(), &st) != 0) return FileIdentity();
    return IdentityOf(st);
}

// --- Saving ------------------------------------------------------------------------

// Writes `text` to the temporary file, syncs it and renames it over registry.reg,
// then syncs the folder. The caller holds the lock, so one temporary name serves (a
// leftover from a crash is simply overwritten). On success `identity` is the new
// file's.
LONG Save(const std::string& text, FileIdentity* identity) {
    std::string tmp = PathOf(kTempName);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Fail("cannot create", tmp), ERROR_WRITE_FAULT;
    bool ok = IoWriteAll(fd, text.data(), text.size()) || Fail("cannot write", tmp);
    ok = ok && (IoFsync(fd) || Fail("cannot sync", tmp));
    struct stat st;
    ok = ok && (fstat(fd, &st) == 0 || Fail("cannot stat", tmp));
    close(fd);
    ok = ok && (IoRename(tmp, S().filePath) || Fail("cannot rename", tmp));
    if (!ok) {
        unlink(tmp.c_str());
        return ERROR_WRITE_FAULT;
    }
    *identity = IdentityOf(st);
    // The new file is complete and in place; a failed folder sync only leaves the
    // rename less durable across a power cut, so it does not undo the save.
    int dir = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (!IoFsync(dir)) Fail("cannot sync", Folder());
        close(dir);
    }
    return ERROR_SUCCESS;
}

// Saves the cached tree under the lock: never a file the reader would refuse, and
// never over a damaged file without its copy.
LONG SaveTree() {
    Store& s = S();
    std::string text;
    RegistryFormatText(s.tree, &text);
    if (text.size() > kRegMaxFileSize) {
        s.lastError = "the settings would pass 64 MiB";
        return ERROR_FILE_TOO_LARGE;
    }
    if (s.stuck) {
        s.lastError = s.filePath + " is unusable and could not be moved aside";
        return ERROR_WRITE_FAULT;
    }
    if (!KeepDamagedCopy()) return ERROR_WRITE_FAULT;
    LONG result = Save(text, &s.identity);
    if (result == ERROR_SUCCESS) s.damaged = false;
    return result;
}

// Takes the lock and re-reads the file, always: a write must start from the latest
// file, and identity checks alone could miss a quick succession of saves. Then
// `apply` changes the tree, and a changed tree is saved. Whatever fails, the cache is
// dropped so that the file's content stands, and a failed save is reported once.
template <typename Apply>
LONG LockedSave(Apply apply) {
    Store& s = S();
    int lock = Lock();
    LONG result = ERROR_WRITE_FAULT;
    if (lock >= 0) {
        bool changed = false;
        if (!Load(true)) {
            result = ERROR_READ_FAULT;
        } else {
            result = apply(&changed);
            if (result == ERROR_SUCCESS && changed) {
                result = SaveTree();
                if (result != ERROR_SUCCESS) ReportSaveFailure();
            }
        }
        if (result == ERROR_READ_FAULT) ReportSaveFailure();
        if (result != ERROR_SUCCESS) s.loaded = false;
        Unlock(lock);
    } else {
        s.loaded = false;
        ReportSaveFailure();
    }
    return result;
}

}  // namespace

RegNode* RegistryCurrentTree(LONG* error) {
    Store& s = S();
    Folder();
    // A batch's changes live in the cache only: it is not re-read under them.
    bool stale = !s.loaded || (s.batchDepth == 0 && !(CurrentIdentity() == s.identity));
    if (stale) {
        if (!Load(false)) {
            *error = ERROR_READ_FAULT;
            return nullptr;
        }
        for (const RegChange& c : s.pending) {
            bool changed, created;
            RegApplyChange(&s.tree, c, &changed, &created);
        }
    }
    *error = ERROR_SUCCESS;
    return &s.tree;
}

LONG RegistryModify(const RegChange& change, bool* created) {
    Store& s = S();
    bool made = false;
    LONG result;
    if (s.batchDepth > 0) {
        RegNode* root = RegistryCurrentTree(&result);
        if (!root) return result;
        bool changed = false;
        result = RegApplyChange(root, change, &changed, &made);
        if (result == ERROR_SUCCESS) s.pending.push_back(change);
    } else {
        result = LockedSave([&](bool* changed) { return RegApplyChange(&s.tree, change, changed, &made); });
    }
    if (created) *created = made;
    return result;
}

LONG RegBeginBatch() {
    ++S().batchDepth;
    return ERROR_SUCCESS;
}

LONG RegCommitBatch() {
    Store& s = S();
    if (s.batchDepth == 0) return ERROR_INVALID_FUNCTION;
    if (--s.batchDepth > 0) return ERROR_SUCCESS;
    std::vector<RegChange> pending = std::move(s.pending);
    s.pending.clear();
    if (pending.empty()) return ERROR_SUCCESS;
    return LockedSave([&](bool* changed) {
        for (const RegChange& c : pending) {
            bool created = false;
            LONG result = RegApplyChange(&s.tree, c, changed, &created);
            if (result != ERROR_SUCCESS) return result;
        }
        return LONG(ERROR_SUCCESS);
    });
}

void RegistrySetError(const std::string& why) { S().lastError = why; }

void RegistrySetFolder(const char* folder) {
    Store& s = S();
    s.folderOverride = folder ? folder : "";
    s.folder.clear();
    s.loaded = false;
    s.tree = RegNode();
}

void RegistryReset() {
    Store& s = S();
    s.folder.clear();
    s.loaded = false;
    s.tree = RegNode();
    s.identity = FileIdentity();
    s.damaged = s.stuck = false;
    s.reported = s.copied = FileIdentity();
    s.saveFailureReported = false;
    s.batchDepth = 0;
    s.pending.clear();
    for (int& n : s.failCountdown) n = 0;
}

void RegistryFailIo(RegistryIoKind kind, int n) {
    if (kind >= 0 && kind < REGISTRY_IO_KINDS) S().failCountdown[kind] = n > 0 ? n : 0;
}

long RegistryIoCount(RegistryIoKind kind) {
    return (kind >= 0 && kind < REGISTRY_IO_KINDS) ? S().ioCount[kind] : 0;
}

const char* RegistryLastError() { return S().lastError.c_str(); }

const char* RegistryFilePath() {
    Folder();
    return S().filePath.c_str();
}
