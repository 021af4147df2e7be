// The registry calls: key handles and the operations on the tree. A handle names its
// key by path, not by node, because the tree is re-read whenever another process
// changes the file.
#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

#include <cstring>
#include <unordered_set>

// A handle is a pointer to one of these records. It holds the key's path components and the access
// asked for when the handle was made. Each call tests the KEY_* bit it needs against that access.
struct RegKeyRec {
    std::vector<std::u16string> path;  // below HKEY_CURRENT_USER
    DWORD access;
};

namespace {

// Every record NewHandle gives out stays here until RegCloseKey. Resolve and RegCloseKey look a
// handle up here before touching it, so a pointer not in the set is refused rather than
// dereferenced. The set lives on the heap, so a close made while other statics are being destroyed
// still finds it.
std::unordered_set<RegKeyRec*>& Handles() {
    static auto* handles = new std::unordered_set<RegKeyRec*>;  // never destroyed
    return *handles;
}

// A null name reads as empty. For a value that means the default value "", and for a subkey it
// adds no path component.
std::u16string_view NameOf(LPCWSTR s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

// The path and access of a handle; false for a handle we did not give out.
bool Resolve(HKEY key, std::vector<std::u16string>* path, DWORD* access) {
    // HKEY_CURRENT_USER is never in the set: it always resolves to the empty path, which is the
    // root, with full access.
    if (key == HKEY_CURRENT_USER) {
        path->clear();
        *access = KEY_ALL_ACCESS;
        return true;
    }
    if (!key || !Handles().count(key)) return false;
    *path = key->path;
    *access = key->access;
    return true;
}

// Appends the components of a backslash path; false when one is not a valid name or
// the key would be deeper than the store keeps.
bool AppendPath(LPCWSTR subKey, std::vector<std::u16string>* path) {
    std::u16string_view s = NameOf(subKey);
    // Empty components are skipped, so "a\\\\b\\" gives [a, b], and a null or empty subKey leaves
    // the path unchanged.
    while (!s.empty()) {
        size_t end = s.find(u'\\');
        std::u16string_view part = s.substr(0, end);
        if (!part.empty()) {
            // With 31 components already in the path, "x\\y" appends x (size 32) and then fails on
            // y. The path may keep the parts appended before the failure, but every caller drops
            // it when this returns false.
            if (!RegKeyNameValid(part) || path->size() >= kRegMaxDepth) return false;
            path->emplace_back(part);
        }
        if (end == s.npos) break;
        s.remove_prefix(end + 1);
    }
    return true;
}

// Each call makes a new record, so opening the same key twice gives two handles, and each must be
// closed. This step cannot fail.
LONG NewHandle(std::vector<std::u16string> path, DWORD access, PHKEY result) {
    RegKeyRec* rec = new RegKeyRec{std::move(path), access};
    Handles().insert(rec);
    *result = rec;
    return ERROR_SUCCESS;
}

// The node a handle names in the current tree, or null with the error to return.
RegNode* NodeOf(RegNode* root, const std::vector<std::u16string>& path, LONG* error) {
    RegNode* node = RegFindPath(root, path);
    *error = node ? LONG(ERROR_SUCCESS) : LONG(ERROR_KEY_DELETED);
    return node;
}

// Walks the full path from the root and adds each missing component. With A present and path [A,
// B, C], B and C are added and both flags are set. When every component exists, nothing changes
// and *created keeps the caller's value.
LONG CreateKey(RegNode* root, const RegChange& c, bool* changed, bool* created) {
    RegNode* node = root;
    for (const std::u16string& part : c.path) {
        RegNode* child = RegFindChild(node, part);
        if (!child) {
            child = RegAddChild(node, part);
            *changed = true;
            *created = true;
        }
        node = child;
    }
    return ERROR_SUCCESS;
}

LONG SetValue(RegNode* node, const RegChange& c, bool* changed) {
    RegValueRec* v = RegFindValue(node, c.name);
    if (!v) {
        // The value limit applies only when a new name would be added; overwriting an existing
        // value is always allowed.
        if (node->values.size() >= kRegMaxValues) return ERROR_FILE_TOO_LARGE;
        RegAddValue(node, RegValueRec{c.name, c.type, c.data});
        *changed = true;
    } else if (v->type != c.type || v->data != c.data) {
        v->type = c.type;
        v->data = c.data;
        *changed = true;
    }
    return ERROR_SUCCESS;
}

LONG DeleteKey(RegNode* root, const RegChange& c, bool* changed) {
    // RegDeleteKeyW makes path at least one component longer than base, so path is not empty here.
    // Only its last component is removed, from the parent found by the rest.
    std::vector<std::u16string> parentPath(c.path.begin(), c.path.end() - 1);
    RegNode* parent = RegFindPath(root, parentPath);
    if (!parent || !RegRemoveChild(parent, c.path.back())) return ERROR_FILE_NOT_FOUND;
    *changed = true;
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegApplyChange(RegNode* root, const RegChange& c, bool* changed, bool* created) {
    LONG error;
    // The handle's own key is checked first for every kind. A change against a key another process
    // removed therefore fails with ERROR_KEY_DELETED, even when a batch applies it again later.
    RegNode* base = NodeOf(root, c.base, &error);
    if (!base) return error;
    switch (c.kind) {
        case RegChange::CREATE_KEY: return CreateKey(root, c, changed, created);
        case RegChange::SET_VALUE: return SetValue(base, c, changed);
        case RegChange::DELETE_VALUE:
            if (!RegRemoveValue(base, c.name)) return ERROR_FILE_NOT_FOUND;
            *changed = true;
            return ERROR_SUCCESS;
        case RegChange::DELETE_KEY: return DeleteKey(root, c, changed);
    }
    // A kind outside the enum falls out of the switch to here.
    return ERROR_INVALID_PARAMETER;
}


LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result) {
    std::vector<std::u16string> path;
    DWORD parentAccess;
    if (!Resolve(key, &path, &parentAccess)) return ERROR_INVALID_HANDLE;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    size_t baseLen = path.size();
    if (!AppendPath(subKey, &path)) return ERROR_INVALID_PARAMETER;
    LONG error;
    RegNode* root = RegistryCurrentTree(&error);
    if (!root) return error;
    // The first baseLen components name the handle's own key. Checking it separately tells a
    // handle whose key was deleted (ERROR_KEY_DELETED) from a subkey that is simply absent
    // (ERROR_FILE_NOT_FOUND).
    std::vector<std::u16string> base(path.begin(), path.begin() + ptrdiff_t(baseLen));
    if (!RegFindPath(root, base)) return ERROR_KEY_DELETED;
    if (!RegFindPath(root, path)) return ERROR_FILE_NOT_FOUND;
    return NewHandle(std::move(path), access, result);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     DWORD access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     DWORD* disposition) {
    std::vector<std::u16string> path;
    DWORD parentAccess;
    if (!Resolve(key, &path, &parentAccess)) return ERROR_INVALID_HANDLE;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::u16string> base = path;
    if (!AppendPath(subKey, &path)) return ERROR_INVALID_PARAMETER;
    // Most calls find the key there already: no lock and no write for them.
    LONG error;
    RegNode* root = RegistryCurrentTree(&error);
    if (root && RegFindPath(root, path)) {
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        return NewHandle(std::move(path), access, result);
    }
    // When the read failed (root is null), these checks are skipped. RegistryModify then re-reads,
    // and RegApplyChange checks the base there.
    if (root && !RegFindPath(root, base)) return ERROR_KEY_DELETED;
    // The parent handle needs the create-subkey right only when the key must actually be made.
    if (!(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    RegChange change{RegChange::CREATE_KEY, std::move(base), path, {}, 0, {}};
    bool created = false;
    error = RegistryModify(change, &created);
    if (error != ERROR_SUCCESS) return error;
    // created can stay false when the key appeared between the read above and RegistryModify's
    // re-read. The disposition therefore follows what the change actually did.
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewHandle(std::move(path), access, result);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size) {
    std::vector<std::u16string> path;
    DWORD access;
    if (!Resolve(key, &path, &access)) return ERROR_INVALID_HANDLE;
    // Data without a size is refused. A size without data is a probe: for a 10-byte value, *size
    // becomes 10 and the call succeeds.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    LONG error;
    RegNode* root = RegistryCurrentTree(&error);
    if (!root) return error;
    RegNode* node = NodeOf(root, path, &error);
    if (!node) return error;
    const RegValueRec* v = RegFindValue(node, NameOf(name));
    if (!v) return ERROR_FILE_NOT_FOUND;
    DWORD needed = DWORD(v->data.size());
    if (type) *type = v->type;
    if (data) {
        // When the buffer is too small, *type is still written and nothing is copied. For a
        // 10-byte value with *size 4, *size becomes 10 and ERROR_MORE_DATA is returned.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(data, v->data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size) {
    std::vector<std::u16string> path;
    DWORD access;
    if (!Resolve(key, &path, &access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::u16string_view valueName = NameOf(name);
    // Null data is allowed only with size 0, which stores an empty value. Data longer than
    // kRegMaxValueData is refused before anything is copied.
    if ((!data && size) || size > kRegMaxValueData || !RegValueNameValid(valueName))
        return ERROR_INVALID_PARAMETER;
    RegChange change{RegChange::SET_VALUE, std::move(path), {}, std::u16string(valueName), type, {}};
    // The bytes are copied into the change, so a batch can apply it again when it commits.
    if (size) change.data.assign(data, data + size);
    return RegistryModify(change, nullptr);
}

LONG RegCloseKey(HKEY key) {
    // Closing the predefined key does nothing and succeeds.
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    // erase returns 0 for a pointer not in the set. A second close of the same handle therefore
    // reports ERROR_INVALID_HANDLE instead of deleting the record twice.
    if (!key || !Handles().erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    std::vector<std::u16string> path;
    DWORD access;
    if (!Resolve(key, &path, &access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // The name is not checked here; a value that does not exist comes back from RegApplyChange as
    // ERROR_FILE_NOT_FOUND.
    RegChange change{RegChange::DELETE_VALUE, std::move(path), {}, std::u16string(NameOf(name)), 0, {}};
    return RegistryModify(change, nullptr);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    std::vector<std::u16string> path;
    DWORD access;
    if (!Resolve(key, &path, &access)) return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> base = path;
    if (!AppendPath(subKey, &path)) return ERROR_INVALID_PARAMETER;
    // A subKey that adds no component (null, empty or only backslashes) would name the handle's
    // own key, so it is refused.
    if (path.size() == base.size()) return ERROR_INVALID_PARAMETER;
    RegChange change{RegChange::DELETE_KEY, std::move(base), std::move(path), {}, 0, {}};
    return RegistryModify(change, nullptr);
}

// Counts handles from NewHandle that are not yet closed; HKEY_CURRENT_USER is not counted.
long RegistryOpenKeyCount() { return long(Handles().size()); }
