// The headless backend: no display; input comes from the script, one line each time
// the program is idle, so a run is deterministic.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/script.h"
#include "platform/window/dump.h"
#include "platform/instance/instance.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "platform/platform.h"
#include "platform/gdi/surface.h"
#include "platform/window/screen.h"
#include "platform/heap.h"
#include "platform/utf.h"

namespace {

// One step is delivered per idle turn: a tap is a press, then (once the program has
// handled it) a release.
struct Step {
    enum Kind { MOUSE, KEY, CHAR } kind;
    UINT message;
    int a, b;
};

struct Headless {
    std::string path;
    std::vector<std::string> lines;
    size_t next;
    std::deque<Step> pending;
    int closesAtEnd;
    bool sleeping;  // a `sleep` line is under way until sleepEnd (GetTickCount)
    DWORD sleepEnd;
};

Headless& Script() {
    static Headless h;
    return h;
}

int g_sleepSliceMs;  // 0: a sleep idles in one turn

void RunStep(const Step& s) {
    switch (s.kind) {
        case Step::MOUSE: InputMouse(s.message, s.a, s.b); break;
        case Step::KEY: InputKey(s.a, s.b != 0); break;
        case Step::CHAR: InputChar((WCHAR)s.a); break;
    }
}

// One turn of a `sleep`: idles until the sleep ends or the next timer is due,
// answering other instances meanwhile; false once the sleep is over. A signal's close
// ends the sleep at once.
bool SleepTurn() {
    Headless& h = Script();
    int left = (int)(h.sleepEnd - GetTickCount());
    if (left <= 0) {
        h.sleeping = false;
        return false;
    }
    int timer = TimerNextDueMs();
    int wait = timer >= 0 && timer < left ? timer : left;
    if (g_sleepSliceMs > 0 && wait > g_sleepSliceMs) wait = g_sleepSliceMs;
    InstanceServe(wait);
    if (InputTakeSignalClose()) {
        h.sleeping = false;
        InputClose();
    }
    // Back to the loop: a due timer fires, then the sleep goes on with what is left.
    return true;
}

// A script is a regular file the reader can take whole: anything else (a folder, a
// device that never ends, a FIFO that may never be written) is refused before it
// can hang or mislead the run.
enum : size_t { kMaxScriptBytes = 1 << 20 };

bool ReadScriptFile(const char* path, std::string* text) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "velmora: cannot read the script %s\n", path);
        return false;
    }
    struct stat st;
    const char* why = nullptr;
    if (fstat(fd, &st) != 0) why = "cannot be read";
    else if (!S_ISREG(st.st_mode)) why = "is not a regular file";
    else if ((unsigned long long)st.st_size > kMaxScriptBytes) why = "is larger than 1 MB";
    // Read one byte past the limit, so a file that grows meanwhile is caught too.
    std::vector<char> buffer(why ? 0 : kMaxScriptBytes + 1);
    size_t got = 0;
    while (!why && got < buffer.size()) {
        ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = "cannot be read";
        if (n <= 0) break;
        got += (size_t)n;
    }
    if (!why && got > kMaxScriptBytes) why = "is larger than 1 MB";
    close(fd);
    if (why) {
        fprintf(stderr, "velmora: the script %s %s\n", path, why);
        return false;
    }
    text->assign(buffer.data(), got);
    return true;
}

bool ReadScript(const char* path) {
    Headless& h = Script();
    h = Headless{};
    if (!path || !*path) return true;
    std::string text;
    if (!ReadScriptFile(path, &text)) return false;
    h.path = path;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        h.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < h.lines.size(); ++i) {
        ScriptCommand cmd;
        char error[160];
        if (!ScriptParseLine(h.lines[i].data(), h.lines[i].size(), &cmd, error, sizeof error)) {
            fprintf(stderr, "velmora: %s line %zu: %s\n", path, i + 1, error);
            return false;
        }
    }
    return true;
}

