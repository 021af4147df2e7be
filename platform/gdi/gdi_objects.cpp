// Device contexts, GDI objects, stock objects, selection and the DC's colours.
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"
#include "platform/heap.h"

namespace {

// Live handles, so a stale or foreign handle is refused instead of followed.
std::unordered_set<const void*>& LiveObjects() {
    // Function-local statics, so the sets exist on first use whatever order the program's static
    // objects are built in. Each holds the addresses of records made by GdiNewObject, and drops
    // them in DeleteObject.
    static std::unordered_set<const void*> set;
    return set;
}
// Holds each DC made by NewDc until FreeDc erases it; GdiDc refuses any handle that is not in it.
std::unordered_set<const void*>& LiveDcs() {
    static std::unordered_set<const void*> set;
    return set;
}
// The DC and the few objects found last: drawing calls come in long runs on one DC,
// selecting the same few fonts and brushes in turn, and the sets' look-ups would
// otherwise be a good part of a short call. An entry goes when its DC or object is
// freed.
DcRec* g_lastDc = nullptr;
// Four slots filled in turn by GdiObject: the fifth new handle looked up overwrites the first.
// Stock records are never cached, because their address range already identifies them.
GdiObjectRec* g_lastObjects[4] = {};
int g_nextLastObject = 0;

bool RecentObject(const GdiObjectRec* o) {
    for (GdiObjectRec* r : g_lastObjects)
        if (r == o) return true;
    return false;
}

// Always points at a string literal, so it never needs freeing. Successful calls leave it as it
// is.
const char* g_lastError = "";
int g_screenWidth = 480;
int g_screenHeight = 640;

// Sized to the highest stock index, 17, so that g_stock[index] works directly. The unused indices
// 9 to 12 and 14 to 16 stay zeroed, with kind 0.
const int kStockCount = DEFAULT_GUI_FONT + 1;
GdiObjectRec g_stock[kStockCount];
bool g_stockReady = false;

// Runs lazily from NewDc and GetStockObject. The records' kinds must be set before a DC or a
// caller uses them, and every later call returns at once.
void InitStock() {
    if (g_stockReady) return;
    g_stockReady = true;
    struct Entry { int index; int kind; COLORREF colour; bool isNull; };
    const Entry entries[] = {
        {WHITE_BRUSH, GDI_KIND_BRUSH, 0xFFFFFF, false}, {LTGRAY_BRUSH, GDI_KIND_BRUSH, 0xC0C0C0, false},
        {GRAY_BRUSH, GDI_KIND_BRUSH, 0x808080, false},  {DKGRAY_BRUSH, GDI_KIND_BRUSH, 0x404040, false},
        {BLACK_BRUSH, GDI_KIND_BRUSH, 0x000000, false}, {NULL_BRUSH, GDI_KIND_BRUSH, 0, true},
        {WHITE_PEN, GDI_KIND_PEN, 0xFFFFFF, false},     {BLACK_PEN, GDI_KIND_PEN, 0x000000, false},
        {NULL_PEN, GDI_KIND_PEN, 0, true},              {SYSTEM_FONT, GDI_KIND_FONT, 0, false},
        {DEFAULT_GUI_FONT, GDI_KIND_FONT, 0, false},
    };
    for (const Entry& e : entries) {
        GdiObjectRec& o = g_stock[e.index];
        o.kind = e.kind;
        o.stock = true;
        o.colour = e.colour;
        o.isNull = e.isNull;
    }
}

// What a new memory DC holds, as on the original system: one monochrome pixel, so the
// bitmap SelectObject hands back first can be selected again to free the real one.
uint8_t g_defaultBits[2] = {0x80, 0};
// A stock record, so DeleteObject ignores it and SelectObject lets any number of DCs hold it. Its
// bpp of 1 makes GdiTarget refuse to draw until a 32-bpp bitmap replaces it. Stride 2 is the
// 16-bit row padding, and the 0x80 bit is its one pixel, white.
GdiObjectRec g_defaultBitmap = [] {
    GdiObjectRec o{};
    o.kind = GDI_KIND_BITMAP;
    o.stock = true;
    o.bpp = 1;
    o.surface.width = 1;
    o.surface.height = 1;
    o.bits = g_defaultBits;
    o.stride = 2;
    return o;
}();

bool IsStockIndex(int index) {
    return (index >= WHITE_BRUSH && index <= NULL_PEN) || index == SYSTEM_FONT || index == DEFAULT_GUI_FONT;
}

// The record is built with placement new over LocalAlloc memory, so the heap hook can fail it. The
// record must then be torn down with an explicit destructor call and LocalFree, as FreeDc does.
DcRec* NewDc(int kind) {
    void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(DcRec));
    if (!mem) {
        GdiFail("out of memory for a device context");
        return nullptr;
    }
    InitStock();
    DcRec* dc = new (mem) DcRec{};
    dc->kind = kind;
    dc->textColour = 0x000000;
    dc->bkColour = 0xFFFFFF;
    dc->bkMode = OPAQUE;
    // Stock objects are selected without raising their selected count. Release later stops at
    // zero, so dropping them is harmless.
    dc->font = &g_stock[SYSTEM_FONT];
    dc->pen = &g_stock[BLACK_PEN];
    dc->brush = &g_stock[WHITE_BRUSH];
    if (kind == DC_MEMORY) dc->bitmap = &g_defaultBitmap;
    LiveDcs().insert(dc);
    return dc;
}

