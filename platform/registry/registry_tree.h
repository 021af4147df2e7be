// Inside the registry: the in-memory tree, its REGEDIT4 text form and the file store.
// Only platform/registry*.cpp and the registry fuzz target include this.
#pragma once

#include "platform/win_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RegValueRec {
    std::u16string name;  // as created; "" is the default value
    DWORD type;
    std::vector<BYTE> data;
};

// Values and children keep the order they were made in (the file shows them so);
// the maps find them by folded name. Change them only through the RegAdd* and
// RegRemove* calls below, which keep the maps in step.
struct RegNode {
    std::u16string name;  // as created; "" for the root
    std::vector<RegValueRec> values;
    std::vector<std::unique_ptr<RegNode>> children;
    std::unordered_map<std::u16string, size_t> valueAt;  // folded name -> index in values
    std::unordered_map<std::u16string, size_t> childAt;  // folded name -> index in children
};

// Longest key name and value name, in UTF-16 units, and the most data one value holds.
constexpr size_t kRegMaxKeyName = 255;
constexpr size_t kRegMaxValueName = 16383;
constexpr size_t kRegMaxValueData = 1u << 20;
// The deepest key below HKEY_CURRENT_USER and the most values one key holds. Without
// them a hostile file costs time and space out of all proportion to its size.
constexpr size_t kRegMaxDepth = 32;
constexpr size_t kRegMaxValues = 4096;
// The largest file read or written: values are capped at 1 MiB each, and the program
// keeps a handful.
constexpr size_t kRegMaxFileSize = 64u << 20;

// Names equal under ASCII case folding.
bool RegNameEqual(std::u16string_view a, std::u16string_view b);
// A name the registry can keep: valid UTF-16, no control character but tab, within
// the length limit; a key name must also be non-empty and hold no backslash.
bool RegKeyNameValid(std::u16string_view name);
bool RegValueNameValid(std::u16string_view name);

RegNode* RegFindChild(const RegNode* node, std::u16string_view name);
RegValueRec* RegFindValue(const RegNode* node, std::u16string_view name);
// The node at `path` below `root`, or null.
RegNode* RegFindPath(const RegNode* root, const std::vector<std::u16string>& path);
// Appends a child or a value the node does not have yet (the caller looked first).
RegNode* RegAddChild(RegNode* node, std::u16string_view name);
RegValueRec* RegAddValue(RegNode* node, RegValueRec value);
// Remove by name; false when there is none.
bool RegRemoveChild(RegNode* node, std::u16string_view name);
bool RegRemoveValue(RegNode* node, std::u16string_view name);

// What the reader made of a text.
enum RegParseResult {
    REG_PARSE_OK,       // every line was read
    REG_PARSE_DAMAGED,  // some lines were skipped; the tree holds all the others
    REG_PARSE_NOT_TEXT, // not a registry file at all (no REGEDIT4 header, NUL bytes,
                        // too large); the tree is empty
};
struct RegBadLine {
    int line;         // 1-based, in the file (a BOM does not count)
    const char* why;  // static text
};
struct RegParseReport {
    long badLines = 0;                 // lines skipped
    std::vector<RegBadLine> firstBad;  // the first few of them
    const char* notText = "";          // why, for REG_PARSE_NOT_TEXT
};
// Reads REGEDIT4 text into `root` (which should be empty). A line the reader cannot
// take (a malformed value, a section header it cannot use and the values under it, a
// value past the limits) is skipped and reported; everything else is kept.
RegParseResult RegistryParseText(const char* text, size_t size, RegNode* root, RegParseReport* report);
// Writes the tree as REGEDIT4 text; RegistryParseText reads it back to an equal tree
// as long as the tree keeps the limits above.
void RegistryFormatText(const RegNode& root, std::string* out);
// Trees equal in names (exact case), order, types and bytes.
bool RegTreeEqual(const RegNode& a, const RegNode& b);

// UTF-8 <-> UTF-16; false for malformed input (no replacement characters).
bool RegUtf8ToUtf16(std::string_view in, std::u16string* out);
bool RegUtf16ToUtf8(std::u16string_view in, std::string* out);

// --- The file store (registry_io.cpp) ----------------------------------------------

// Brings the cached tree up to date with the file for reading and returns it; on an
// I/O error that may pass (out of descriptors, EIO) returns null and the error.
// Inside a batch the cached tree, with the batch's changes, is returned as it is.
RegNode* RegistryCurrentTree(LONG* error);

// One change to the tree, with everything it needs copied in, so that a batch can
// apply it again at commit time to the file as it is then.
struct RegChange {
    enum Kind { CREATE_KEY, SET_VALUE, DELETE_VALUE, DELETE_KEY } kind;
    std::vector<std::u16string> base;  // the key the caller's handle names
    std::vector<std::u16string> path;  // CREATE_KEY, DELETE_KEY: the key made or removed
    std::u16string name;               // SET_VALUE, DELETE_VALUE
    DWORD type = 0;
    std::vector<BYTE> data;
};
// Applies a change to a tree (registry_store.cpp). Returns ERROR_SUCCESS or an error,
// and leaves the tree as it was on an error; sets *changed when the tree changed and
// *created when CREATE_KEY made the key.
LONG RegApplyChange(RegNode* root, const RegChange& change, bool* changed, bool* created);

// Outside a batch: locks, re-reads, applies the change, saves atomically, unlocks.
// Inside one: applies it to the cached tree and keeps it for the commit. When the
// change or the save fails, the file's content stands.
LONG RegistryModify(const RegChange& change, bool* created);

// Sets the reason RegistryLastError reports.
void RegistrySetError(const std::string& why);