// Runs one script line; true when it gave the program something to do.
bool RunLine(const ScriptCommand& cmd, size_t number) {
    Headless& h = Script();
    switch (cmd.op) {
        case SCRIPT_NONE: return false;
        case SCRIPT_TAP:
            InputMouse(WM_LBUTTONDOWN, cmd.x, cmd.y);
            h.pending.push_back(Step{Step::MOUSE, WM_LBUTTONUP, cmd.x, cmd.y});
            return true;
        case SCRIPT_DOWN: InputMouse(WM_LBUTTONDOWN, cmd.x, cmd.y); return true;
        case SCRIPT_MOVE: InputMouse(WM_MOUSEMOVE, cmd.x, cmd.y); return true;
        case SCRIPT_UP: InputMouse(WM_LBUTTONUP, cmd.x, cmd.y); return true;
        case SCRIPT_KEY:
            if (!cmd.vk) {
                InputChar(cmd.ch);
                return true;
            }
            // Modifiers go down before the key and come up after it, innermost first.
            if (cmd.ctrl) InputKey(VK_CONTROL, true);
            if (cmd.alt) InputKey(VK_MENU, true);
            if (cmd.shift) InputKey(VK_SHIFT, true);
            InputKey(cmd.vk, true);
            h.pending.push_back(Step{Step::KEY, 0, cmd.vk, 0});
            if (cmd.shift) h.pending.push_back(Step{Step::KEY, 0, VK_SHIFT, 0});
            if (cmd.alt) h.pending.push_back(Step{Step::KEY, 0, VK_MENU, 0});
            if (cmd.ctrl) h.pending.push_back(Step{Step::KEY, 0, VK_CONTROL, 0});
            return true;
        case SCRIPT_TYPE: {
            std::u16string text = Utf16FromUtf8(cmd.text);
            for (size_t i = 1; i < text.size(); ++i) h.pending.push_back(Step{Step::CHAR, 0, (int)text[i], 0});
            InputChar(text[0]);
            return true;
        }
        case SCRIPT_RESIZE: InputResize(cmd.x, cmd.y); return true;
        case SCRIPT_FOCUS: InputFocus(cmd.x != 0); return true;
        case SCRIPT_WHEEL: InputWheel(cmd.x, cmd.y, cmd.notches); return true;
        case SCRIPT_CLIP_SET: {
            std::u16string text = Utf16FromUtf8(cmd.text);
            if (!BackendClipboardSetText(text.c_str()))
                fprintf(stderr, "velmora: %s line %zu: the clipboard refused the text\n", h.path.c_str(), number);
            return false;
        }
        case SCRIPT_CLIP_DUMP: {
            WCHAR* block = BackendClipboardGetText();
            std::string utf8 = Utf8FromUtf16(block);
            LocalFree(block);
            FILE* f = fopen(cmd.text, "wb");
            bool ok = f && fwrite(utf8.data(), 1, utf8.size(), f) == utf8.size();
            if (f && fclose(f) != 0) ok = false;
            if (!ok) fprintf(stderr, "velmora: %s line %zu: cannot write %s\n", h.path.c_str(), number, cmd.text);
            return false;
        }
        case SCRIPT_SCREENSHOT: {
            Surface s{};
            bool ok = ScreenCompose(&s) && SurfaceWritePng(&s, cmd.text);
            if (s.pixels) SurfaceDestroy(&s);
            if (!ok) fprintf(stderr, "velmora: %s line %zu: cannot write %s\n", h.path.c_str(), number, cmd.text);
            return false;
        }
        case SCRIPT_DUMP:
            if (!DumpWriteFile(cmd.text))
                fprintf(stderr, "velmora: %s line %zu: cannot write %s\n", h.path.c_str(), number, cmd.text);
            return false;
        case SCRIPT_CLOSE: InputClose(); return true;
        case SCRIPT_SLEEP:
            h.sleeping = true;
            h.sleepEnd = GetTickCount() + (DWORD)cmd.x;
            SleepTurn();
            return true;
    }
    return false;
}

bool HeadlessOpen(const PlatformOptions* options) { return ReadScript(options ? options->script : nullptr); }

void HeadlessClose() { Script() = Headless{}; }

bool HeadlessWaitInput() {
    Headless& h = Script();
    if (h.sleeping && SleepTurn()) return true;
    if (!h.pending.empty()) {
        Step s = h.pending.front();
        h.pending.pop_front();
        RunStep(s);
        return true;
    }
    while (h.next < h.lines.size()) {
        size_t number = ++h.next;
        const std::string& line = h.lines[number - 1];
        ScriptCommand cmd;
        char error[160];
        if (!ScriptParseLine(line.data(), line.size(), &cmd, error, sizeof error)) continue;  // checked at open
        if (RunLine(cmd, number)) return true;
    }
    // The end of the script closes the program as `close` does; a program that will
    // not close is given a few more turns (dialogs are cancelled one by one).
    if (h.closesAtEnd >= 8) return false;
    ++h.closesAtEnd;
    InputClose();
    return true;
}

void HeadlessPollInput() {}
void HeadlessPresent() {}

// The clipboard kept in the process: what the program or a script put there.
struct HeadlessClipboard {
    bool has;
    std::u16string text;
};

HeadlessClipboard& Clip() {
    static HeadlessClipboard c;
    return c;
}

bool HeadlessClipboardSetText(LPCWSTR text) {
    Clip().has = text != nullptr;
    Clip().text = text ? std::u16string(text) : std::u16string();
    return true;
}

WCHAR* HeadlessClipboardGetText() {
    if (!Clip().has) return nullptr;
    const std::u16string& t = Clip().text;
    WCHAR* block = (WCHAR*)LocalAlloc(LMEM_FIXED, (t.size() + 1) * sizeof(WCHAR));
    if (!block) return nullptr;
    t.copy(block, t.size());
    block[t.size()] = 0;
    return block;
}

}  // namespace

void HeadlessSetSleepSlice(int ms) { g_sleepSliceMs = ms > 0 ? ms : 0; }

const Backend kHeadlessBackend = {
    "headless",       HeadlessOpen,      HeadlessClose, HeadlessWaitInput, HeadlessPollInput, HeadlessPresent,
    HeadlessClipboardSetText, HeadlessClipboardGetText,
};