// Decrements the counter that SelectObject raised. DeleteObject checks this counter, so an object
// can only be deleted once no DC holds it.
void Release(HGDIOBJ obj) {
    if (obj && obj->selected > 0) obj->selected--;
}

// Clears the fast-path cache first. Otherwise GdiDc could return this freed record if the same
// address were passed again.
void FreeDc(DcRec* dc) {
    if (g_lastDc == dc) g_lastDc = nullptr;
    Release(dc->font);
    Release(dc->pen);
    Release(dc->brush);
    Release(dc->bitmap);
    delete dc->trace;
    LiveDcs().erase(dc);
    dc->~DcRec();
    LocalFree(dc);
}

// Shared by the four colour getters and setters through a member pointer. A setter stores only the
// low 24 bits: 0x01FF0000 is kept as 0xFF0000 but returns the old, unmasked-by-read value. A null
// or unknown DC gives CLR_INVALID.
COLORREF ColourOrInvalid(HDC dc, COLORREF DcRec::*field, COLORREF value, bool set) {
    DcRec* d = GdiDc(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->*field;
    if (set) d->*field = value & 0xFFFFFF;
    return old;
}

}  // namespace

// Returns 0 so callers can write `return GdiFail(...)` and yield FALSE or 0 in one step.
int GdiFail(const char* why) {
    g_lastError = why;
    return 0;
}

const char* GdiLastError() { return g_lastError; }

// A non-positive width or height is ignored, and the previous size stays.
void GdiSetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_screenWidth = width;
        g_screenHeight = height;
    }
}

DcRec* GdiDc(HDC dc) {
    // Checked before the set look-up. This is only valid because FreeDc clears g_lastDc.
    if (dc && dc == g_lastDc) return dc;
    if (!dc || !LiveDcs().count(dc)) {
        GdiFail("not a device context");
        return nullptr;
    }
    g_lastDc = dc;
    return dc;
}

GdiObjectRec* GdiObject(HGDIOBJ obj, int kind) {
    if (!obj) {
        GdiFail("null object");
        return nullptr;
    }
    // Stock records are recognised by their address inside g_stock or as the default bitmap, with
    // no set look-up.
    bool stock = (obj >= &g_stock[0] && obj < &g_stock[kStockCount]) || obj == &g_defaultBitmap;
    bool recent = !stock && RecentObject(obj);
    if (!stock && !recent && !LiveObjects().count(obj)) {
        GdiFail("not a GDI object");
        return nullptr;
    }
    // Only a handle found through the set enters the cache. A recent hit leaves the rotation as it
    // is.
    if (!stock && !recent) {
        g_lastObjects[g_nextLastObject] = obj;
        g_nextLastObject = (g_nextLastObject + 1) % 4;
    }
    // A kind of 0 accepts any kind. The kind check comes after caching, so a live handle of the
    // wrong kind is still cached.
    if (kind && obj->kind != kind) {
        GdiFail("GDI object of another kind");
        return nullptr;
    }
    return obj;
}

