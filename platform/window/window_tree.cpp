// The window table and tree: creation, destruction, lookup, attributes and text.
#include <algorithm>
#include <cstring>

#include "platform/instance/instance.h"
#include "platform/window/message.h"
#include "platform/platform.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// A handle is (generation << 16) | (slot + 1): a slot reused by a new window gets a
// new generation, so stale handles are refused instead of reaching the new window.
struct Slot {
    // Owned by the table; null when the slot is free. FreeRecord clears it but leaves the
    // generation, so an old handle finds a null record and lookup returns null.
    WindowRec* rec;
    // Bumped by CreateWindowExW each time the slot is reused. A fresh slot starts at 0, and 0 is
    // skipped on wrap, so every live window's generation is nonzero.
    uint32_t generation;
};

struct Table {
    // Indexed by slot number. Slots are never removed, so a handle's slot index stays meaningful
    // for the life of the process.
    std::vector<Slot> slots;
    std::vector<HWND> topLevels;  // topmost first
};

// A function-local static, so the table is built on first use rather than at static
// initialization.
Table& WindowTable() {
    static Table t;
    return t;
}

// Example: slot 2 with generation 3 gives 0x30003. The +1 keeps a valid handle from having zero
// low bits.
HWND MakeHandle(size_t slot, uint32_t generation) {
    return (HWND)(uintptr_t)(((uintptr_t)generation << 16) | (uintptr_t)(slot + 1));
}

bool SplitHandle(HWND hwnd, size_t* slot, uint32_t* generation) {
    uintptr_t v = (uintptr_t)hwnd;
    // Zero low 16 bits (including a null HWND) mean no slot, so lookup fails at once.
    if ((v & 0xFFFF) == 0) return false;
    *slot = (v & 0xFFFF) - 1;
    *generation = (uint32_t)(v >> 16);
    return true;
}

// Removes the handle from whichever sibling list holds it: the parent's children, or topLevels for
// a window without a parent. If the parent no longer resolves, nothing is removed.
void Unlink(WindowRec* w) {
    std::vector<HWND>* list = &WindowTable().topLevels;
    if (w->parent) {
        WindowRec* p = WindowLookup(w->parent);
        if (!p) return;
        list = &p->children;
    }
    list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
}

// Every teardown path ends here. The record is unlinked, queued messages and timers for the handle
// are dropped, the surface is released if there is one, and the slot is emptied before the record
// is deleted.
void FreeRecord(WindowRec* w) {
    size_t slot = 0;
    uint32_t gen = 0;
    SplitHandle(w->handle, &slot, &gen);
    Unlink(w);
    MessageQueueDropWindow(w->handle);
    TimerDropWindow(w->handle);
    if (w->hasSurface) SurfaceDestroy(&w->surface);
    WindowTable().slots[slot].rec = nullptr;
    delete w;
}

// Sends WM_DESTROY to a window before its children (parent first). The caller has already set the
// root's destroying flag; this marks each child before recursing into it.
void SendDestroyTree(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return;
    // A copy of the list, because a WM_DESTROY handler may create or destroy children while the
    // loop runs.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        WindowRec* c = WindowLookup(k);
        if (!c || c->destroying) continue;
        c->destroying = true;
        SendDestroyTree(k);
    }
}

// The reverse order of SendDestroyTree: children receive WM_NCDESTROY and are freed before their
// parent gets its own.
void NcDestroyTree(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) NcDestroyTree(k);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    // Looked up again because the WM_NCDESTROY handler may already have destroyed and freed the
    // window.
    if ((w = WindowLookup(hwnd))) FreeRecord(w);
}

// Pre-order: the window first, then each child's subtree in list order.
void CollectFrom(HWND hwnd, std::vector<HWND>* out) {
    out->push_back(hwnd);
    WindowRec* w = WindowLookup(hwnd);
    for (HWND k : w->children) CollectFrom(k, out);
}

}  // namespace

// ---- Text helpers ----

size_t WStrLen(LPCWSTR s) {
    size_t n = 0;
    // A null string has length 0.
    if (s)
        while (s[n]) ++n;
    return n;
}

