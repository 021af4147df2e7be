// The window tree as text.
#include "platform/window/dump.h"

#include <cstdio>
#include <vector>

#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

// Collects what the hooks add for one window: the flags that go on its own line and extra lines
// that are indented one level deeper.
struct DumpOut {
    std::string flags;
    std::vector<std::string> parts;
};

namespace {
std::vector<DumpHook>& Hooks() {
    // A function-local static, so the list exists before any hook is added, whatever the order of
    // static initialization.
    static std::vector<DumpHook> hooks;
    return hooks;
}

void AppendRect(std::string* s, const RECT& r) {
    char buf[64];
    // Prints left, top, width and height. For a rect (10,20)-(110,70) the output is
    // "10,20,100,50".
    snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", (long)r.left, (long)r.top, (long)(r.right - r.left),
             (long)(r.bottom - r.top));
    *s += buf;
}

void DumpWindow(HWND hwnd, int depth, std::string* text) {
    WindowRec* w = WindowLookup(hwnd);
    if (!w) return;
    // Indents two spaces per level of depth.
    std::string line(depth * 2, ' ');
    line += Utf16ToUtf8(WindowClassOf(w)->name);
    line += ' ';
    line += DumpQuote(w->text.c_str(), w->text.size());
    line += ' ';
    RECT r;
    GetWindowRect(hwnd, &r);
    AppendRect(&line, r);
    // The id is shown only for child windows that have a nonzero id.
    if (w->parent && w->id) line += " id=" + std::to_string((int)w->id);
    if (!(w->style & WS_VISIBLE)) line += " hidden";
    if (w->style & WS_DISABLED) line += " disabled";
    DumpOut out;
    for (DumpHook hook : Hooks()) hook(hwnd, &out);
    // "checked" comes before "focus" in the line.
    line += out.flags;
    if (GetFocus() == hwnd) line += " focus";
    *text += line + "\n";
    for (const std::string& p : out.parts) *text += std::string((depth + 1) * 2, ' ') + p + "\n";
    // The window is looked up again because the hooks ran code in between. If the window no longer
    // exists, its children are not dumped.
    if (!(w = WindowLookup(hwnd))) return;
    // The children are copied so that the recursion walks a stable list.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) DumpWindow(k, depth + 1, text);
}
}  // namespace

std::string DumpQuote(LPCWSTR text, size_t n) {
    // A null `text` is quoted as "" whatever `n` is.
    std::u16string s(text ? text : u"", text ? n : 0);
    std::string utf8 = Utf16ToUtf8(s), out = "\"";
    // Escapes byte by byte. UTF-8 multibyte bytes never equal these ASCII characters, so they pass
    // through unchanged. For example, say "hi" becomes "say \"hi\"".
    for (char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

void DumpWindowFlag(DumpOut* out, const char* flag) {
    if (out && flag) out->flags += std::string(" ") + flag;
}

void DumpPart(DumpOut* out, const char* kind, LPCWSTR text, const RECT* screen, const char* extra) {
    if (!out || !kind) return;
    std::string line = kind;
    line += ' ';
    line += DumpQuote(text, WStrLen(text));
    if (screen) {
        line += ' ';
        AppendRect(&line, *screen);
    }
    if (extra && *extra) line += std::string(" ") + extra;
    out->parts.push_back(line);
}

void DumpAddHook(DumpHook hook) {
    auto& hooks = Hooks();
    // Adding the same hook twice does nothing, a null hook is ignored, and the list holds at most
    // 16 hooks.
    for (DumpHook h : hooks)
        if (h == hook) return;
    if (hook && hooks.size() < 16) hooks.push_back(hook);
}

void DumpRemoveHook(DumpHook hook) {
    auto& hooks = Hooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (*it == hook) {
            // Stops at the first match; there cannot be a second one, because DumpAddHook refuses
            // duplicates.
            hooks.erase(it);
            return;
        }
}

std::string DumpWindowTree() {
    std::string text;
    std::vector<HWND> tops = WindowTopLevels();
    // Each top-level window starts at depth 0, and its subtree follows directly below it.
    for (HWND h : tops) DumpWindow(h, 0, &text);
    return text;
}

bool DumpWriteFile(const char* path) {
    // Binary mode writes each "\n" as a single byte.
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    std::string text = DumpWindowTree();
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write. The result is true only when every byte was
    // written and the close succeeded.
    return fclose(f) == 0 && ok;
}