GdiObjectRec* GdiNewObject(int kind) {
    void* mem = LocalAlloc(LMEM_ZEROINIT, sizeof(GdiObjectRec));
    if (!mem) {
        GdiFail("out of memory for a GDI object");
        return nullptr;
    }
    GdiObjectRec* o = new (mem) GdiObjectRec{};
    o->kind = kind;
    LiveObjects().insert(o);
    return o;
}

bool GdiTarget(DcRec* dc, DrawTarget* t) {
    if (dc->kind == DC_WINDOW) {
        Surface* s = nullptr;
        POINT origin{};
        RECT clip{};
        // A missing surface or pixel buffer counts as no target, so every drawing call fails while
        // the window is hidden or not yet painted.
        if (!WindowDrawTarget(dc->hwnd, dc->whole, &s, &origin, &clip) || !s || !s->pixels) {
            GdiFail("the window has no surface");
            return false;
        }
        // The window manager's clip must never reach outside the surface.
        if (clip.left < 0) clip.left = 0;
        if (clip.top < 0) clip.top = 0;
        if (clip.right > s->width) clip.right = s->width;
        if (clip.bottom > s->height) clip.bottom = s->height;
        *t = DrawTarget{s, origin, clip};
        return true;
    }
    // A memory DC draws into its whole bitmap at origin (0,0). The 1-bpp default bitmap and other
    // monochrome bitmaps are refused here, even though BitBlt can handle them.
    GdiObjectRec* bm = dc->bitmap;
    if (!bm || bm->bpp != 32) {
        GdiFail("no 32-bpp bitmap selected into the memory DC");
        return false;
    }
    *t = DrawTarget{&bm->surface, POINT{0, 0}, RECT{0, 0, bm->surface.width, bm->surface.height}};
    return true;
}

// The coordinates are widened to long before the origin is added, and clamping happens after. For
// example, with origin (10,20), clip 0,0,100,100 and rectangle -5,0,50,200, the sums 5,20,60,220
// clamp to 5,20,60,100.
bool GdiClipRect(const DrawTarget& t, int left, int top, int right, int bottom, RECT* out) {
    long l = (long)left + t.origin.x, tp = (long)top + t.origin.y;
    long r = (long)right + t.origin.x, b = (long)bottom + t.origin.y;
    if (l < t.clip.left) l = t.clip.left;
    if (tp < t.clip.top) tp = t.clip.top;
    if (r > t.clip.right) r = t.clip.right;
    if (b > t.clip.bottom) b = t.clip.bottom;
    if (l >= r || tp >= b) return false;
    *out = RECT{(LONG)l, (LONG)tp, (LONG)r, (LONG)b};
    return true;
}

FontInstance* GdiDcFont(DcRec* dc, bool* underline) {
    GdiObjectRec* f = dc->font;
    if (underline) *underline = f->underline;
    // Both stock fonts map to the default instance. Their zeroed record gives underline false.
    if (f->stock) return FontDefaultInstance();
    return f->font;
}

HDC GdiCreateWindowDC(HWND hwnd, bool whole) {
    DcRec* dc = NewDc(DC_WINDOW);
    if (!dc) return nullptr;
    dc->hwnd = hwnd;
    dc->whole = whole;
    return dc;
}

void GdiDeleteWindowDC(HDC dc) {
    DcRec* d = GdiDc(dc);
    if (d && d->kind == DC_WINDOW) FreeDc(d);
}