// A resource id packed into the pointer (IS_INTRESOURCE) is never read as text; it becomes an
// empty string, as null does.
std::u16string WStr(LPCWSTR s) { return s && !IS_INTRESOURCE(s) ? std::u16string(s, WStrLen(s)) : std::u16string(); }

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // A high surrogate followed by a low one joins into one code point. Example: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98 80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // One to four bytes by range. For example, U+00E9 takes the two-byte branch and gives C3
        // A9.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        uint32_t c;
        int extra;
        // The lead byte sets how many continuation bytes follow and supplies the top bits of the
        // value. A byte that cannot start a sequence becomes U+FFFD and only that byte is skipped.
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        // For single bytes the right side is size+1, which the index never reaches. For multibyte
        // leads it fires when the sequence would run past the end; a truncated tail then yields
        // one U+FFFD and decoding stops.
        if (i + extra >= s.size() + (extra ? 0 : 1)) {
            out += char16_t(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = (unsigned char)s[i + k];
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // On a bad continuation byte, a value above U+10FFFF, or an encoded surrogate, only the
        // lead byte is consumed. The bytes after it are then reread as new leads.
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        // Example: 0x1F600 - 0x10000 = 0xF600, giving D800+0x3D = D83D and DC00+0x200 = DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// ---- The table ----

WindowRec* WindowLookup(HWND hwnd) {
    size_t slot;
    uint32_t gen;
    if (!SplitHandle(hwnd, &slot, &gen)) return nullptr;
    Table& t = WindowTable();
    // A slot past the table's end or an outdated generation rejects the handle, so a reused slot
    // never answers to an old window's handle.
    if (slot >= t.slots.size() || t.slots[slot].generation != gen) return nullptr;
    return t.slots[slot].rec;
}

const std::vector<HWND>& WindowTopLevels() { return WindowTable().topLevels; }

void WindowCollect(std::vector<HWND>* out) {
    out->clear();
    // The result lists top-level windows topmost first, each followed by its whole subtree.
    for (HWND h : WindowTable().topLevels) CollectFrom(h, out);
}

HWND WindowTopLevelOf(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    while (w && w->parent) w = WindowLookup(w->parent);
    return w ? w->handle : nullptr;
}

// A window counts as visible only if it and every ancestor carry WS_VISIBLE. A parent handle that
// no longer resolves makes the answer false.
bool WindowReallyVisible(const WindowRec* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
        w = WindowLookup(w->parent);
    }
    return false;
}

// Destroys top-level windows from the bottom of the z-order up until none remain, then resets the
// queue, classes, focus and input state.
void WindowManagerReset() {
    for (;;) {
        const std::vector<HWND>& tops = WindowTable().topLevels;
        if (tops.empty()) break;
        HWND h = tops.back();
        // DestroyWindow refuses a window already marked destroying. Such a window's subtree is
        // then freed in reverse pre-order, children before parents, so the loop still empties the
        // list.
        if (!DestroyWindow(h)) {
            // Mid-destruction leftovers: free them without messages.
            WindowRec* w = WindowLookup(h);
            std::vector<HWND> all;
            CollectFrom(h, &all);
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if ((w = WindowLookup(*it))) FreeRecord(w);
        }
    }
    MessageQueueReset();
    WindowClassesReset();
    WindowFocusReset();
    InputReset();
}

// ---- Creation and destruction ----

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    int cls = WindowFindClass(className);
    if (cls < 0) {
        PlatformSetError("CreateWindowExW: unknown class");
        return nullptr;
    }
    WindowRec* parentRec = parent ? WindowLookup(parent) : nullptr;
    if (parent && !parentRec) {
        PlatformSetError("CreateWindowExW: invalid parent");
        return nullptr;
    }
    // WS_CHILD without a valid parent is refused. A parent given without WS_CHILD becomes the
    // owner instead.
    if ((style & WS_CHILD) && !parentRec) {
        PlatformSetError("CreateWindowExW: a child window needs a parent");
        return nullptr;
    }
    WindowClassRec* c = WindowClassAt(cls);
    Table& t = WindowTable();
    size_t slot = 0;
    while (slot < t.slots.size() && t.slots[slot].rec) ++slot;
    // The slot plus one must fit in the handle's 16 low bits, so slot 0xFFFE is the last usable
    // one.
    if (slot >= 0xFFFF) {
        PlatformSetError("CreateWindowExW: too many windows");
        return nullptr;
    }
    if (slot == t.slots.size()) t.slots.push_back(Slot{nullptr, 0});
    Slot& s = t.slots[slot];
    s.generation = (s.generation + 1) & 0xFFFFFFFFu;
    if (s.generation == 0) s.generation = 1;

    WindowRec* w = new WindowRec{};
    w->handle = MakeHandle(slot, s.generation);
    w->cls = cls;
    w->proc = c->wc.lpfnWndProc;
    // The requested WS_VISIBLE is kept in `style`, which is checked after WM_CREATE.
    w->style = style & ~WS_VISIBLE;  // shown after WM_CREATE, as on the original
    w->exStyle = exStyle;
    w->extra.assign((size_t)c->wc.cbWndExtra, 0);
    w->instance = instance;
    w->text = WStr(windowName);
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (LONG_PTR)(uintptr_t)menu;
        // Children default to the parent's client origin and zero size.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        w->owner = parent ? WindowTopLevelOf(parent) : nullptr;
        w->id = (LONG_PTR)(uintptr_t)menu;
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Top-level defaults take the work area's origin and fill its whole size.
        if (x == CW_USEDEFAULT) {
            x = work.left;
            y = work.top;
        }
        if (width == CW_USEDEFAULT) {
            width = work.right - work.left;
            height = work.bottom - work.top;
        }
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    w->rect = RECT{x, y, x + width, y + height};
    if (!w->parent) {
        // Only top-level windows get a surface, at least 1x1 even when the window has zero size.
        // The slot is not yet claimed, so on failure it stays free, though its generation has
        // already moved on.
        if (!SurfaceCreate(&w->surface, width > 0 ? width : 1, height > 0 ? height : 1, 0xFFFFFF)) {
            delete w;
            PlatformSetError("CreateWindowExW: out of memory for the surface");
            return nullptr;
        }
        w->hasSurface = true;
    }
    s.rec = w;
    HWND hwnd = w->handle;
    if (w->parent) {
        parentRec->children.push_back(hwnd);
    } else {
        // Inserted at the front (topmost), then WindowBringToTop places it relative to the topmost
        // band.
        t.topLevels.insert(t.topLevels.begin(), hwnd);
        WindowBringToTop(hwnd);  // below the topmost band unless topmost itself
    }

    // The fields are listed in the order CREATESTRUCTW declares them, which reverses the argument
    // order of this function.
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, (LONG)style, windowName, className, exStyle};
    // From here on, any message handler may destroy the window, so the record is looked up again
    // after each send and null is returned if it is gone.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
        if ((w = WindowLookup(hwnd))) {
            w->destroying = true;
            // A refused WM_NCCREATE gets no WM_DESTROY, only WM_NCDESTROY and freeing.
            NcDestroyTree(hwnd);
        }
        PlatformSetError("CreateWindowExW: WM_NCCREATE refused");
        return nullptr;
    }
    if (!WindowLookup(hwnd)) return nullptr;
    // A result of -1 from WM_CREATE means refusal; the window is dropped from focus and related
    // state (WindowForgetForDestroy) before being torn down.
    if (SendMessageW(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        if ((w = WindowLookup(hwnd))) {
            w->destroying = true;
            WindowForgetForDestroy(hwnd);
            NcDestroyTree(hwnd);
        }
        PlatformSetError("CreateWindowExW: WM_CREATE refused");
        return nullptr;
    }
    if (!(w = WindowLookup(hwnd))) return nullptr;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The WM_MOVE position is the client origin in screen coordinates for top-level windows, and
    // relative to the parent's client area for children.
    POINT org = WindowClientScreenOrigin(w);
    if (w->parent) ScreenToClient(w->parent, &org);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(org.x, org.y));
    if (!(w = WindowLookup(hwnd))) return nullptr;
    PaintNonClient(w);
    // Shown only now, after WM_SIZE, WM_MOVE and the frame paint.
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return WindowLookup(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    // The flag makes a nested call for a window already being destroyed return FALSE instead of
    // tearing it down twice.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Owned windows go first, whole.
    for (;;) {
        HWND owned = nullptr;
        for (HWND h : WindowTable().topLevels) {
            WindowRec* o = WindowLookup(h);
            if (o && o->owner == hwnd && !o->destroying) {
                owned = h;
                break;
            }
        }
        if (!owned) break;
        DestroyWindow(owned);
    }
    // An owned window's handler may already have destroyed this one; that still counts as success.
    if (!(w = WindowLookup(hwnd))) return TRUE;
    bool wasVisible = WindowReallyVisible(w);
    if (w->parent && wasVisible) {
        WindowRec* p = WindowLookup(w->parent);
        RECT r;
        POINT off = WindowClientScreenOrigin(p);
        POINT me = WindowScreenOrigin(w);
        // The area the child covered, in the parent's client coordinates. Example: parent client
        // origin (100,50), child at (130,70), 40x20 gives {30,20,70,40}.
        r = RECT{me.x - off.x, me.y - off.y, me.x - off.x + (w->rect.right - w->rect.left),
                 me.y - off.y + (w->rect.bottom - w->rect.top)};
        PaintInvalidate(p, &r, true);
    }
    w->style &= ~WS_VISIBLE;
    if (!w->parent) ScreenMarkDirty();
    WindowForgetForDestroy(hwnd);
    // All WM_DESTROY messages (parent first) go out before any WM_NCDESTROY (children first), so
    // every window in the tree is still alive when it gets WM_DESTROY.
    SendDestroyTree(hwnd);
    NcDestroyTree(hwnd);
    return TRUE;
}

