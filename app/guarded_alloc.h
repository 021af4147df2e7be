// Heap allocation that ends the program on failure.
#pragma once

#include <cstddef>

// A plain heap block, or null after the out-of-memory path: the message "There is not
// enough memory, aborting", then the installed exit (SaveAndQuit once StartUp has
// installed it; before that, only the quit message is posted). The caller abandons
// its operation.
void* GuardedAlloc(size_t bytes);

// The exit GuardedAlloc runs after its message; null restores the plain quit message.
// The exit lives above the settings store it would otherwise call into.
void SetOutOfMemoryExit(void (*exit)());
