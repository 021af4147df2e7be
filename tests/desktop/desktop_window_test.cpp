// The desktop window's rules apart from SDL: the scale a density asks for, a size
// fitted to the display, and the size and scale kept in the layer's own key.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/sdl/desktop_window.h"
#include "platform/registry/registry.h"

namespace {

TEST(DesktopScale, DensityGivesTheNearestWholeScale) {
    struct Case {
        float dpi;
        int scale;
    } cases[] = {
        {96, 1},    {192, 2},  {0, 1},    {-5, 1},     {1, 1},  {143.9f, 1}, {144, 2},
        {191.5f, 2}, {288, 3}, {768, 8}, {5000, 8}, {1e30f, 8}, {__builtin_nanf(""), 1},
    };
    // The cases round dpi / 96 to the nearest whole number, halves up: 143.9 gives 1.499 and so 1,
    // while 144 gives 1.5 and so 2. The scale stays within 1 to 8: 5000 and 1e30 give 8, and zero,
    // negative, tiny and NaN densities give 1.
    for (const Case& c : cases) EXPECT_EQ(ScaleForDensity(c.dpi), c.scale) << c.dpi;
}

TEST(DesktopScale, DensityOverrideTakesOnlyAPositiveNumber) {
    struct Case {
        const char* text;  // null: unset
        float dpi;
    } cases[] = {{nullptr, 0}, {"", 0}, {"192", 192}, {"96.5", 96.5f}, {"0", 0}, {"-96", 0}, {"192dpi", 0}, {"x", 0}};
    for (const Case& c : cases) {
        // Overwrite is on, so each case replaces the previous case's value.
        if (c.text)
            setenv("VELMORA_DISPLAY_DPI", c.text, 1);
        else
            unsetenv("VELMORA_DISPLAY_DPI");
        // Only a string that is entirely a positive number counts. Trailing text ("192dpi"), zero,
        // negative, empty and unset all read as 0.
        EXPECT_EQ(DensityOverride(), c.dpi) << (c.text ? c.text : "(unset)");
    }
    // Unset again so the override cannot reach later tests in this process.
    unsetenv("VELMORA_DISPLAY_DPI");
}

TEST(DesktopScale, ASizeIsFittedToTheDisplayAtItsScale) {
    struct Case {
        int w, h, scale, areaW, areaH;
        int fittedW, fittedH;
    } cases[] = {
        {480, 640, 1, 1920, 1080, 480, 640},   // fits
        {480, 640, 2, 1920, 1080, 480, 540},   // twice as high as the display at scale 2
        {3000, 3000, 1, 800, 600, 800, 600},   // remembered on a larger display
        {3000, 3000, 3, 800, 600, 266, 200},   // whole program pixels only
        {480, 640, 1, 0, 0, 480, 640},         // an unknown display
        {480, 640, 8, 100, 100, 16, 16},       // never below the smallest screen
    };
    // Each side is cut to the display's size in program pixels, the area divided by the scale and
    // rounded down, and only the side that overflows changes: 480x640 at scale 2 in a 1080-high
    // area gets 540. An area of 0 leaves the size as it is, and no side goes below 16, even when
    // 100 / 8 is 12.
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        FitToArea(&w, &h, c.scale, c.areaW, c.areaH);
        EXPECT_EQ(w, c.fittedW) << c.w << "x" << c.h << " at " << c.scale << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(h, c.fittedH) << c.w << "x" << c.h << " at " << c.scale << " in " << c.areaW << "x" << c.areaH;
    }
}

class WindowMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/velmora-window-XXXXXX";
        // mkdtemp replaces the X's in place, so dir then names a new, empty folder for the
        // registry to write to.
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
        RegistrySetFolder(folder_.c_str());
    }
    void TearDown() override {
        RegistrySetFolder(nullptr);
        RegistryReset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(folder_, ec);
    }
    // Writes a raw REG_DWORD straight to the window key, bypassing WindowMemorySave, so the range
    // checks on the loading side can be tested.
    void StoreNumber(const char16_t* name, DWORD value) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kWindowKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
        RegCloseKey(key);
    }
    bool HasValue(const char16_t* name) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kWindowKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        // Asks only whether the value exists. With null type, data and size, no data is read.
        bool has = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return has;
    }
    std::string folder_;
};