// Handles from another instance are checked there.
BOOL IsWindow(HWND hwnd) { return WindowLookup(hwnd) != nullptr || (InstanceIsRemote(hwnd) && InstanceIsWindow(hwnd)); }

// ---- Tree queries ----

HWND GetParent(HWND hwnd) {
    if (InstanceIsRemote(hwnd)) return InstanceGetParent(hwnd);
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return nullptr;
    // For a top-level window this returns its owner.
    return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    // Siblings come from the parent's children or, for a top-level window, from topLevels, which
    // is ordered topmost first. So GW_HWNDNEXT moves down the z-order.
    const std::vector<HWND>* list = &WindowTable().topLevels;
    if (w->parent) list = &WindowLookup(w->parent)->children;
    if (list->empty()) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (cmd) {
        case GW_HWNDFIRST: return list->front();
        case GW_HWNDLAST: return list->back();
        case GW_HWNDNEXT: return it + 1 < list->end() ? *(it + 1) : nullptr;
        case GW_HWNDPREV: return it > list->begin() ? *(it - 1) : nullptr;
    }
    return nullptr;
}

// True for any descendant, not only direct children. It is false when the two handles are equal.
BOOL IsChild(HWND parent, HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = WindowLookup(w->parent);
    }
    return FALSE;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT: return w->parent;
        case GA_ROOT: return WindowTopLevelOf(hwnd);
        case GA_ROOTOWNER: {
            WindowRec* top = WindowLookup(WindowTopLevelOf(hwnd));
            while (top && top->owner && WindowLookup(top->owner)) top = WindowLookup(top->owner);
            return top ? top->handle : nullptr;
        }
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    // Only top-level windows are searched, and those being destroyed are skipped. A class given as
    // an atom is compared by class index, a named class through WindowClassNameEquals, and the
    // title by exact text.
    for (HWND h : WindowTable().topLevels) {
        WindowRec* w = WindowLookup(h);
        if (!w || w->destroying) continue;
        if (className) {
            if (IS_INTRESOURCE(className)) {
                if (WindowFindClass(className) != w->cls) continue;
            } else if (!WindowClassNameEquals(WindowClassOf(w)->name, className)) {
                continue;
            }
        }
        if (windowName && w->text != WStr(windowName)) continue;
        return h;
    }
    // When nothing local matches, the search moves on to other instances.
    return InstanceFindWindow(className, windowName);
}

