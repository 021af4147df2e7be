// The program's own UI resources, loaded through the layer's loaders.
#include "resources/ui_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/menu.h"
#include "platform/shell/shell_internal.h"
#include "platform/resource.h"
#include "platform/shell/ui_resources.h"

namespace {

// Installs the program's resource table before each test and an empty one after it, so the loaders
// find these resources by type and id.
class UiResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ResourceEntry* table;
        size_t count;
        UiResources(&table, &count);
        ResourceInstallTable(table, count);
    }
    void TearDown() override { ResourceInstallTable(nullptr, 0); }

    // Finds the resource with a null module, and returns its locked bytes and its size through
    // `size`.
    static const uint8_t* Bytes(WORD type, WORD id, DWORD* size) {
        HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        *size = SizeofResource(nullptr, r);
        return (const uint8_t*)LockResource(LoadResource(nullptr, r));
    }
};

// One entry of a menu template as read back: its depth, whether it is a popup, its
// id, its text in UTF-8 (0x08 kept) and whether it closes its level.
struct MenuEntry {
    // 0 for the bar's popups and 1 for the items inside them, taken from the stack height as
    // `open.size() - 1`.
    int depth;
    bool popup;
    int id;
    std::string text;
    // Set from flag 0x80.
    bool end;
    // The defaulted equality lets `EXPECT_EQ` compare whole vectors, and `operator<<` prints each
    // entry when they differ.
    bool operator==(const MenuEntry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MenuEntry& e) {
    return os << "{" << e.depth << (e.popup ? " popup " : " item ") << e.id << " \"" << e.text << "\""
              << (e.end ? " end" : "") << "}";
}

// Walks a template the way a menu loader does; false when it runs off the end or
// leaves bytes over.
bool ReadMenu(const uint8_t* p, size_t size, std::vector<MenuEntry>* out) {
    size_t at = 0;
    // Reads a little-endian word; for example, bytes 0x44, 0x9C give 0x9C44 = 40004. It returns
    // false without advancing when fewer than two bytes remain.
    auto word = [&](uint16_t* w) {
        if (at + 2 > size) return false;
        *w = uint16_t(p[at] | p[at + 1] << 8);
        at += 2;
        return true;
    };
    uint16_t version, offset;
    if (!word(&version) || !word(&offset) || version != 0 || offset != 0) return false;
    // A stack with one entry per nesting level, the bottom being the bar; the loop ends once every
    // level has been closed and popped.
    std::vector<bool> open{true};  // levels still taking items
    while (!open.empty()) {
        uint16_t flags, id = 0, unit;
        if (!word(&flags)) return false;
        // A popup has no id word, so its id stays 0.
        bool popup = flags & 0x10;
        if (!popup && !word(&id)) return false;
        std::string text;
        for (;;) {
            if (!word(&unit)) return false;
            if (!unit) break;
            if (unit > 0x7F) return false;  // the menus are ASCII
            text += char(unit);
        }
        // The depth is taken before a popup pushes its own level, so a popup sits one level above
        // its items.
        out->push_back(MenuEntry{int(open.size()) - 1, popup, id, text, (flags & 0x80) != 0});
        // Flag 0x80 marks the last entry of its level; a closed level is popped only after the
        // items of any popup on it are done.
        if (flags & 0x80) open.back() = false;
        if (popup) {
            open.push_back(true);
            continue;
        }
        while (!open.empty() && !open.back()) open.pop_back();
    }
    // Bytes left over after the last level closes also count as failure.
    return at == size;
}

TEST_F(UiResourcesTest, MainMenuHoldsFileAndGoInOrder) {
    DWORD size;
    const uint8_t* p = Bytes(RT_MENU, 102, &size);
    ASSERT_NE(p, nullptr);
    std::vector<MenuEntry> got;
    ASSERT_TRUE(ReadMenu(p, size, &got));
    // A separator reads as id 0 with empty text. Each "\x08" is a separate literal, because C is a
    // hex digit and "\x08Ctrl" would swallow it into the escape.
    const std::vector<MenuEntry> want = {
        {0, true, 0, "&File", false},
        {1, false, 40004, "&About", false},
        {1, false, 129, "Check For &Updates", false},
        {1, false, 119, "&Choose Article\x08" "Ctrl+D", false},
        {1, false, 40006, "F&ont\x08" "Ctrl+F", false},
        {1, false, 40007, "&Copy\x08" "Ctrl+C", false},
        {1, false, 40009, "&Append to ClipBoard\x08" "Ctrl+E", false},
        {1, false, 40005, "E&xit\x08" "Ctrl+Q", true},
        {0, true, 0, "&Go", true},
        {1, false, 119, "&Index\x08" "Ctrl+D", false},
        {1, false, 123, "&Bookmark", false},
        {1, false, 110, "&Previous Article", false},
        {1, false, 109, "&Next Article", false},
        {1, false, 0, "", false},
        {1, false, 116, "&Search\x08" "Alt+F3", false},
        {1, false, 117, "Search A&gain\x08" "F3", true},
    };
    EXPECT_EQ(got, want);
}

TEST_F(UiResourcesTest, MainMenuLoadsWithTheBookmarkItemCheckable) {
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(102));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0), go = GetSubMenu(menu, 1);
    // Each popup has seven entries, and Go's separator at position 4 counts as one.
    EXPECT_EQ(GetMenuItemCount(file), 7);
    EXPECT_EQ(GetMenuItemCount(go), 7);
    MenuItemInfo item;
    ASSERT_TRUE(MenuGetItem(go, 4, &item));
    EXPECT_EQ(item.flags & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    ASSERT_TRUE(MenuGetItem(go, 6, &item));
    EXPECT_EQ(item.id, 117u);
    EXPECT_EQ(std::u16string((const char16_t*)item.text, (size_t)item.length), u"Search A&gain\x08" u"F3");
    // The frame keeps the Bookmark item's check mark by command on the whole menu.
    EXPECT_EQ(CheckMenuItem(menu, 123, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
    // Position 1 of Go is "&Bookmark", id 123, so the by-command check on the bar reached the item
    // inside the popup.
    EXPECT_EQ(GetMenuState(go, 1, MF_BYPOSITION) & MF_CHECKED, (UINT)MF_CHECKED);
    DestroyMenu(menu);
}

TEST_F(UiResourcesTest, MenuBarWordsNameTheTwoPopups) {
    DWORD size;
    const uint8_t* p = Bytes(RT_RCDATA, 102, &size);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(size, 32u);
    const uint16_t want[16] = {102, 2, 65534, 40001, 4, 24, 303, 0, 0, 65534, 40002, 4, 24, 302, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[2 * i] | p[2 * i + 1] << 8, want[i]) << "word " << i;
}

TEST_F(UiResourcesTest, MenuBarLabelsLoadAsStrings) {
    const struct {
        UINT id;
        std::u16string text;
    } cases[] = {{302, u"Go"}, {303, u"File"}};
    for (const auto& c : cases) {
        WCHAR buffer[16];
        // The result is the length without the terminator; 16 units leave room for both labels.
        EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, 16), (int)c.text.size());
        EXPECT_EQ(std::u16string((const char16_t*)buffer), c.text) << c.id;
    }
    WCHAR buffer[4];
    // Id 301 loads nothing, so the call returns 0.
    EXPECT_EQ(LoadStringW(nullptr, 301, buffer, 4), 0);
}

