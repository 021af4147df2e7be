/*
 * Serves the module's resources from a table of (type, id, bytes) entries: the one installed by
 * ResourceInstallTable, otherwise the one BuiltinResources supplies. FindResourceW scans the
 * current table and returns a pointer to the matching entry as the HRSRC, which SizeofResource and
 * LoadResource read back. ResourceParsePack builds such a table from a packed byte image.
 */
#include "platform/resource.h"

#include <cstring>

namespace {
const ResourceEntry* g_table = nullptr;
size_t g_count = 0;
// A separate flag is needed because installing null means falling back to the built-in table.
bool g_installed = false;

void CurrentTable(const ResourceEntry** table, size_t* count) {
    if (g_installed) {
        *table = g_table;
        *count = g_count;
    } else {
        BuiltinResources(table, count);
    }
}
}  // namespace

void ResourceInstallTable(const ResourceEntry* table, size_t count) {
    g_installed = table != nullptr;
    g_table = table;
    g_count = table ? count : 0;
}

HRSRC FindResourceW(HINSTANCE, LPCWSTR name, LPCWSTR type) {
    // Only integer ids and types exist in this module.
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    // The integer id lives in the low word of the pointer value.
    WORD id = (WORD)(uintptr_t)name;
    WORD ty = (WORD)(uintptr_t)type;
    const ResourceEntry* table;
    size_t count;
    CurrentTable(&table, &count);
    for (size_t i = 0; i < count; ++i)
        if (table[i].type == ty && table[i].id == id) return (HRSRC)&table[i];
    return nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC res) {
    return res ? ((const ResourceEntry*)res)->size : 0;
}

HGLOBAL LoadResource(HINSTANCE, HRSRC res) {
    if (!res) return nullptr;
    const ResourceEntry* e = (const ResourceEntry*)res;
    return e->size ? e->data : nullptr;
}

int ResourceParsePack(const void* image, size_t size, ResourceEntry* table, size_t capacity) {
    const unsigned char* p = (const unsigned char*)image;
    size_t at = 0;
    int n = 0;
    while (at < size) {
        // Fewer than 8 bytes left is a truncated header.
        if (size - at < 8) return -1;
        // Example: header bytes 02 00 05 00 03 00 00 00 give type 2, id 5 and len 3; the next
        // header then starts at offset 11.
        WORD type = (WORD)(p[at] | p[at + 1] << 8);
        WORD id = (WORD)(p[at + 2] | p[at + 3] << 8);
        DWORD len = (DWORD)p[at + 4] | (DWORD)p[at + 5] << 8 | (DWORD)p[at + 6] << 16 | (DWORD)p[at + 7] << 24;
        at += 8;
        // len is compared with the bytes remaining rather than added to at, so a huge len cannot
        // wrap around.
        if (len > size - at) return -1;
        if ((size_t)n < capacity) table[n] = ResourceEntry{type, id, p + at, len};
        // Entries past capacity are still counted, so a call with capacity 0 returns how many
        // entries the table needs.
        ++n;
        at += len;
    }
    return n;
}