int GetDlgCtrlID(HWND hwnd) {
    WindowRec* w = WindowLookup(hwnd);
    // Top-level windows report 0 even though `id` holds their menu value.
    return w && w->parent ? (int)w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
    WindowRec* p = WindowLookup(parent);
    if (!p) return nullptr;
    for (HWND k : p->children)
        if ((int)WindowLookup(k)->id == id) return k;
    return nullptr;
}

// ---- Attributes ----

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
        case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
        case GWL_ID: return w->id;
        case GWL_USERDATA: return w->userData;
        case GWL_WNDPROC: return (LONG_PTR)w->proc;
        case GWL_HWNDPARENT: return (LONG_PTR)(w->parent ? w->parent : w->owner);
    }
    // The named GWL_ indexes are negative in Win32, so any other index is a byte offset into the
    // class's extra bytes. With 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to 8 are valid.
    // The memcpy allows unaligned offsets.
    if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        memcpy(&v, &w->extra[index], sizeof v);
        return v;
    }
    PlatformSetError("GetWindowLongPtrW: bad index");
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return 0;
    // The previous value is read through the getter, so the same index rules apply to both
    // functions.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
        case GWL_STYLE: {
            DWORD s = (DWORD)value;
            // Changing WS_VISIBLE repaints what the window covered: the parent's whole area for a
            // child, or the screen for a top-level window.
            if ((s ^ w->style) & WS_VISIBLE) (w->parent ? PaintInvalidate(WindowLookup(w->parent), nullptr, true) : ScreenMarkDirty());
            w->style = s;
            return old;
        }
        case GWL_EXSTYLE: w->exStyle = (DWORD)value; return old;
        case GWL_ID: w->id = value; return old;
        case GWL_USERDATA: w->userData = value; return old;
        case GWL_WNDPROC:
            // A null window procedure is ignored, and the old one stays.
            if (value) w->proc = (WNDPROC)value;
            return old;
    }
    if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(&w->extra[index], &value, sizeof value);
        return old;
    }
    PlatformSetError("SetWindowLongPtrW: bad index");
    return 0;
}

