// The composed screen: the visible top-level windows drawn over each other in
// z-order, as the backends show it or write it to a file.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win_types.h"

void ScreenSetSize(int width, int height);
void ScreenGetSize(int* width, int* height);
// Composes the visible top-level windows into `out` (created or resized to the
// screen size). False when memory is short.
bool ScreenCompose(Surface* out);
// The composed screen changed since the last ScreenTakeDirty.
void ScreenMarkDirty();
bool ScreenTakeDirty();
