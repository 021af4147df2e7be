// What the desktop window keeps and decides apart from SDL: the size it was left at,
// a scale fixed with --scale N, and the scale that suits a display's density. The
// window's settings live in a key of the layer's own, apart from the program's.
#pragma once

// HKEY_CURRENT_USER\Software\Velmora\Window: "Width" and "Height" in the program's
// pixels, "Scale" only while a scale was fixed with --scale N.
extern const char16_t kWindowKey[];

struct WindowMemory {
    int width, height;  // 16..16384 each, or both 0: none remembered
    int scale;          // 1..8, or 0: none fixed
};

// The remembered window; a missing key, a value of another type or out of range
// reads as not remembered (that value alone).
WindowMemory WindowMemoryLoad();
// Stores what differs from what reads back, in one save; scale 0 removes a fixed
// one (a value that reads as none is left as the user wrote it). False (the registry says why) when the save failed.
bool WindowMemorySave(const WindowMemory& memory);

// The whole scale (1..8) that shows 96-dpi pixels nearest their physical size at
// `dpi`; 1 for an unknown (zero or negative) density.
int ScaleForDensity(float dpi);
// The density VELMORA_DISPLAY_DPI gives every display in place of the one the display
// reports (for tests and for displays that report none or a wrong one); 0 when unset
// or not a positive number.
float DensityOverride();
// Shrinks *width x *height (the program's pixels) so that, `scale` times larger, it
// fits an area of areaWidth x areaHeight; never below 16. An unknown area (0) fits all.
void FitToArea(int* width, int* height, int scale, int areaWidth, int areaHeight);