HDC CreateCompatibleDC(HDC) { return NewDc(DC_MEMORY); }

BOOL DeleteDC(HDC dc) {
    DcRec* d = GdiDc(dc);
    if (!d) return FALSE;
    // Window DCs are freed only by GdiDeleteWindowDC. Here they fail, and the DC stays alive.
    if (d->kind != DC_MEMORY) return GdiFail("DeleteDC of a window DC");
    FreeDc(d);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    DcRec* d = GdiDc(dc);
    GdiObjectRec* o = d ? GdiObject(obj, 0) : nullptr;
    if (!o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
        case GDI_KIND_FONT: slot = &d->font; break;
        case GDI_KIND_PEN: slot = &d->pen; break;
        case GDI_KIND_BRUSH: slot = &d->brush; break;
        case GDI_KIND_BITMAP:
            if (d->kind != DC_MEMORY) {
                GdiFail("a bitmap goes into a memory DC only");
                return nullptr;
            }
            // The stock default bitmap may be in many DCs. Reselecting a bitmap already in this
            // same DC is allowed and returns it unchanged.
            if (!o->stock && o->selected > 0 && d->bitmap != o) {
                GdiFail("the bitmap is selected into another DC");
                return nullptr;
            }
            slot = &d->bitmap;
            break;
        default: return nullptr;
    }
    HGDIOBJ old = *slot;
    // Returns before any counting, so selecting the current object twice leaves its selected count
    // as it is.
    if (old == o) return old;
    Release(old);
    o->selected++;
    *slot = o;
    return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiObjectRec* o = GdiObject(obj, 0);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    if (o->selected > 0) return GdiFail("DeleteObject of an object still selected into a DC");
    // Both pointers are null for pens, brushes and fonts, because GdiNewObject zeroes the record,
    // and freeing null does nothing.
    std::free(o->surface.pixels);
    std::free(o->bits);
    // Removes the record from the recent cache. Otherwise GdiObject would accept the freed
    // address.
    for (GdiObjectRec*& r : g_lastObjects)
        if (r == o) r = nullptr;
    LiveObjects().erase(o);
    o->~GdiObjectRec();
    LocalFree(o);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    InitStock();
    if (!IsStockIndex(index)) {
        GdiFail("no stock object of that index");
        return nullptr;
    }
    return &g_stock[index];
}

// The DC is not looked at, so a null DC still gets answers.
int GetDeviceCaps(HDC, int index) {
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case HORZRES: return g_screenWidth;
        case VERTRES: return g_screenHeight;
        case BITSPIXEL: return 32;
        default: return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF c) { return ColourOrInvalid(dc, &DcRec::textColour, c, true); }
COLORREF GetTextColor(HDC dc) { return ColourOrInvalid(dc, &DcRec::textColour, 0, false); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return ColourOrInvalid(dc, &DcRec::bkColour, c, true); }
COLORREF GetBkColor(HDC dc) { return ColourOrInvalid(dc, &DcRec::bkColour, 0, false); }

int SetBkMode(HDC dc, int mode) {
    DcRec* d = GdiDc(dc);
    if (!d) return 0;
    // An unknown mode returns 0 and leaves the DC's mode as it is.
    if (mode != TRANSPARENT && mode != OPAQUE) return GdiFail("unknown background mode");
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

int GetBkMode(HDC dc) {
    DcRec* d = GdiDc(dc);
    return d ? d->bkMode : 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiObjectRec* o = GdiNewObject(GDI_KIND_BRUSH);
    if (o) o->colour = colour & 0xFFFFFF;
    return o;
}

// The width is not stored, so CreatePen(PS_SOLID, 5, c) draws exactly like width 1.
HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) {
        GdiFail("only solid and null pens");
        return nullptr;
    }
    GdiObjectRec* o = GdiNewObject(GDI_KIND_PEN);
    if (!o) return nullptr;
    o->colour = colour & 0xFFFFFF;
    o->isNull = style == PS_NULL;
    return o;
}
