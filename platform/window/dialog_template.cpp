// Reading a dialog template: the header (style, extended style, item count, position
// and size, menu, class, title, and with DS_SETFONT the point size and face), then
// each item on a 4-byte boundary from the template's start (style, extended style,
// position, size, id, class, text, creation data).
#include "platform/window/dialog_template.h"

#include "platform/window/dialog.h"

namespace {

struct Reader {
    const BYTE* data;
    size_t size;
    size_t at;
    bool ok;

    // Fails when fewer than n bytes remain. Writing it as `n > size - at` cannot overflow, because
    // `at` never passes `size`. Once `ok` is false it stays false, so every later read also fails
    // and yields zeros.
    bool Need(size_t n) {
        if (!ok || n > size - at) ok = false;
        return ok;
    }
    // Reads little-endian: the bytes 0x34 0x12 give 0x1234.
    WORD Word() {
        if (!Need(2)) return 0;
        WORD w = (WORD)(data[at] | data[at + 1] << 8);
        at += 2;
        return w;
    }
    DWORD Dword() {
        // The low word is read into its own variable first. Inside a single expression, the order
        // in which the two Word() calls are evaluated would be unspecified.
        WORD lo = Word();
        return lo | (DWORD)Word() << 16;
    }
    short Short() { return (short)Word(); }
    // A NUL-terminated string.
    std::u16string Text() {
        std::u16string s;
        // A string that reaches the end without a NUL sets `ok` to false, so an unterminated title
        // or face fails the whole parse.
        for (;;) {
            WORD w = Word();
            if (!ok || w == 0) return s;
            s += (char16_t)w;
        }
    }
    // 0: nothing; 0xFFFF: an ordinal follows; otherwise a string starting here.
    DialogName NameOrOrdinal() {
        DialogName n;
        if (!Need(2)) return n;
        // Peeks at the first word without consuming it, so that in the string case Text() reads
        // that word as the first unit.
        WORD first = (WORD)(data[at] | data[at + 1] << 8);
        if (first == 0) {
            at += 2;
        } else if (first == 0xFFFF) {
            at += 2;
            n.isOrdinal = true;
            n.ordinal = Word();
        } else {
            n.text = Text();
        }
        return n;
    }
    void Align4() {
        // Rounds `at` up to a multiple of 4 counted from the template's start, for example 22 to
        // 24. A boundary past the end is a failure.
        size_t to = (at + 3) & ~(size_t)3;
        if (to > size) ok = false;
        else at = to;
    }
};

struct Writer {
    std::vector<BYTE>* out;
    // Writes little-endian, matching Reader::Word.
    void Word(WORD w) {
        out->push_back((BYTE)(w & 0xFF));
        out->push_back((BYTE)(w >> 8));
    }
    void Dword(DWORD d) {
        Word((WORD)(d & 0xFFFF));
        Word((WORD)(d >> 16));
    }
    void Text(const std::u16string& s) {
        for (char16_t c : s) Word((WORD)c);
        Word(0);
    }
    // An empty text writes only the NUL word, which NameOrOrdinal reads back as "nothing".
    void Name(const DialogName& n) {
        if (n.isOrdinal) {
            Word(0xFFFF);
            Word(n.ordinal);
        } else {
            Text(n.text);
        }
    }
    // Pads relative to `out`'s start. This matches the reader's alignment because
    // DialogWriteTemplate clears `out` first.
    void Align4() {
        while (out->size() % 4) out->push_back(0);
    }
};

}  // namespace

bool DialogWriteTemplate(const DialogTemplate& t, std::vector<BYTE>* out) {
    if (!out || t.items.size() > (size_t)kDialogMaxItems) return false;
    // Clearing keeps the item alignment measured from the template's first byte.
    out->clear();
    Writer w{out};
    w.Dword(t.style);
    w.Dword(t.exStyle);
    w.Word((WORD)t.items.size());
    // The casts keep the two's-complement bits. For example, x = -5 is written as 0xFFFB, and
    // Short() reads it back as -5.
    w.Word((WORD)t.x);
    w.Word((WORD)t.y);
    w.Word((WORD)t.cx);
    w.Word((WORD)t.cy);
    w.Word(0);  // no menu
    w.Name(t.className);
    w.Text(t.title);
    if (t.style & DS_SETFONT) {
        w.Word(t.pointSize);
        w.Text(t.face);
    }
    for (const DialogItemTemplate& it : t.items) {
        w.Align4();
        w.Dword(it.style);
        w.Dword(it.exStyle);
        w.Word((WORD)it.x);
        w.Word((WORD)it.y);
        w.Word((WORD)it.cx);
        w.Word((WORD)it.cy);
        w.Word(it.id);
        w.Name(it.className);
        w.Name(it.text);
        w.Word(0);  // no creation data
    }
    return true;
}

bool DialogParseTemplate(const void* data, size_t size, DialogTemplate* out) {
    if (!data || !out) return false;
    // `out` is assigned only on success, so a failed parse leaves it as it was.
    Reader r{(const BYTE*)data, size, 0, true};
    DialogTemplate t{};
    t.style = r.Dword();
    t.exStyle = r.Dword();
    // The extended kind starts with version 1 and signature 0xFFFF.
    if (r.ok && (t.style & 0xFFFF) == 1 && (t.style >> 16) == 0xFFFF) return false;
    WORD count = r.Word();
    t.x = r.Short();
    t.y = r.Short();
    t.cx = r.Short();
    t.cy = r.Short();
    DialogName menu = r.NameOrOrdinal();
    // Only a template with no menu is accepted. The item count is bounded before any item is read.
    if (menu.isOrdinal || !menu.text.empty() || count > kDialogMaxItems) return false;
    t.className = r.NameOrOrdinal();
    t.title = r.Text();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Word();
        t.face = r.Text();
    }
    // The loop stops at the first failed read rather than reading the remaining items from zeros.
    for (WORD i = 0; r.ok && i < count; ++i) {
        r.Align4();
        DialogItemTemplate it{};
        it.style = r.Dword();
        it.exStyle = r.Dword();
        it.x = r.Short();
        it.y = r.Short();
        it.cx = r.Short();
        it.cy = r.Short();
        it.id = r.Word();
        it.className = r.NameOrOrdinal();
        it.text = r.NameOrOrdinal();
        WORD extra = r.Word();
        // Skips the item's creation data only when that many bytes remain. Otherwise `ok` turns
        // false and the parse fails.
        if (r.Need(extra)) r.at += extra;
        if (r.ok) t.items.push_back(std::move(it));
    }
    if (!r.ok) return false;
    *out = std::move(t);
    return true;
}
