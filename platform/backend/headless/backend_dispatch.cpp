// The backend in use, and its entries with the headless ones standing in for any the
// backend leaves null.
#include "platform/backend/backend.h"

namespace {
// A function-local static is initialised on first use, so the headless backend is current even
// before any selection is made.
const Backend*& Current() {
    static const Backend* current = &kHeadlessBackend;
    return current;
}
}  // namespace

const Backend* BackendCurrent() { return Current(); }

// Null selects the headless backend, so the current backend is never null.
void BackendSelect(const Backend* backend) { Current() = backend ? backend : &kHeadlessBackend; }

bool BackendWaitInput() {
    const Backend* b = Current();
    // An entry the backend leaves null is served by the headless one, whose table fills every
    // entry.
    return (b->WaitInput ? b->WaitInput : kHeadlessBackend.WaitInput)();
}

void BackendPollInput() {
    const Backend* b = Current();
    (b->PollInput ? b->PollInput : kHeadlessBackend.PollInput)();
}

void BackendPresent() {
    const Backend* b = Current();
    (b->Present ? b->Present : kHeadlessBackend.Present)();
}

bool BackendClipboardSetText(LPCWSTR text) {
    const Backend* b = Current();
    return (b->ClipboardSetText ? b->ClipboardSetText : kHeadlessBackend.ClipboardSetText)(text);
}

WCHAR* BackendClipboardGetText() {
    const Backend* b = Current();
    return (b->ClipboardGetText ? b->ClipboardGetText : kHeadlessBackend.ClipboardGetText)();
}
