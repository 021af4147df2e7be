/*
 * Keeps the desktop window's remembered size and fixed scale as REG_DWORD values under a per-user
 * registry key, and works out scales and fitting sizes for it. Loading checks each value on its
 * own and turns anything unusable into 0. Saving first loads what reads back and writes only the
 * values that differ, between a RegBeginBatch and a RegCommitBatch that are always paired. The
 * scale and fitting helpers read no stored state.
 */
#include "platform/backend/sdl/desktop_window.h"

#include <cmath>
#include <cstdlib>

#include "platform/registry/registry.h"

const char16_t kWindowKey[] = u"Software\\Velmora\\Window";

namespace {

enum : int { kMinSide = 16, kMaxSide = 16384, kMaxScale = 8 };

// A stored REG_DWORD within lo..hi, else 0.
int ReadNumber(HKEY key, const char16_t* name, int lo, int hi) {
    // A value of another type or another length reads as 0, as does one outside lo..hi.
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof value)
        return 0;
    return value >= (DWORD)lo && value <= (DWORD)hi ? (int)value : 0;
}

LONG WriteNumber(HKEY key, const char16_t* name, int value, int stored) {
    // `stored` is what reads back, so an unchanged value costs no write.
    if (value == stored) return ERROR_SUCCESS;
    DWORD v = (DWORD)value;
    return RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
}

}  // namespace

WindowMemory WindowMemoryLoad() {
    WindowMemory m{0, 0, 0};
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWindowKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return m;
    m.width = ReadNumber(key, u"Width", kMinSide, kMaxSide);
    m.height = ReadNumber(key, u"Height", kMinSide, kMaxSide);
    // Half a size is no size.
    if (!m.width || !m.height) m.width = m.height = 0;
    m.scale = ReadNumber(key, u"Scale", 1, kMaxScale);
    RegCloseKey(key);
    return m;
}

bool WindowMemorySave(const WindowMemory& m) {
    // Nothing differs: return without opening or creating the key or starting a batch.
    WindowMemory stored = WindowMemoryLoad();
    if (stored.width == m.width && stored.height == m.height && stored.scale == m.scale) return true;
    // The batch is committed below even when the key cannot be created, so each begin has its
    // commit.
    RegBeginBatch();
    HKEY key;
    LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, kWindowKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc == ERROR_SUCCESS) {
        rc = WriteNumber(key, u"Width", m.width, stored.width);
        if (rc == ERROR_SUCCESS) rc = WriteNumber(key, u"Height", m.height, stored.height);
        if (rc == ERROR_SUCCESS && m.scale != stored.scale) {
            // A scale of 0 removes the value, and a value that is already absent still counts as
            // success.
            if (m.scale) {
                rc = WriteNumber(key, u"Scale", m.scale, 0);
            } else {
                rc = RegDeleteValueW(key, u"Scale");
                if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
            }
        }
        RegCloseKey(key);
    }
    LONG committed = RegCommitBatch();
    return rc == ERROR_SUCCESS && committed == ERROR_SUCCESS;
}

int ScaleForDensity(float dpi) {
    // Catches zero, negative and NaN densities alike.
    if (!(dpi > 0)) return 1;
    if (dpi >= 96.0f * (float)kMaxScale) return kMaxScale;
    // Rounds to the nearest multiple of 96 dpi: 144 dpi gives 1.5, so 2; 120 dpi gives 1.25, so 1.
    int n = (int)std::lround(dpi / 96.0f);
    return n < 1 ? 1 : n;
}

float DensityOverride() {
    const char* text = getenv("VELMORA_DISPLAY_DPI");
    if (!text || !*text) return 0;
    char* end;
    float dpi = strtof(text, &end);
    // The whole text must be a number: "96" gives 96, while "96dpi" or "abc" give 0.
    return *end == 0 && dpi > 0 && dpi < 100000 ? dpi : 0;
}

void FitToArea(int* width, int* height, int scale, int areaWidth, int areaHeight) {
    if (scale < 1) scale = 1;
    // Dividing the area by the scale gives the room in the program's pixels: a 1920x1080 area at
    // scale 2 limits 1200x640 to 960x540.
    if (areaWidth > 0 && *width > areaWidth / scale) *width = areaWidth / scale;
    if (areaHeight > 0 && *height > areaHeight / scale) *height = areaHeight / scale;
    if (*width < kMinSide) *width = kMinSide;
    if (*height < kMinSide) *height = kMinSide;
}
