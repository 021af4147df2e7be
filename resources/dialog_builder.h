// Dialog templates as readable tables, turned by the compiler into the classic binary
// layout the dialog manager reads: the header (style, extended style, item count,
// position and size in dialog units, no menu, the default class, the title, and with
// DS_SETFONT the point size and face), then each item on a 4-byte boundary (style,
// extended style, position, size, id, class atom or name, text or bitmap ordinal, no
// extra data).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "resources/resource_builders.h"

namespace res {

struct DialogHeader {
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    const char16_t* title;
    uint16_t pointSize;  // with DS_SETFONT
    const char16_t* face;
};

struct DialogItem {
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    uint16_t id;
    uint16_t classAtom;     // 0x80 button, 0x81 edit, 0x82 static, 0x83 listbox
    const char16_t* text;   // ignored when `ordinal` is set
    uint16_t ordinal = 0;   // nonzero: the text is 0xFFFF and this resource id (SS_BITMAP)
    const char16_t* className = nullptr;  // set: a class by name instead of the atom
};

constexpr uint32_t kDsSetFont = 0x40;

constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// The header alone: a dialog without controls.
constexpr size_t DialogSize(const DialogHeader& h) {
    size_t size = 18 + 2 + 2 + (TextLength(h.title) + 1) * 2;
    if (h.style & kDsSetFont) size += 2 + (TextLength(h.face) + 1) * 2;
    return size;
}

template <size_t N>
constexpr size_t DialogSize(const DialogHeader& h, const DialogItem (&items)[N]) {
    size_t size = DialogSize(h);
    for (const DialogItem& it : items) {
        size = Align4(size);
        size += 18 + (it.className ? (TextLength(it.className) + 1) * 2 : 4) +
                (it.ordinal ? 4 : (TextLength(it.text) + 1) * 2) + 2;
    }
    return size;
}

namespace detail {
template <size_t S>
struct DialogWriter {
    std::array<uint8_t, S> out{};
    size_t at = 0;
    constexpr void Word(uint16_t w) {
        out[at++] = uint8_t(w & 0xFF);
        out[at++] = uint8_t(w >> 8);
    }
    constexpr void Dword(uint32_t d) {
        Word(uint16_t(d & 0xFFFF));
        Word(uint16_t(d >> 16));
    }
    constexpr void Text(const char16_t* s) {
        for (size_t i = 0; s[i]; ++i) Word(uint16_t(s[i]));
        Word(0);
    }
    constexpr void Pad() {
        while (at % 4) out[at++] = 0;
    }
};
}  // namespace detail

namespace detail {
template <size_t S>
constexpr void DialogWriteHeader(DialogWriter<S>& w, const DialogHeader& h, size_t itemCount) {
    w.Dword(h.style);
    w.Dword(h.exStyle);
    w.Word(uint16_t(itemCount));
    w.Word(uint16_t(h.x));
    w.Word(uint16_t(h.y));
    w.Word(uint16_t(h.cx));
    w.Word(uint16_t(h.cy));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(h.title);
    if (h.style & kDsSetFont) {
        w.Word(h.pointSize);
        w.Text(h.face);
    }
}
}  // namespace detail

// A dialog without controls: its whole client area is the dialog's own.
template <size_t S>
constexpr std::array<uint8_t, S> DialogTemplate(const DialogHeader& h) {
    detail::DialogWriter<S> w;
    detail::DialogWriteHeader(w, h, 0);
    return w.out;
}

template <size_t S, size_t N>
constexpr std::array<uint8_t, S> DialogTemplate(const DialogHeader& h, const DialogItem (&items)[N]) {
    detail::DialogWriter<S> w;
    detail::DialogWriteHeader(w, h, N);
    for (const DialogItem& it : items) {
        w.Pad();
        w.Dword(it.style);
        w.Dword(it.exStyle);
        w.Word(uint16_t(it.x));
        w.Word(uint16_t(it.y));
        w.Word(uint16_t(it.cx));
        w.Word(uint16_t(it.cy));
        w.Word(it.id);
        if (it.className) {
            w.Text(it.className);
        } else {
            w.Word(0xFFFF);
            w.Word(it.classAtom);
        }
        if (it.ordinal) {
            w.Word(0xFFFF);
            w.Word(it.ordinal);
        } else {
            w.Text(it.text);
        }
        w.Word(0);  // no creation data
    }
    return w.out;
}

}  // namespace res
