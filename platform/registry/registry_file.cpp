// The registry's text form: REGEDIT4, UTF-8, one section per key.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Orlavex\Almarest-Velmora]
//   "Flags"=dword:d1140040
//   "FontName"="Tahoma \"Bold\" \\ x"
//   "Bookmarks"=hex:07,00,00,00
//   "Odd"=hex(1):41,00
//   @="default value"
//
// The writer writes only what the reader reads back to the same tree. The reader
// takes every line it can and skips, with a report, each one it cannot (a slip of a
// hand editor must not cost every setting); a file that is not REGEDIT4 text at all is
// refused whole. Tolerated: a UTF-8 BOM, CRLF, blank and ';' comment lines, whitespace
// around lines, hex lists continued with a trailing backslash, 1-8 digit dwords, ""
// for the default value, repeated sections and values (the last wins).
#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

#include <cstdio>
#include <cstring>

namespace {

// The only root the reader accepts, and the start of every header the writer emits. ParseSection
// matches it without regard to ASCII case.
constexpr char kRootName[] = "HKEY_CURRENT_USER";
// Bytes per hex line before continuing on the next, as the usual editors do.
constexpr size_t kHexLineWidth = 77;

// Folds only A-Z to lower case, so 'Q' (0x51) becomes 'q' (0x71). Any other unit, including
// non-ASCII letters, compares as it is.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for anything that is not a hex digit, so callers test for a negative value before
// using it. For example, 'B' gives 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A unit allowed inside a quoted name or string on one line of the file.
bool IsTextUnit(char16_t c) { return c >= 0x20 || c == u'\t'; }

// Besides rejecting controls other than tab, this requires each high surrogate to be followed by a
// low one, and the pair is stepped over together. A low surrogate on its own fails, so
// u"\xD83D\xDE00" passes and u"\xDE00" alone does not. An empty name passes.
bool NameUnitsValid(std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (!IsTextUnit(c)) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// A REG_SZ the text form can show as a quoted string and read back to the same bytes:
// whole UTF-16 units, exactly one terminator at the end, well formed, printable.
bool IsPlainString(const std::vector<BYTE>& data, std::u16string* text) {
    // Needs room for the two-byte terminator and whole units. Empty data or an odd byte count
    // falls back to hex form.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    // `units` counts the text before the terminator. For the six bytes 41,00,42,00,00,00, units is
    // 2, and bytes 4 and 5 must both be zero. A NUL unit earlier in the text fails NameUnitsValid,
    // which leaves exactly one terminator.
    size_t units = data.size() / 2 - 1;
    if (data[units * 2] != 0 || data[units * 2 + 1] != 0) return false;
    text->resize(units);
    // Each unit is little-endian: low byte first.
    for (size_t i = 0; i < units; ++i) (*text)[i] = char16_t(data[i * 2] | (data[i * 2 + 1] << 8));
    return NameUnitsValid(*text);
}

// Escapes exactly the two characters ReadQuoted accepts after a backslash. Every other byte,
// including UTF-8 sequences, passes through unchanged.
void AppendQuoted(std::string* out, const std::string& utf8) {
    out->push_back('"');
    for (char c : utf8) {
        if (c == '"' || c == '\\') out->push_back('\\');
        out->push_back(c);
    }
    out->push_back('"');
}

// Writes through a pointer: a file holds up to 64 MiB of this, and appending a
// character at a time is most of the save.
void AppendHex(std::string* out, size_t lineStart, const std::vector<BYTE>& data) {
    // The reservation allows three characters per byte plus n/24+2 breaks of four characters each.
    // The final resize trims whatever slack is left.
    static const char kDigits[] = "0123456789abcdef";
    size_t n = data.size();
    if (n == 0) return;
    size_t at = out->size();
    // Only the first line can hold fewer than 24 bytes; a break costs 4 characters.
    out->resize(at + n * 3 + (n / 24 + 2) * 4);
    char* p = out->data() + at;
    // `column` counts from the start of this value's line, so a long name or type prefix moves the
    // first break earlier.
    size_t column = at - lineStart, onLine = 0;
    for (size_t i = 0; i < n; ++i) {
        bool last = i + 1 == n;
        // A break is never placed before the first byte, even when the name already runs past the
        // width. The last byte has no comma, so it may end exactly at column 77. A continued line
        // starts at column 2 and holds 25 bytes (2 + 25*3 = 77).
        if (onLine > 0 && column + (last ? 2 : 3) > kHexLineWidth) {
            // The previous byte's comma is already written. This adds the backslash, the line end
            // and a two-space indent, which SplitLines trims away when reading.
            std::memcpy(p, "\\\n  ", 4);
            p += 4;
            column = 2;
            onLine = 0;
        }
        *p++ = kDigits[data[i] >> 4];
        *p++ = kDigits[data[i] & 15];
        column += 2;
        if (!last) {
            *p++ = ',';
            ++column;
        }
        ++onLine;
    }
    out->resize(size_t(p - out->data()));
}

// A value is written as a dword only when it is REG_DWORD with exactly 4 bytes. It is written as a
// quoted string only when it is REG_SZ, passes IsPlainString and converts to UTF-8. Anything else
// uses hex, as with the header's "Odd" example, whose bytes 41,00 lack a terminator.
void FormatValue(std::string* out, const RegValueRec& v) {
    size_t lineStart = out->size();
    std::string name;
    if (v.name.empty()) {
        out->push_back('@');
    } else {
        RegUtf16ToUtf8(v.name, &name);  // names are checked when set or read
        AppendQuoted(out, name);
    }
    out->push_back('=');
    std::u16string text;
    std::string utf8;
    if (v.type == REG_DWORD && v.data.size() == 4) {
        char buf[16];
        // The bytes are assembled little-endian. For 40,00,14,d1, d is 0xd1140040, and %08x writes
        // "dword:d1140040", always as eight lowercase digits.
        unsigned d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (unsigned(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out->append(buf);
    } else if (v.type == REG_SZ && IsPlainString(v.data, &text) && RegUtf16ToUtf8(text, &utf8)) {
        AppendQuoted(out, utf8);
    } else {
        if (v.type == REG_BINARY) {
            out->append("hex:");
        } else {
            char buf[24];
            // Any type other than REG_BINARY is written with its number in lowercase hex, and
            // ParseData reads it back as the type.
            std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
            out->append(buf);
        }
        AppendHex(out, lineStart, v.data);
    }
    out->push_back('\n');
}

// Walks depth-first, each key before its children, in stored order. `path` is a single buffer:
// each child appends "\name" to it and cuts it back afterwards. A key below the root always gets a
// header, even with no values, so empty keys survive a read back. The root gets one only when it
// holds values.
void FormatNode(std::string* out, const RegNode& node, std::string* path, bool isRoot) {
    if (!isRoot || !node.values.empty()) {
        out->push_back('[');
        out->append(*path);
        out->append("]\n");
        for (const RegValueRec& v : node.values) FormatValue(out, v);
        out->push_back('\n');
    }
    for (const auto& child : node.children) {
        size_t keep = path->size();
        std::string name;
        RegUtf16ToUtf8(child->name, &name);
        path->push_back('\\');
        path->append(name);
        FormatNode(out, *child, path, false);
        path->resize(keep);
    }
}

// --- Reader ------------------------------------------------------------------------

// Bad lines described one by one; a file with more only gets them counted.
constexpr size_t kReportedLines = 10;

// `text` is a view into the caller's buffer, which must outlive the parser. `number` is the
// 1-based line number used in reports.
struct Line {
    std::string_view text;  // without line end and surrounding whitespace
    int number;
};

// This is the state shared by the reader's helpers. `next` indexes the next unread line. Fail
// records `why` for the loop to report. `badLines` counts every skipped line, even with no report,
// so the result can still say the file was damaged.
struct Parser {
    std::vector<Line> lines;
    size_t next = 0;
    int line = 0;  // the line being read (a continued value moves it on)
    RegParseReport* report;
    const char* why = nullptr;  // set by a failing step
    long badLines = 0;

    // Returns false so that a step can end with `return p->Fail(...)`.
    bool Fail(const char* what) {
        why = what;
        return false;
    }
    // Every bad line is counted, but only the first kReportedLines keep their number and reason.
    void Bad(int number, const char* what) {
        ++badLines;
        if (!report) return;
        ++report->badLines;
        if (report->firstBad.size() < kReportedLines) report->firstBad.push_back(RegBadLine{number, what});
    }
    // After a value that was not taken: its continuation lines go with it.
    void SkipContinuation() {
        while (next > 0 && next < lines.size() && !lines[next - 1].text.empty() &&
               lines[next - 1].text.back() == '\\')
            ++next;
    }
};

// Splits on '\n', drops a '\r' before it and trims spaces and tabs. The loop stops at the end of
// the text, so a final newline adds no empty line, while "a\n\nb" gives three lines. The BOM is
// already gone, so numbers match an editor's.
void SplitLines(const char* text, size_t size, std::vector<Line>* lines) {
    size_t pos = 0;
    int number = 1;
    while (pos < size) {
        const char* nl = static_cast<const char*>(std::memchr(text + pos, '\n', size - pos));
        size_t end = nl ? size_t(nl - text) : size;
        size_t b = pos, e = end;
        if (e > b && text[e - 1] == '\r') --e;
        while (b < e && IsSpace(text[b])) ++b;
        while (e > b && IsSpace(text[e - 1])) --e;
        lines->push_back({std::string_view(text + b, e - b), number++});
        pos = end + 1;
    }
}

// Reads a quoted string at *s (which starts with '"'): \" and \\ are the only escapes.
bool ReadQuoted(std::string_view* s, std::u16string* out) {
    // Collects raw bytes up to the unescaped closing quote. It fails on a missing quote or on any
    // other escape, such as \n. On success *s starts just after the quote, so the caller can check
    // what follows; for "a\"b"=1, raw is a"b and s is "=1".
    std::string raw;
    size_t i = 1;
    for (;; ++i) {
        if (i >= s->size()) return false;
        char c = (*s)[i];
        if (c == '"') break;
        if (c == '\\') {
            if (++i >= s->size()) return false;
            c = (*s)[i];
            if (c != '"' && c != '\\') return false;
        }
        raw.push_back(c);
    }
    s->remove_prefix(i + 1);
    return RegUtf8ToUtf16(raw, out) && NameUnitsValid(*out);
}

// Reads "xx,xx,...", following a trailing backslash onto the next lines.
bool ReadHexList(Parser* p, std::string_view s, std::vector<BYTE>* out) {
    // An empty list ("hex:" alone) is a value with no bytes.
    if (s.empty()) return true;
    for (;;) {
        // Every byte must be exactly two digits. "01," at the end of the text therefore fails
        // here, because nothing follows the comma.
        if (s.size() < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0) return p->Fail("bad hex data");
        out->push_back(BYTE(HexDigit(s[0]) * 16 + HexDigit(s[1])));
        // Checked byte by byte, so oversized data stops as soon as it passes the limit.
        if (out->size() > kRegMaxValueData) return p->Fail("more than 1 MiB of data");
        s.remove_prefix(2);
        if (s.empty()) return true;
        if (s[0] != ',') return p->Fail("bad hex data");
        s.remove_prefix(1);
        // A line ending ",\" continues on the next line. `p->line` moves along, so a failure is
        // reported at the line where it happened.
        if (s == "\\") {
            if (p->next >= p->lines.size()) return p->Fail("hex data continued past the end");
            p->line = p->lines[p->next].number;
            s = p->lines[p->next++].text;
        }
    }
}

// A string must end right at its closing quote. It is stored as UTF-16LE plus a two-byte
// terminator, which is the form IsPlainString accepts when writing.
bool ParseData(Parser* p, std::string_view s, RegValueRec* v) {
    if (!s.empty() && s[0] == '"') {
        std::u16string text;
        if (!ReadQuoted(&s, &text) || !s.empty()) return p->Fail("bad string");
        v->type = REG_SZ;
        for (char16_t c : text) {
            v->data.push_back(BYTE(c & 0xFF));
            v->data.push_back(BYTE(c >> 8));
        }
        v->data.push_back(0);
        v->data.push_back(0);
        return v->data.size() <= kRegMaxValueData || p->Fail("more than 1 MiB of data");
    }
    if (s.substr(0, 6) == "dword:") {
        s.remove_prefix(6);
        // Takes 1 to 8 digits, so "dword:7" gives 7. More than eight digits are refused, and d
        // cannot overflow.
        if (s.empty() || s.size() > 8) return p->Fail("bad dword");
        unsigned d = 0;
        for (char c : s) {
            if (HexDigit(c) < 0) return p->Fail("bad dword");
            d = d * 16 + unsigned(HexDigit(c));
        }
        v->type = REG_DWORD;
        v->data = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        return true;
    }
    if (s.substr(0, 4) == "hex:") {
        v->type = REG_BINARY;
        return ReadHexList(p, s.substr(4), &v->data);
    }
    if (s.substr(0, 4) == "hex(") {
        s.remove_prefix(4);
        size_t close = s.find("):");
        // The first "):" closes the type, which must be 1 to 8 hex digits. "hex(1):41,00" gives
        // type 1 with bytes 41 00.
        if (close == std::string_view::npos || close == 0 || close > 8) return p->Fail("bad value type");
        DWORD type = 0;
        for (size_t i = 0; i < close; ++i) {
            if (HexDigit(s[i]) < 0) return p->Fail("bad value type");
            type = type * 16 + DWORD(HexDigit(s[i]));
        }
        v->type = type;
        return ReadHexList(p, s.substr(close + 2), &v->data);
    }
    return p->Fail("bad value data");
}

// A header names a key below HKEY_CURRENT_USER; nothing is made unless all of it is
// good, so a rejected header leaves no stray parents behind.
bool ParseSection(Parser* p, std::string_view s, RegNode* root, RegNode** current) {
    // s is "[...]"; key names may hold ']' since the last one closes the header.
    if (s.size() < 2 || s.back() != ']') return p->Fail("bad section header");
    // Only the brackets are stripped here. Everything between them is checked below before any key
    // is made.
    s = s.substr(1, s.size() - 2);
    size_t rootLen = sizeof kRootName - 1;
    if (s.size() < rootLen) return p->Fail("bad section header");
    for (size_t i = 0; i < rootLen; ++i) {
        // Compares without regard to ASCII case, so "[hkey_current_user\A]" is accepted.
        if (FoldAscii(char16_t(s[i])) != FoldAscii(char16_t(kRootName[i]))) return p->Fail("not a key of HKEY_CURRENT_USER");
    }
    s.remove_prefix(rootLen);
    std::vector<std::u16string> path;
    // Each part must follow a backslash. A doubled or trailing backslash gives an empty part,
    // which RegKeyNameValid refuses. "[HKEY_CURRENT_USER\A\B]" gives the path A, B, and
    // "[HKEY_CURRENT_USERX]" fails because 'X' is not a backslash.
    while (!s.empty()) {
        if (s[0] != '\\') return p->Fail("bad section header");
        s.remove_prefix(1);
        size_t end = s.find('\\');
        std::string_view part = s.substr(0, end);
        std::u16string name;
        if (!RegUtf8ToUtf16(part, &name) || !RegKeyNameValid(name)) return p->Fail("bad key name");
        if (path.size() == kRegMaxDepth) return p->Fail("key deeper than 32 levels");
        path.push_back(std::move(name));
        s.remove_prefix(part.size());
    }
    // Existing keys are reused, matching names without regard to ASCII case, so a repeated section
    // merges into the first. A header naming only the root selects the root itself.
    RegNode* node = root;
    for (const std::u16string& name : path) {
        RegNode* child = RegFindChild(node, name);
        node = child ? child : RegAddChild(node, name);
    }
    *current = node;
    return true;
}

bool ParseValue(Parser* p, std::string_view s, RegNode* node) {
    RegValueRec v;
    // The caller only passes lines starting with '"' or '@', so s is not empty here. '@' and ""
    // both give the empty name of the default value.
    if (s[0] == '@') {
        s.remove_prefix(1);
    } else if (!ReadQuoted(&s, &v.name) || !RegValueNameValid(v.name)) {
        return p->Fail("bad value name");
    }
    if (s.empty() || s[0] != '=') return p->Fail("'=' expected after the value name");
    s.remove_prefix(1);
    if (!ParseData(p, s, &v)) return false;
    // A repeated name overwrites type and data in place. The value keeps its position and the
    // spelling it was first given. The value limit only applies to names not yet present.
    if (RegValueRec* old = RegFindValue(node, v.name)) {
        old->type = v.type;
        old->data = std::move(v.data);
    } else if (node->values.size() >= kRegMaxValues) {
        return p->Fail("more than 4096 values in the key");
    } else {
        RegAddValue(node, std::move(v));
    }
    return true;
}

std::u16string Folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = FoldAscii(c);
    return out;
}

// Erasing shifts every later position, so the whole name-to-index map is rebuilt, with cost linear
// in the number of entries.
void Reindex(const std::vector<RegValueRec>& values, std::unordered_map<std::u16string, size_t>* at) {
    at->clear();
    for (size_t i = 0; i < values.size(); ++i) (*at)[Folded(values[i].name)] = i;
}

void Reindex(const std::vector<std::unique_ptr<RegNode>>& children, std::unordered_map<std::u16string, size_t>* at) {
    at->clear();
    for (size_t i = 0; i < children.size(); ++i) (*at)[Folded(children[i]->name)] = i;
}

}  // namespace

// "Flags" equals "FLAGS", but names differing only in the case of a non-ASCII letter do not match.
bool RegNameEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// A backslash is refused because it separates key names in section headers.
bool RegKeyNameValid(std::u16string_view name) {
    return !name.empty() && name.size() <= kRegMaxKeyName && name.find(u'\\') == name.npos &&
           NameUnitsValid(name);
}

// An empty name is allowed, since it is the default value.
bool RegValueNameValid(std::u16string_view name) {
    return name.size() <= kRegMaxValueName && NameUnitsValid(name);
}

RegNode* RegFindChild(const RegNode* node, std::u16string_view name) {
    auto it = node->childAt.find(Folded(name));
    // Children are held by unique_ptr, so a returned node keeps its address when siblings are
    // added.
    return it == node->childAt.end() ? nullptr : node->children[it->second].get();
}

RegValueRec* RegFindValue(const RegNode* node, std::u16string_view name) {
    auto it = node->valueAt.find(Folded(name));
    // Points into the values vector; adding or removing a value can move it.
    return it == node->valueAt.end() ? nullptr : const_cast<RegValueRec*>(&node->values[it->second]);
}

// An empty path returns the root. The first missing part returns null.
RegNode* RegFindPath(const RegNode* root, const std::vector<std::u16string>& path) {
    const RegNode* node = root;
    for (const std::u16string& part : path) {
        node = RegFindChild(node, part);
        if (!node) return nullptr;
    }
    return const_cast<RegNode*>(node);
}

// The index is recorded before push_back, so it equals the new child's position. Callers look the
// name up first, as ParseSection does.
RegNode* RegAddChild(RegNode* node, std::u16string_view name) {
    node->childAt[Folded(name)] = node->children.size();
    node->children.push_back(std::make_unique<RegNode>());
    node->children.back()->name = name;
    return node->children.back().get();
}

RegValueRec* RegAddValue(RegNode* node, RegValueRec value) {
    node->valueAt[Folded(value.name)] = node->values.size();
    node->values.push_back(std::move(value));
    return &node->values.back();
}

bool RegRemoveChild(RegNode* node, std::u16string_view name) {
    auto it = node->childAt.find(Folded(name));
    if (it == node->childAt.end()) return false;
    // Erasing destroys the child's whole subtree.
    node->children.erase(node->children.begin() + ptrdiff_t(it->second));
    Reindex(node->children, &node->childAt);
    return true;
}

bool RegRemoveValue(RegNode* node, std::u16string_view name) {
    auto it = node->valueAt.find(Folded(name));
    if (it == node->valueAt.end()) return false;
    node->values.erase(node->values.begin() + ptrdiff_t(it->second));
    Reindex(node->values, &node->valueAt);
    return true;
}

// Parsed keys and values merge into whatever *root already holds. A whole refusal, however, leaves
// root empty. The checks run in this order: size, NUL bytes, BOM, header line.
RegParseResult RegistryParseText(const char* text, size_t size, RegNode* root, RegParseReport* report) {
    Parser p;
    p.report = report;
    auto notText = [&](const char* why) {
        if (report) report->notText = why;
        *root = RegNode();
        return REG_PARSE_NOT_TEXT;
    };
    if (size > kRegMaxFileSize) return notText("larger than 64 MiB");
    if (std::memchr(text, 0, size)) return notText("holds NUL bytes");
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        size -= 3;
    }
    SplitLines(text, size, &p.lines);
    // The first line must be exactly "REGEDIT4" after trimming, matched with case.
    if (p.lines.empty() || p.lines[0].text != "REGEDIT4") return notText("no REGEDIT4 header");
    p.next = 1;
    RegNode* current = nullptr;
    // Values under a rejected header are still skipped, but only the header itself is reported.
    bool underBadHeader = false;  // its values go with it, without a report each
    while (p.next < p.lines.size()) {
        const Line& l = p.lines[p.next++];
        p.line = l.number;
        std::string_view s = l.text;
        if (s.empty() || s[0] == ';') continue;
        if (s[0] == '[') {
            underBadHeader = !ParseSection(&p, s, root, &current);
            if (underBadHeader) {
                // Cleared so that the values that follow are not stored in the section before the
                // bad header.
                current = nullptr;
                p.Bad(l.number, p.why);
            }
        } else if (s[0] == '"' || s[0] == '@') {
            if (!current) {
                if (!underBadHeader) p.Bad(l.number, "value outside a section");
                p.SkipContinuation();
            } else if (!ParseValue(&p, s, current)) {
                // Uses p.line rather than l.number, so a hex list that fails on a continued line
                // is reported there.
                p.Bad(p.line, p.why);
                p.SkipContinuation();
            }
        } else {
            // For example, a second "REGEDIT4" line or an unquoted name=value line.
            p.Bad(l.number, "unexpected line");
        }
    }
    return p.badLines ? REG_PARSE_DAMAGED : REG_PARSE_OK;
}

void RegistryFormatText(const RegNode& root, std::string* out) {
    // Replaces anything already in out. The path buffer starts as the root name, which every
    // header begins with.
    out->assign("REGEDIT4\n\n");
    std::string path = kRootName;
    FormatNode(out, root, &path, true);
}

// The comparison is exact and order-sensitive: names are matched with case, and the same values
// stored in a different order are unequal.
bool RegTreeEqual(const RegNode& a, const RegNode& b) {
    if (a.name != b.name || a.values.size() != b.values.size() ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        const RegValueRec& x = a.values[i];
        const RegValueRec& y = b.values[i];
        if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!RegTreeEqual(*a.children[i], *b.children[i])) return false;
    }
    return true;
}

bool RegUtf8ToUtf16(std::string_view in, std::u16string* out) {
    // Output is cleared first, so on failure it holds the part decoded so far.
    out->clear();
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = in[i];
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        if (i + n > in.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = in[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // kMin is indexed by sequence length and rejects overlong forms. For example, C0 80
        // decodes to 0, which is below 0x80. Encoded surrogates and code points past 0x10FFFF are
        // also refused.
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // F0 9F 98 80 decodes to 0x1F600. Subtracting 0x10000 gives 0xF600, which splits into D83D
        // and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out->push_back(char16_t(0xD800 + (cp >> 10)));
            out->push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out->push_back(char16_t(cp));
        }
        i += n;
    }
    return true;
}

// Fails only on an unpaired surrogate. D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
// which is written as the four bytes F0 9F 98 80.
bool RegUtf16ToUtf8(std::u16string_view in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out->push_back(char(cp));
        } else if (cp < 0x800) {
            out->push_back(char(0xC0 | (cp >> 6)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(char(0xE0 | (cp >> 12)));
            out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (cp >> 18)));
            out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}
