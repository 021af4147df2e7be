/*
 * Wraps malloc, calloc and free, counting every call and each block not yet freed, with a
 * countdown that makes a chosen allocation fail.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>

namespace {
int g_failCountdown = 0;
bool g_failEvery = false;
bool g_failing = false;
long g_live = 0;
long g_count = 0;
}  // namespace

void HeapFailAfter(int n, bool every) {
    g_failCountdown = n;
    g_failEvery = every;
    g_failing = false;
}

long HeapLiveBlocks() { return g_live; }
long HeapAllocationCount() { return g_count; }

void* LocalAlloc(UINT flags, size_t bytes) {
    // Counted before the failure checks, so refused requests count too.
    ++g_count;
    if (g_failing) return nullptr;
    // With HeapFailAfter(2), the first call drops the countdown to 1 and allocates; the second
    // reaches 0 and returns null.
    if (g_failCountdown > 0 && --g_failCountdown == 0) {
        g_failing = g_failEvery;
        return nullptr;
    }
    // A request of 0 bytes asks for 1 byte instead.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (p) ++g_live;
    return p;
}

void* LocalFree(void* block) {
    if (block) {
        --g_live;
        std::free(block);
    }
    return nullptr;
}
