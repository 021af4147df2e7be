// The program's pictures as ASCII art: the toolbar strip, the outline row icons, the
// About box's picture and the program icon. The art is turned into the bitmap layouts
// at compile time.
#include "resources/resource_builders.h"
#include "resources/ui_resource_parts.h"

namespace {

using res::PaletteEntry;

// Toolbar images sit on the grey of the bar's buttons.
constexpr PaletteEntry kToolbarPalette[] = {
    {'.', 0xC0C0C0},  // button face
    {'X', 0x000000},
    {'#', 0x808080},
    {'o', 0xFFFFFF},
    {'b', 0x0000C0},
};

// Each picture is rows of palette keys, one character a pixel. This one is 16 rows of 16, a blue
// arrow with a black edge pointing left on the button grey, and it is image 0 of the strip.
constexpr const char* kPrevious[16] = {
    "................",
    "................",
    "................",
    ".......X........",
    "......XX........",
    ".....XbX........",
    "....XbbXXXXXXX..",
    "...XbbbbbbbbbX..",
    "..XbbbbbbbbbbX..",
    "...XbbbbbbbbbX..",
    "....XbbXXXXXXX..",
    ".....XbX........",
    "......XX........",
    ".......X........",
    "................",
    "................",
};

// Image 1 is a white sheet ruled with rows of black and grey marks.
constexpr const char* kChooseArticle[16] = {
    "................",
    "..XXXXXXXXXXXX..",
    "..XooooooooooX..",
    "..XoXoXXXXXXoX..",
    "..XooooooooooX..",
    "..Xoo#o#####oX..",
    "..XooooooooooX..",
    "..Xoo#o#####oX..",
    "..XooooooooooX..",
    "..XoXoXXXXXXoX..",
    "..XooooooooooX..",
    "..Xoo#o#####oX..",
    "..XooooooooooX..",
    "..XXXXXXXXXXXX..",
    "................",
    "................",
};

// Image 2 is image 0 mirrored, an arrow pointing right.
constexpr const char* kNext[16] = {
    "................",
    "................",
    "................",
    "........X.......",
    "........XX......",
    "........XbX.....",
    "..XXXXXXXbbX....",
    "..XbbbbbbbbbX...",
    "..XbbbbbbbbbbX..",
    "..XbbbbbbbbbX...",
    "..XXXXXXXbbX....",
    "........XbX.....",
    "........XX......",
    "........X.......",
    "................",
    "................",
};

// Image 3 is a black capital A.
constexpr const char* kFont[16] = {
    "................",
    "................",
    ".......XX.......",
    ".......XX.......",
    "......XXXX......",
    "......X..X......",
    ".....XX..XX.....",
    ".....X....X.....",
    "....XX....XX....",
    "....XXXXXXXX....",
    "...XX......XX...",
    "...X........X...",
    "..XX........XX..",
    ".XXXX......XXXX.",
    "................",
    "................",
};

// Image 4 is a magnifying glass, with a white lens and a black handle running down to the right.
constexpr const char* kSearch[16] = {
    "................",
    ".....XXXX.......",
    "...XXooooXX.....",
    "...XooooooX.....",
    "..XooooooooX....",
    "..XooooooooX....",
    "..XooooooooX....",
    "..XooooooooX....",
    "...XooooooX.....",
    "...XXooooXXX....",
    ".....XXXX.XXX...",
    "...........XXX..",
    "............XXX.",
    ".............XX.",
    "................",
    "................",
};

// Image 5 is a smaller glass with a blue arrow pointing right below its handle.
constexpr const char* kSearchAgain[16] = {
    "................",
    "...XXXX.........",
    "..XooooX........",
    ".XooooooX.......",
    ".XooooooX.......",
    ".XooooooX.......",
    ".XooooooX.......",
    "..XooooXX.......",
    "...XXXX.XX......",
    "........XX..X...",
    ".........X..XX..",
    ".......XXXXXXbX.",
    ".......XbbbbbbbX",
    ".......XXXXXXbX.",
    "............XX..",
    "............X...",
};

// In the order of the toolbar buttons' image indices.
constexpr const char* const* kToolbarImages[] = {kPrevious, kChooseArticle, kNext, kFont, kSearch, kSearchAgain};
// Strip32 builds one 32-bit-a-pixel strip from the six 16 by 16 images in the order of
// kToolbarImages, so a button's image index is its place in that list.
alignas(4) constexpr auto kToolbarBytes = res::Strip32<16, 16>(kToolbarImages, kToolbarPalette);
// Six images of 16 pixels make 96 across, and 96 times 16 rows times 4 bytes gives 6144 bytes,
// plus 4 ahead of them for 6148. An image added or removed needs this changed.
static_assert(kToolbarBytes.size() == 4 + 96 * 16 * 4);

// Outline row icons, 9 x 9 monochrome: a boxed plus (closed section), a boxed minus
// (open section) and a page with a folded corner (lesson).
constexpr const char* kBoxedPlus[9] = {
    "XXXXXXXXX",
    "X.......X",
    "X...X...X",
    "X...X...X",
    "X.XXXXX.X",
    "X...X...X",
    "X...X...X",
    "X.......X",
    "XXXXXXXXX",
};
// This is the plus without its upright bar, so the two icons differ only in the centre column.
constexpr const char* kBoxedMinus[9] = {
    "XXXXXXXXX",
    "X.......X",
    "X.......X",
    "X.......X",
    "X.XXXXX.X",
    "X.......X",
    "X.......X",
    "X.......X",
    "XXXXXXXXX",
};
// A page with a blank column at each side, its top-right corner folded down and three short lines
// of text.
constexpr const char* kPage[9] = {
    ".XXXXX...",
    ".X...XX..",
    ".X.X.XXX.",
    ".X.....X.",
    ".X.XXX.X.",
    ".X.....X.",
    ".X.XXX.X.",
    ".X.....X.",
    ".XXXXXXX.",
};
// Image1 takes no palette, so these icons and the About picture are built one bit a pixel from
// their two characters.
alignas(4) constexpr auto kBoxedPlusBytes = res::Image1<9, 9>(kBoxedPlus);
alignas(4) constexpr auto kBoxedMinusBytes = res::Image1<9, 9>(kBoxedMinus);
alignas(4) constexpr auto kPageBytes = res::Image1<9, 9>(kPage);

// The About box's picture, 26 x 30 monochrome: a tile of the periodic table with a
// number, the symbol "Vm" and two lines for the name and the weight.
constexpr const char* kElementTile[30] = {
    "XXXXXXXXXXXXXXXXXXXXXXXXXX",
    "X........................X",
    "X........................X",
    "X...X....................X",
    "X..XX....................X",
    "X...X....................X",
    "X...X....................X",
    "X..XXX...................X",
    "X........................X",
    "X........................X",
    "X..XX.....XX.............X",
    "X..XX.....XX.............X",
    "X...XX...XX...XXXX.XXX...X",
    "X...XX...XX...XX.XXX.XX..X",
    "X...XX...XX...XX..X..XX..X",
    "X....XX.XX....XX..X..XX..X",
    "X....XX.XX....XX..X..XX..X",
    "X....XX.XX....XX..X..XX..X",
    "X.....XXX.....XX..X..XX..X",
    "X.....XXX.....XX..X..XX..X",
    "X........................X",
    "X........................X",
    "X........................X",
    "X........................X",
    "X....XXXXXXXXXXXXXXXX....X",
    "X........................X",
    "X.......XXXXXXXXXX.......X",
    "X........................X",
    "X........................X",
    "XXXXXXXXXXXXXXXXXXXXXXXXXX",
};
// The template arguments give the size the rows are read with, here 26 across and 30 down.
alignas(4) constexpr auto kElementTileBytes = res::Image1<26, 30>(kElementTile);

// The program icon: a closed book with a label, pages showing at the foot.
constexpr PaletteEntry kIconPalette[] = {
    {'.', 0xFF000000},  // transparent
    {'X', 0x000000},
    {'d', 0x102860},  // spine
    {'b', 0x2050B0},  // cover
    {'o', 0xFFFFFF},
    {'#', 0x909090},
};
// 32 rows of 32 keys. The outer two rows and four columns at each side are transparent, so the
// book fills a 24 by 28 box.
constexpr const char* kBookIcon[32] = {
    "................................",
    "................................",
    "....XXXXXXXXXXXXXXXXXXXXXXXX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbooooooooooobbbbX....",
    "....XddXbbbbooooooooooobbbbX....",
    "....XddXbbbboXXXXXXXXXobbbbX....",
    "....XddXbbbbooooooooooobbbbX....",
    "....XddXbbbboXXXXXXXooobbbbX....",
    "....XddXbbbbooooooooooobbbbX....",
    "....XddXbbbbooooooooooobbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXbbbbbbbbbbbbbbbbbbbX....",
    "....XddXXXXXXXXXXXXXXXXXXXXX....",
    "....XddXoooooooooooooooooooX....",
    "....XddX###################X....",
    "....XddXoooooooooooooooooooX....",
    "....XXXXXXXXXXXXXXXXXXXXXXXX....",
    "................................",
    "................................",
};
// Icons are handed out as pointers to their pixels, so keep them word-aligned.
alignas(4) constexpr auto kBookIconBytes = res::Image32<32, 32>(kBookIcon, kIconPalette);

// These are the Windows resource type numbers for RT_BITMAP and RT_GROUP_ICON.
constexpr WORD kRtBitmap = 2, kRtGroupIcon = 14;

}  // namespace

// Each entry points at a constexpr array with static storage, so the pointers stay good for the
// whole run, as UiResources needs, and each size is the built array's own.
const ResourceEntry kImageResources[] = {
    {kRtBitmap, 114, kToolbarBytes.data(), (DWORD)kToolbarBytes.size()},
    {kRtBitmap, 201, kBoxedPlusBytes.data(), (DWORD)kBoxedPlusBytes.size()},
    {kRtBitmap, 202, kBoxedMinusBytes.data(), (DWORD)kBoxedMinusBytes.size()},
    {kRtBitmap, 203, kPageBytes.data(), (DWORD)kPageBytes.size()},
    {kRtBitmap, 113, kElementTileBytes.data(), (DWORD)kElementTileBytes.size()},
    {kRtGroupIcon, 101, kBookIconBytes.data(), (DWORD)kBookIconBytes.size()},
};
// The count is taken from the array, so a row added above is counted with no other change.
const size_t kImageResourceCount = sizeof kImageResources / sizeof kImageResources[0];