// Holds the DC, its bitmap and the object the bitmap replaced, so `Release` can select that object
// back before deleting.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// A white 32-bpp canvas with `source` copied to its top-left corner.
Canvas Blit(HBITMAP source, int width, int height) {
    Canvas c;
    c.dc = CreateCompatibleDC(nullptr);
    c.bitmap = CreateCompatibleBitmap(nullptr, width, height);
    c.old = SelectObject(c.dc, c.bitmap);
    HDC src = CreateCompatibleDC(nullptr);
    // The source is selected into a temporary DC only for the copy and then deselected; the caller
    // still deletes it.
    HGDIOBJ srcOld = SelectObject(src, source);
    BitBlt(c.dc, 0, 0, width, height, src, 0, 0, SRCCOPY);
    SelectObject(src, srcOld);
    DeleteDC(src);
    return c;
}

void Release(Canvas* c) {
    SelectObject(c->dc, c->old);
    DeleteDC(c->dc);
    DeleteObject(c->bitmap);
}

// The six 16-pixel images sit side by side, so image i spans x from 16i to 16i+15.
TEST_F(UiResourcesTest, ToolbarStripHasSixImagesOnTheButtonFace) {
    HBITMAP strip = LoadBitmapW(nullptr, MAKEINTRESOURCEW(114));
    ASSERT_NE(strip, nullptr);
    BITMAP bm{};
    ASSERT_GT(GetObjectW(strip, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 96);
    EXPECT_EQ(bm.bmHeight, 16);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    Canvas c = Blit(strip, 96, 16);
    // Each image keeps the face colour at its corners and draws something black.
    for (int i = 0; i < 6; ++i) {
        // 0xC0C0C0 has red, green and blue all at 0xC0. The top-left and bottom-right corners of
        // each image must be that colour.
        EXPECT_EQ(GetPixel(c.dc, i * 16, 0), 0xC0C0C0u) << "image " << i;
        EXPECT_EQ(GetPixel(c.dc, i * 16 + 15, 15), 0xC0C0C0u) << "image " << i;
        int black = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) black += GetPixel(c.dc, i * 16 + x, y) == 0;
        // At least 9 of each image's 256 pixels must be black.
        EXPECT_GT(black, 8) << "image " << i;
    }
    Release(&c);
    DeleteObject(strip);
}