// Extra bytes hold a LONG at the offset for these two, a LONG_PTR for the Ptr pair.
LONG GetWindowLongW(HWND hwnd, int index) {
    WindowRec* w = WindowLookup(hwnd);
    // A nonnegative index reads 4 bytes of extra data; the negative named indexes go through the
    // Ptr getter and are truncated.
    if (w && index >= 0) {
        LONG v = 0;
        if ((size_t)index + sizeof v <= w->extra.size()) memcpy(&v, &w->extra[index], sizeof v);
        else PlatformSetError("GetWindowLongW: bad index");
        return v;
    }
    return (LONG)GetWindowLongPtrW(hwnd, index);
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    WindowRec* w = WindowLookup(hwnd);
    if (w && index >= 0) {
        LONG old = 0;
        if ((size_t)index + sizeof old > w->extra.size()) {
            PlatformSetError("SetWindowLongW: bad index");
            return 0;
        }
        memcpy(&old, &w->extra[index], sizeof old);
        memcpy(&w->extra[index], &value, sizeof value);
        return old;
    }
    // Styles keep their bits; a LONG never carries a pointer.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? (LONG_PTR)(DWORD)value : (LONG_PTR)value;
    return (LONG)SetWindowLongPtrW(hwnd, index, v);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!WindowLookup(hwnd)) return FALSE;
    // The text is stored by the window procedure's WM_SETTEXT handling, not here; a nonzero result
    // means success.
    return SendMessageW(hwnd, WM_SETTEXT, 0, (LPARAM)text) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!WindowLookup(hwnd) || !buffer || size <= 0) return 0;
    // `size` is the buffer's capacity in characters, passed as wParam; the count returned is
    // whatever the WM_GETTEXT handler returns.
    return (int)SendMessageW(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!WindowLookup(hwnd)) return 0;
    return (int)SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
}