TEST_F(WindowMemoryTest, SizeAndFixedScaleComeBackAndAutoForgetsTheScale) {
    // Nothing is stored yet, so every field reads 0.
    WindowMemory none = WindowMemoryLoad();
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.scale, 0);

    ASSERT_TRUE(WindowMemorySave(WindowMemory{300, 400, 2}));
    RegistryReset();  // as the next start reads it, from the file
    WindowMemory m = WindowMemoryLoad();
    EXPECT_EQ(m.width, 300);
    EXPECT_EQ(m.height, 400);
    EXPECT_EQ(m.scale, 2);

    ASSERT_TRUE(WindowMemorySave(WindowMemory{300, 400, 0}));
    // Saving scale 0 deletes the Scale value instead of storing a zero, and the width is kept.
    EXPECT_FALSE(HasValue(u"Scale"));
    EXPECT_EQ(WindowMemoryLoad().scale, 0);
    EXPECT_EQ(WindowMemoryLoad().width, 300);
}

TEST_F(WindowMemoryTest, NothingChangedWritesNothing) {
    ASSERT_TRUE(WindowMemorySave(WindowMemory{300, 400, 0}));
    long writes = RegistryIoCount(REGISTRY_IO_WRITE);
    ASSERT_TRUE(WindowMemorySave(WindowMemory{300, 400, 0}));
    EXPECT_EQ(RegistryIoCount(REGISTRY_IO_WRITE), writes);
}

TEST_F(WindowMemoryTest, ValuesOutOfRangeAreNotRemembered) {
    struct Case {
        DWORD width, height, scale;
        int expectW, expectH, expectScale;
    } cases[] = {
        {300, 400, 3, 300, 400, 3},
        {15, 400, 9, 0, 0, 0},          // too narrow: half a size is no size
        {300, 16385, 0, 0, 0, 0},
        {0xFFFFFFFF, 400, 0xFFFFFFFF, 0, 0, 0},  // not a negative size either
        {16, 16384, 8, 16, 16384, 8},
    };
    // The cases keep sides of 16 and 16384 and reject 15 and 16385. 0xFFFFFFFF is rejected rather
    // than read as -1, and in every rejected case all three fields come back 0.
    for (const Case& c : cases) {
        StoreNumber(u"Width", c.width);
        StoreNumber(u"Height", c.height);
        StoreNumber(u"Scale", c.scale);
        WindowMemory m = WindowMemoryLoad();
        EXPECT_EQ(m.width, c.expectW) << c.width << "x" << c.height;
        EXPECT_EQ(m.height, c.expectH) << c.width << "x" << c.height;
        EXPECT_EQ(m.scale, c.expectScale) << c.scale;
    }
    // A value of another type reads as none.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kWindowKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The four bytes are the UTF-16 '2' and its terminating zero.
    RegSetValueExW(key, u"Scale", 0, REG_SZ, (const BYTE*)u"2", 4);
    RegCloseKey(key);
    EXPECT_EQ(WindowMemoryLoad().scale, 0);
}

TEST_F(WindowMemoryTest, AFailedSaveSaysSoAndKeepsTheOldValues) {
    ASSERT_TRUE(WindowMemorySave(WindowMemory{300, 400, 0}));
    // Failing the rename makes the save return false. Reading back after RegistryReset still gives
    // 300x400, so the stored file was left as it was.
    RegistryFailIo(REGISTRY_IO_RENAME, 1);
    EXPECT_FALSE(WindowMemorySave(WindowMemory{500, 600, 2}));
    RegistryFailIo(REGISTRY_IO_RENAME, 0);
    RegistryReset();
    WindowMemory m = WindowMemoryLoad();
    EXPECT_EQ(m.width, 300);
    EXPECT_EQ(m.height, 400);
    EXPECT_EQ(m.scale, 0);
}

}  // namespace