// In the art, X is black and '.' is white; any other colour reads as '?'. The rows are joined into
// text, so a mismatch prints both whole pictures.
TEST_F(UiResourcesTest, OutlineIconsMatchTheirArtPixelForPixel) {
    const struct {
        WORD id;
        const char* rows[9];
    } cases[] = {
        {201, {"XXXXXXXXX", "X.......X", "X...X...X", "X...X...X", "X.XXXXX.X", "X...X...X", "X...X...X",
               "X.......X", "XXXXXXXXX"}},
        {202, {"XXXXXXXXX", "X.......X", "X.......X", "X.......X", "X.XXXXX.X", "X.......X", "X.......X",
               "X.......X", "XXXXXXXXX"}},
        {203, {".XXXXX...", ".X...XX..", ".X.X.XXX.", ".X.....X.", ".X.XXX.X.", ".X.....X.", ".X.XXX.X.",
               ".X.....X.", ".XXXXXXX."}},
    };
    for (const auto& c : cases) {
        HBITMAP icon = LoadBitmapW(nullptr, MAKEINTRESOURCEW(c.id));
        ASSERT_NE(icon, nullptr) << c.id;
        BITMAP bm{};
        ASSERT_GT(GetObjectW(icon, sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmWidth, 9);
        EXPECT_EQ(bm.bmHeight, 9);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        // A 1-bpp source takes the canvas DC's colours: black text, white background.
        Canvas canvas = Blit(icon, 9, 9);
        std::string got, want;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                COLORREF px = GetPixel(canvas.dc, x, y);
                got += px == 0 ? 'X' : px == 0xFFFFFF ? '.' : '?';
            }
            got += '\n';
            want += std::string(c.rows[y]) + '\n';
        }
        EXPECT_EQ(got, want) << "bitmap " << c.id;
        Release(&canvas);
        DeleteObject(icon);
    }
}

// The pixels are row-major, 32 per row. Index 0 is the top-left corner, 1023 the bottom-right, and
// 16 * 32 + 16 = 528 the pixel at (16, 16), whose top byte must be 0.
TEST_F(UiResourcesTest, ProgramIconIsA32PixelSquareWithATransparentMargin) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(101));
    ASSERT_NE(icon, nullptr);
    int w = 0, h = 0;
    const uint32_t* pixels = nullptr;
    ASSERT_TRUE(IconPixels(icon, &w, &h, &pixels));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[32 * 32 - 1], 0xFF000000u);
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFF000000u, 0u);
}

// Each pair i < j is compared once, so n entries take n(n-1)/2 checks; every entry must also have
// a nonzero size.
TEST(UiResourcesTable, EachTypeAndIdOnce) {
    const ResourceEntry* table;
    size_t count;
    UiResources(&table, &count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_GT(table[i].size, 0u);
        for (size_t j = i + 1; j < count; ++j)
            EXPECT_FALSE(table[i].type == table[j].type && table[i].id == table[j].id)
                << "type " << table[i].type << " id " << table[i].id;
    }
}

}  // namespace
