// Message boxes: the stand-in that answers with the default button and keeps a log.
#include "platform/window/msgbox.h"

#include <cstring>
#include <deque>

namespace {
// Shared by every box call: the log holds count records oldest first, queued answers are used
// front first ahead of the handler, and a null handler leaves the default button as the answer.
struct BoxState {
    MessageBoxRecord log[64];
    int count;
    std::deque<int> answers;
    MessageBoxHandler handler;
};
BoxState& Boxes() {
    static BoxState b;
    return b;
}

// Copies at most cap - 1 units and always ends with a terminator; a null source gives an empty
// string. A 200-unit caption copied into 128 units keeps its first 127.
void Copy(WCHAR* dst, size_t cap, LPCWSTR src) {
    size_t n = 0;
    if (src)
        while (n + 1 < cap && src[n]) dst[n] = src[n], ++n;
    dst[n] = 0;
}

// The row is picked by the button kind (the low four bits) and the column by the default-button
// field; kinds above 5 fall back to the OK row and fields above 2 to the first button. MB_YESNO |
// MB_DEFBUTTON2 is 0x104: kind 4, field 1, so IDNO.
int DefaultButton(UINT type) {
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},             // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},            // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    UINT def = (type & MB_DEFMASK) >> 8;
    if (def > 2) def = 0;
    return buttons[kind][def];
}
}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    BoxState& b = Boxes();
    int result;
    // A queued test answer wins over the drawn box, so tests can answer without input.
    if (!b.answers.empty()) {
        result = b.answers.front();
        b.answers.pop_front();
    } else if (b.handler) {
        result = b.handler(owner, text, caption, type);
    } else {
        result = DefaultButton(type);
    }
    // A full log drops its oldest record by shifting the other 63 down, so the new record goes at
    // index 63.
    if (b.count == 64) {
        memmove(&b.log[0], &b.log[1], sizeof(b.log[0]) * 63);
        --b.count;
    }
    MessageBoxRecord& r = b.log[b.count++];
    r.owner = owner;
    Copy(r.text, sizeof r.text / sizeof r.text[0], text);
    Copy(r.caption, sizeof r.caption / sizeof r.caption[0], caption);
    r.type = type;
    r.result = result;
    return result;
}

const MessageBoxRecord* MessageBoxLog(int* count) {
    if (count) *count = Boxes().count;
    return Boxes().log;
}

void MessageBoxClearLog() {
    Boxes().count = 0;
    Boxes().answers.clear();
}

// Answers beyond the sixteenth queued are dropped.
void MessageBoxQueueAnswer(int button) {
    if (Boxes().answers.size() < 16) Boxes().answers.push_back(button);
}

void MessageBoxSetHandler(MessageBoxHandler handler) { Boxes().handler = handler; }
