// The registry: HKEY_CURRENT_USER, kept as REGEDIT4 text in
// $XDG_CONFIG_HOME/velmora/registry.reg (default ~/.config/velmora/registry.reg).
//
// Win32 names, values and semantics. Key and value names compare case-insensitively
// (ASCII folding) and keep the case they were created with. Key paths are
// backslash-separated and relative to HKEY_CURRENT_USER or an open key; empty path
// components are skipped, so a null or empty subkey names the key itself.
//
// Every change is on disk when the call returns (or, inside a batch, when the batch is
// committed): the whole file is rewritten atomically under an exclusive lock, so a
// crash leaves the old or the new file. The file is read on first use and re-read
// whenever it changed on disk, so processes see each other's writes. Nothing here
// throws or aborts; a failure is a result code, and RegistryLastError() says why.
//
// A damaged file costs only its damaged lines: each is skipped with a line on stderr
// naming file:line, and before the first save over such a file a copy of it is kept
// as registry.reg.bad (or .bad.1, .bad.2, ...: an earlier copy is never replaced). A
// file that is not REGEDIT4 text at all is moved aside to such a name and reads as
// empty. The store keeps at most 32 levels of keys below HKEY_CURRENT_USER, 4,096
// values a key and a 64 MiB file; a file past those limits is damaged, and a change
// past them is refused, so the store never writes what it would not read back.
// The first save that fails is reported on stderr once (the path and why); the
// program goes on without its settings saved.
#pragma once

#include "platform/win_types.h"

// The one root key, value types, access rights and results.
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001)
enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};
enum : DWORD { KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F };
enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_INVALID_FUNCTION = 1,  // RegCommitBatch without RegBeginBatch
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_FILE_TOO_LARGE = 223,  // a key full of values, or a file that would pass 64 MiB
    ERROR_KEY_DELETED = 1018,
};
enum : DWORD { REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2 };
enum : DWORD {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_ENUMERATE_SUB_KEYS = 0x0008,
};
enum : DWORD { REG_OPTION_NON_VOLATILE = 0, REG_OPTION_VOLATILE = 1 };
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef HKEY* PHKEY;

// Opens an existing key. ERROR_FILE_NOT_FOUND when it does not exist,
// ERROR_INVALID_HANDLE for a bad `key`, ERROR_INVALID_PARAMETER for a null `result`
// or a malformed name, ERROR_KEY_DELETED when `key` itself was deleted meanwhile.
// `options` is ignored. `access` (KEY_READ, KEY_WRITE, KEY_ALL_ACCESS) is checked
// by the value calls made through the new handle.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result);

// Opens a key, creating it and any missing parents (saved at once). `disposition`
// (optional) gets REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Creating needs
// KEY_CREATE_SUB_KEY on `key`. `reserved`, `keyClass`, `options` and `security` are
// ignored. A failed save returns its error and creates nothing. A path deeper than
// 32 keys is ERROR_INVALID_PARAMETER (for RegOpenKeyExW too).
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     DWORD access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     DWORD* disposition);

// Reads a value (a null or empty name is the default value). `type` and `size` are
// optional. With `data` null, reports the type and the size in bytes. With `data`
// set, `size` must hold the buffer's capacity: when it is too small the result is
// ERROR_MORE_DATA and `size` gets the size needed; otherwise the bytes are copied and
// `size` gets their count. ERROR_FILE_NOT_FOUND for a missing value;
// ERROR_ACCESS_DENIED without KEY_QUERY_VALUE.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);

// Sets a value of any type to exactly `size` bytes (REG_SZ: UTF-16 with the
// terminator counted in `size`; REG_DWORD: 4 bytes, little-endian) and saves. A failed
// save returns ERROR_WRITE_FAULT (or the I/O error) and leaves the stored and the
// cached value as they were. ERROR_ACCESS_DENIED without KEY_SET_VALUE;
// ERROR_INVALID_PARAMETER for null data with a size, a malformed name or more than
// 1 MiB of data; ERROR_FILE_TOO_LARGE for a new value in a key that holds 4,096, or
// when the file would grow past 64 MiB.
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);

// Releases a handle from RegOpenKeyExW/RegCreateKeyExW. HKEY_CURRENT_USER is accepted
// and ignored; anything else unknown gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key);

// Removes a value and saves. ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegDeleteValueW(HKEY key, LPCWSTR name);

// Removes a subkey with everything beneath it and saves. The subkey must be named
// (ERROR_INVALID_PARAMETER for an empty one); ERROR_FILE_NOT_FOUND when it does not
// exist. Handles open on the removed keys then get ERROR_KEY_DELETED.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// --- Batches -------------------------------------------------------------------------
// A batch makes many changes one file replacement, so that values that belong
// together (a lesson and the position in it) are stored together or not at all.
//
// RegBeginBatch: from now on the changing calls above check their arguments and the
// limits as usual and apply the change to this process's view of the registry (reads
// see it) but write nothing; they return ERROR_SUCCESS or the error they would have
// returned. Batches nest: only the outermost commit writes. Always ERROR_SUCCESS.
LONG RegBeginBatch();
// RegCommitBatch: locks, re-reads the file (another process may have saved meanwhile),
// applies the batch's changes to it in order and saves once. ERROR_SUCCESS when all
// of it is stored (or nothing needed storing); otherwise none of it is, and the
// result is the first failing change's error (ERROR_KEY_DELETED when another process
// removed a key meanwhile, ERROR_FILE_TOO_LARGE), the save's error (ERROR_WRITE_FAULT,
// ERROR_READ_FAULT), or ERROR_INVALID_FUNCTION without an open batch. Either way the
// batch is over and the file's content stands. An inner commit only closes its level.
LONG RegCommitBatch();

// --- Configuration and test hooks ------------------------------------------------

// Keeps the registry in `folder` instead of $XDG_CONFIG_HOME/velmora; null goes back
// to the default. Drops the cached tree. The folder is created (0700) on first write.
void RegistrySetFolder(const char* folder);
// Drops the cached tree and the resolved folder, as if the process had just started
// (open handles stay valid: they name their key by path). Clears injected faults and
// an open batch, and lets the next failed save be reported again.
void RegistryReset();

// Operations of the one file wrapper through which every file access goes.
enum RegistryIoKind {
    REGISTRY_IO_READ = 0,    // read() of registry.reg
    REGISTRY_IO_WRITE = 1,   // write() of the temporary file
    REGISTRY_IO_FSYNC = 2,   // fsync() of the temporary file, then of the folder
    REGISTRY_IO_RENAME = 3,  // rename() over registry.reg, or the damaged file moved or
                             // linked aside as registry.reg.bad*
    REGISTRY_IO_KINDS = 4,
};
// Test hook: the n-th operation of `kind` from now fails with EIO (1 = the next one);
// 0 turns it off.
void RegistryFailIo(RegistryIoKind kind, int n);
// Operations of `kind` made since the process started (tests size their fault tables
// with it).
long RegistryIoCount(RegistryIoKind kind);
// Handles opened and not yet closed; tests use it to find leaks.
long RegistryOpenKeyCount();
// Why the last failing operation failed ("" when none has failed yet).
const char* RegistryLastError();
// The full path of registry.reg in use (resolving the folder if needed).
const char* RegistryFilePath();
