/*
 * Allocates fixed heap blocks; on failure it shows an out-of-memory message, then runs the
 * installed exit or posts quit.
 */
#include "app/guarded_alloc.h"

#include "platform/heap.h"
#include "platform/window/message.h"
#include "platform/window/msgbox.h"

namespace {
// Null until SetOutOfMemoryExit installs an exit; null again falls back to PostQuitMessage.
void (*g_exit)() = nullptr;
}  // namespace

void SetOutOfMemoryExit(void (*exit)()) { g_exit = exit; }

void* GuardedAlloc(size_t bytes) {
    void* block = LocalAlloc(LMEM_FIXED, bytes);
    if (block) return block;
    MessageBoxW(nullptr, u"There is not enough memory, aborting", u"Error", MB_OK | MB_ICONHAND);
    if (g_exit)
        g_exit();
    else
        PostQuitMessage(0);
    return nullptr;
}
