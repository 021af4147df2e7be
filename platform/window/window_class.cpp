// Window classes: a table of registered classes, looked up by name or atom.
#include <vector>

#include "platform/platform.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {
// The table is a function-local static, so it exists on first use. A class's slot index is both
// its atom minus 0xC000 and the value kept in WindowRec::cls, so entries keep their positions.
// Empty (null) slots are skipped by lookups and reused by RegisterClassW.
std::vector<WindowClassRec*>& Classes() {
    static std::vector<WindowClassRec*> classes;
    return classes;
}
}  // namespace

// Lengths are compared first. Then each UTF-16 unit is compared with only ASCII a–z folded to
// upper case, so "Edit" equals "EDIT", but other letters must match exactly.
bool WindowClassNameEquals(const std::u16string& a, LPCWSTR b) {
    size_t n = WStrLen(b);
    if (n != a.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = WCHAR(x - 32);
        if (y >= 'a' && y <= 'z') y = WCHAR(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Index of a class given by name or atom; -1 when unknown.
int WindowFindClass(LPCWSTR name) {
    auto& classes = Classes();
    if (!name) return -1;
    if (IS_INTRESOURCE(name)) {
        // An atom maps straight to a slot: 0xC003 gives index 3. An integer below 0xC000 gives a
        // negative index, which fails the range test and yields -1.
        int i = (int)(uintptr_t)name - 0xC000;
        return i >= 0 && i < (int)classes.size() && classes[i] ? i : -1;
    }
    // A linear scan by name. Registration refuses duplicate names, so at most one slot can match.
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] && WindowClassNameEquals(classes[i]->name, name)) return (int)i;
    return -1;
}

WindowClassRec* WindowClassAt(int index) {
    auto& classes = Classes();
    // -1 and any other out-of-range index give null, so WindowClassAt(WindowFindClass(x)) needs no
    // separate check.
    return index >= 0 && index < (int)classes.size() ? classes[index] : nullptr;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !wc->lpszClassName[0] || wc->cbWndExtra < 0 || wc->cbWndExtra > 1024) {
        PlatformSetError("RegisterClassW: bad class record");
        return 0;
    }
    if (WindowFindClass(wc->lpszClassName) >= 0) {
        PlatformSetError("RegisterClassW: the class exists");
        return 0;
    }
    auto& classes = Classes();
    // The record owns a copy of the name, and lpszClassName is repointed into it, so the caller's
    // string may go away. The menu name is not kept.
    WindowClassRec* c = new WindowClassRec{WStr(wc->lpszClassName), *wc};
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    // The first empty slot is reused, and the atom is 0xC000 plus that slot's index.
    for (size_t i = 0; i < classes.size(); ++i) {
        if (!classes[i]) {
            classes[i] = c;
            return ATOM(0xC000 + i);
        }
    }
    classes.push_back(c);
    // After appending, the new slot is size-1: a fifth class gets 0xC004.
    return ATOM(0xC000 + classes.size() - 1);
}


BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out) {
    WindowClassRec* c = WindowClassAt(WindowFindClass(className));
    if (!c || !out) return FALSE;
    *out = c->wc;
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    const std::u16string& name = WindowClassOf(w)->name;
    // The copy is cut to size-1 units to leave room for the terminator. With size 4 and "Edit", it
    // copies "Edi" and returns 3.
    int n = (int)name.size() < size - 1 ? (int)name.size() : size - 1;
    for (int i = 0; i < n; ++i) buffer[i] = name[i];
    buffer[n] = 0;
    return n;
}

WindowClassRec* WindowClassOf(const WindowRec* w) { return WindowClassAt(w->cls); }

void WindowClassesReset() {
    // After the reset, the next registration starts again at slot 0 and atom 0xC000.
    for (WindowClassRec*& c : Classes()) {
        delete c;
        c = nullptr;
    }
    Classes().clear();
}
