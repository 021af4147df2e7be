// Feeds arbitrary bytes to the dialog template reader. What it accepts must write
// back to bytes it reads as the same template; what it refuses it must refuse
// without reading past the end (the sanitizer watches that).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/window/dialog_template.h"

namespace {

bool SameName(const DialogName& a, const DialogName& b) {
    return a.isOrdinal == b.isOrdinal && (a.isOrdinal ? a.ordinal == b.ordinal : a.text == b.text);
}

bool SameTemplate(const DialogTemplate& a, const DialogTemplate& b) {
    if (a.style != b.style || a.exStyle != b.exStyle || a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy ||
        !SameName(a.className, b.className) || a.title != b.title || a.pointSize != b.pointSize || a.face != b.face ||
        a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const DialogItemTemplate &p = a.items[i], &q = b.items[i];
        if (p.style != q.style || p.exStyle != q.exStyle || p.x != q.x || p.y != q.y || p.cx != q.cx || p.cy != q.cy ||
            p.id != q.id || !SameName(p.className, q.className) || !SameName(p.text, q.text))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    DialogTemplate t;
    if (!DialogParseTemplate(bytes.data(), bytes.size(), &t)) return 0;
    if (t.items.size() > (size_t)kDialogMaxItems) __builtin_trap();
    std::vector<BYTE> written;
    if (!DialogWriteTemplate(t, &written)) __builtin_trap();
    DialogTemplate back;
    if (!DialogParseTemplate(written.data(), written.size(), &back)) __builtin_trap();
    if (!SameTemplate(t, back)) __builtin_trap();
    return 0;
}
