// Device contexts, stock objects, rectangles, bitmaps and surfaces.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gdi_canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/gdi/surface.h"

namespace {

using Rows = std::vector<std::string>;

// A fresh Canvas DC starts in OPAQUE mode with a white background, black text, a black pen and a
// white brush; in the expected rows '#' is black, '.' white and '?' any other colour.
TEST(GdiDc, StartsOpaqueWhiteBlackWithDefaultObjects) {
    Canvas canvas(8, 6);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetBkColor(canvas.dc), 0xFFFFFFu);
    EXPECT_EQ(GetTextColor(canvas.dc), 0u);
    // The default pen is black and the default brush white.
    SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
    // Gray is selected first, so the brush handed back here proves SelectObject returns the object
    // it replaces, and white is then the brush the Rectangle below fills with.
    HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(oldBrush, GetStockObject(GRAY_BRUSH));
    Rectangle(canvas.dc, 0, 0, 4, 4);
    // The outline covers columns 0-3 and rows 0-3 only: Rectangle(0,0,4,4) leaves column 4 and row
    // 4 untouched, and the white brush leaves the inside as background.
    EXPECT_EQ(canvas.Picture(0, 0, 5, 5), (Rows{"####.", "#..#.", "#..#.", "####.", "....."}));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    // The font a new DC starts with reports a 16-pixel cell.
    EXPECT_EQ(tm.tmHeight, 16) << "the default font";
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSX), 96);
}

TEST(GdiDc, ColourAndModeSettersReturnThePreviousValue) {
    Canvas canvas(2, 2);
    EXPECT_EQ(SetTextColor(canvas.dc, 0xFF0000), 0u);
    EXPECT_EQ(SetTextColor(canvas.dc, 0x00FF00), 0xFF0000u);
    EXPECT_EQ(SetBkColor(canvas.dc, 0x00FFFF), 0xFFFFFFu);
    EXPECT_EQ(GetBkColor(canvas.dc), 0x00FFFFu);
    EXPECT_EQ(SetBkMode(canvas.dc, TRANSPARENT), OPAQUE);
    // A mode other than OPAQUE or TRANSPARENT returns 0 and leaves the earlier TRANSPARENT in
    // place, as the next check shows.
    EXPECT_EQ(SetBkMode(canvas.dc, 7), 0) << "unknown mode refused";
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
    // A null DC gives CLR_INVALID from the getter and 0 from the mode setter rather than a colour
    // or a mode.
    EXPECT_EQ(GetTextColor(nullptr), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
}

// Each case paints the whole canvas with a 0x123456 marker first, so a null brush or pen shows up
// as the marker surviving at (0,0).
TEST(GdiStock, BrushesAndPensHaveTheirColours) {
    struct Case {
        int index;
        COLORREF drawn;  // what FillRect (brush) or a Rectangle outline (pen) leaves
    } cases[] = {
        {WHITE_BRUSH, 0xFFFFFF}, {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080}, {DKGRAY_BRUSH, 0x404040},
        {BLACK_BRUSH, 0x000000}, {NULL_BRUSH, 0x123456},   {WHITE_PEN, 0xFFFFFF},  {BLACK_PEN, 0x000000},
        {NULL_PEN, 0x123456},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        HBRUSH marker = CreateSolidBrush(0x123456);
        RECT all{0, 0, 4, 4};
        FillRect(canvas.dc, &all, marker);
        HGDIOBJ obj = GetStockObject(c.index);
        ASSERT_NE(obj, nullptr) << c.index;
        // Stock brush indices are all at or below NULL_BRUSH and pen indices above it, so this one
        // comparison picks FillRect for brushes and an outline for pens.
        if (c.index <= NULL_BRUSH) {
            EXPECT_EQ(FillRect(canvas.dc, &all, (HBRUSH)obj), 1);
        } else {
            // The null brush is selected first so the Rectangle only strokes its outline; pixel
            // (0,0) lies on that outline, so it shows the pen's colour.
            SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
            SelectObject(canvas.dc, obj);
            Rectangle(canvas.dc, 0, 0, 4, 4);
        }
        EXPECT_EQ(canvas.At(0, 0), c.drawn) << "stock object " << c.index;
        DeleteObject(marker);
        // DeleteObject on a stock object reports success, and the next pass still gets a usable
        // object from GetStockObject.
        EXPECT_TRUE(DeleteObject(obj)) << "deleting a stock object is harmless";
    }
    // Negative and out-of-set indices, including the listed ones inside the range, give a null
    // handle.
    for (int bad : {-1, 9, 12, 14, 18}) EXPECT_EQ(GetStockObject(bad), nullptr) << bad;
    EXPECT_EQ(GetStockObject(SYSTEM_FONT) != nullptr && GetStockObject(DEFAULT_GUI_FONT) != nullptr, true);
}

// Rectangle strokes with the pen and fills with the brush over left..right-1 and top..bottom-1;
// FillRect uses only the brush it is passed.
TEST(GdiShapes, RectangleAndFillRectExcludeRightAndBottomEdges) {
    struct Case {
        const char* name;
        int pen, brush;
        RECT r;
        bool fill;  // FillRect with the brush instead of Rectangle
        Rows want;
    } cases[] = {
        {"outline and inside", BLACK_PEN, GRAY_BRUSH, {1, 1, 5, 4}, false,
         {"......", ".####.", ".#??#.", ".####.", "......"}},
        {"a rule: one pixel high", BLACK_PEN, BLACK_BRUSH, {1, 2, 5, 3}, false,
         {"......", "......", ".####.", "......", "......"}},
        {"null pen fills one less", NULL_PEN, BLACK_BRUSH, {1, 1, 5, 4}, false,
         {"......", ".###..", ".###..", "......", "......"}},
        {"null brush leaves the inside", BLACK_PEN, NULL_BRUSH, {0, 0, 6, 5}, false,
         {"######", "#....#", "#....#", "#....#", "######"}},
        {"swapped corners", BLACK_PEN, BLACK_BRUSH, {5, 4, 1, 1}, false,
         {"......", ".####.", ".####.", ".####.", "......"}},
        {"FillRect", BLACK_PEN, BLACK_BRUSH, {1, 1, 5, 4}, true,
         {"......", ".####.", ".####.", ".####.", "......"}},
        {"FillRect empty", BLACK_PEN, BLACK_BRUSH, {3, 1, 3, 4}, true,
         {"......", "......", "......", "......", "......"}},
        {"FillRect inverted", BLACK_PEN, BLACK_BRUSH, {5, 4, 1, 1}, true,
         {"......", "......", "......", "......", "......"}},
        {"clipped at the bitmap", BLACK_PEN, BLACK_BRUSH, {-3, 3, 9, 99}, true,
         {"......", "......", "......", "######", "######"}},
    };
    // A fresh 6 x 5 canvas per case keeps one case's pixels out of the next.
    for (const Case& c : cases) {
        Canvas canvas(6, 5);
        SelectObject(canvas.dc, GetStockObject(c.pen));
        SelectObject(canvas.dc, GetStockObject(c.brush));
        // With a null pen the fill shrinks by one more column and row: 1,1,5,4 fills columns 1-3
        // and rows 1-2. Rectangle reorders swapped corners, while FillRect treats 5,4,1,1 and
        // zero-width rectangles as empty; -3,3,9,99 is cut to the bitmap, leaving rows 3-4 across
        // all six columns.
        if (c.fill)
            FillRect(canvas.dc, &c.r, (HBRUSH)GetStockObject(c.brush));
        else
            Rectangle(canvas.dc, c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(canvas.Picture(0, 0, 6, 5), c.want) << c.name;
    }
}

// Each line leaves out its end point: 0,1 to 5,1 inks columns 0-4, and 3,3 to 3,0 inks rows 3, 2
// and 1 of column 3.
TEST(GdiShapes, LinesExcludeTheirEndPointAndInvertFlips) {
    Canvas canvas(6, 4);
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 5, 1);
    POINT previous{};
    // After LineTo the current position is the line's end, so MoveToEx reports x = 5 as the
    // previous point.
    MoveToEx(canvas.dc, 3, 3, &previous);
    EXPECT_EQ(previous.x, 5);
    LineTo(canvas.dc, 3, 0);
    RECT r{0, 3, 2, 4};
    // InvertRect turns the two white pixels at columns 0-1 of row 3 black, giving "##" at the
    // start of the last row.
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.Picture(0, 0, 6, 4), (Rows{"......", "#####.", "...#..", "##.#.."}));
}

TEST(GdiObjects, SelectReturnsThePreviousAndSelectedObjectsSurviveDeletion) {
    Canvas canvas(4, 4);
    // COLORREF holds red in its low byte, so 0x0000FF is a red pen and 0xFF0000 a blue brush.
    HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
    HBRUSH blue = CreateSolidBrush(0xFF0000);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(SelectObject(canvas.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, blue), GetStockObject(WHITE_BRUSH));
    // A selected pen cannot be deleted, and the Rectangle below still draws with it: outline pixel
    // (0,0) red and the single inside pixel (1,1) blue.
    EXPECT_FALSE(DeleteObject(red)) << "still selected";
    Rectangle(canvas.dc, 0, 0, 3, 3);
    EXPECT_EQ(canvas.At(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(1, 1), 0xFF0000u);
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), red);
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), blue);
    // Once the stock objects are selected back, both handles delete, and a deleted handle can no
    // longer be selected.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_EQ(SelectObject(canvas.dc, red), nullptr) << "a deleted handle is refused";
    // Only PS_SOLID pens are created in the shown cases; a PS_DASH request yields null.
    EXPECT_EQ(CreatePen(PS_DASH, 1, 0), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(GdiObjects, ABitmapLivesInOneMemoryDcAtATime) {
    Canvas canvas(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas bitmap is still selected into canvas.dc, so a second memory DC is refused it and
    // it cannot be deleted.
    EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.bitmap));
    RECT r{0, 0, 1, 1};
    // FillRect on this second DC reports 0 and draws nothing.
    EXPECT_EQ(FillRect(other, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)), 0) << "no bitmap, no drawing";
    EXPECT_TRUE(DeleteDC(other));
    // A DC deletes once; a second DeleteDC on the same handle fails.
    EXPECT_FALSE(DeleteDC(other));

    // A new memory DC holds a default bitmap; selecting it back frees ours.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mine = CreateCompatibleBitmap(dc, 2, 2);
    // SelectObject returns the DC's starting bitmap, which GetObjectW describes as 1 pixel wide at
    // 1 bit per pixel.
    HGDIOBJ original = SelectObject(dc, mine);
    ASSERT_NE(original, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(original, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Selecting the starting bitmap back releases `mine`, which is what lets DeleteObject succeed
    // afterwards.
    EXPECT_EQ(SelectObject(dc, original), mine);
    EXPECT_TRUE(DeleteObject(mine));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, CreationFailsCleanlyWhenTheHeapIsExhausted) {
    // The live block count is taken before the forced failures, so the final comparison shows each
    // failed creation freed whatever it had allocated.
    long live = HeapLiveBlocks();
    HeapFailAfter(1, true);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    EXPECT_EQ(CreateSolidBrush(0), nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 4), nullptr);
    HeapFailAfter(0);
    EXPECT_EQ(HeapLiveBlocks(), live);
    // After the failures GdiLastError holds a non-empty message.
    EXPECT_STRNE(GdiLastError(), "");
}

TEST(GdiBitmap, MonochromeRowsArePaddedTo16Bits) {
    // 10 x 2: each row is two bytes; 1 = white, the first pixel in the top bit.
    const uint8_t bits[] = {0b10100000, 0b01000000, 0b00000000, 0b01000000};
    // Row 0's bits give pixel 0 white, 1 black, 2 white, 3-8 black and 9 white; row 1 is black
    // except pixel 9. Ten pixels need 10 bits, padded to 16, so bmWidthBytes is 2.
    HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
    ASSERT_NE(mono, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(mono, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmBitsPixel, 1);

    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, mono);
    Canvas canvas(12, 3);
    SetTextColor(canvas.dc, 0x000000);  // 0 bits
    SetBkColor(canvas.dc, 0xFFFFFF);    // 1 bits
    // A monochrome source takes the destination's colours: 0 bits become the text colour and 1
    // bits the background colour. Drawn at x=1, row 0 gives ".#.######." over columns 1-10.
    ASSERT_TRUE(BitBlt(canvas.dc, 1, 1, 10, 2, src, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Picture(0, 0, 12, 3), (Rows{"............", "..#.######..", ".#########.."}));

    // The destination's colours pick the two colours; blocks past an edge are cut.
    SetTextColor(canvas.dc, 0x0000FF);
    SetBkColor(canvas.dc, 0x00FF00);
    // Only columns 10-11 fit in the 12-wide canvas and only rows 0-1 exist in the source. Source
    // pixel 0 is 1, so (10,0) becomes the green background; pixel 1 is 0, so (11,0) becomes the
    // red text colour.
    ASSERT_TRUE(BitBlt(canvas.dc, 10, 0, 5, 5, src, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(10, 0), 0x00FF00u);
    EXPECT_EQ(canvas.At(11, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(10, 2), 0xFFFFFFu) << "below the source nothing changes";
    // Any raster operation other than SRCCOPY makes BitBlt fail.
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, src, 0, 0, 0x00660046)) << "only SRCCOPY";

    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST(GdiBitmap, ColourBlocksCopyUnchangedAndToMonochromeByBackground) {
    // The 32-bit source stores 0x00RRGGBB, the reverse byte order of COLORREF, so 0x112233 must
    // read back as RGB(0x11,0x22,0x33).
    const uint32_t pixels[] = {0x112233, 0xFFFFFF, 0x445566, 0xFFFFFF};  // 0x00RRGGBB
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, pixels);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, colour);
    Canvas canvas(3, 3);
    ASSERT_TRUE(BitBlt(canvas.dc, 1, 1, 2, 2, src, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(1, 1), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(canvas.At(1, 2), RGB(0x44, 0x55, 0x66));

    HBITMAP mono = CreateBitmap(2, 2, 1, 1, nullptr);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldMono = SelectObject(monoDc, mono);
    // Copying colour to monochrome turns pixels equal to the source DC's background colour (white
    // by default) into 1 and all others into 0; copying that back with the canvas's black text and
    // white background makes column 0 black and column 1 white.
    ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 2, src, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 2, monoDc, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Picture(0, 0, 2, 2), (Rows{"#.", "#."})) << "source background white became 1";

    SelectObject(monoDc, oldMono);
    SelectObject(src, old);
    DeleteDC(monoDc);
    DeleteDC(src);
    DeleteObject(mono);
    DeleteObject(colour);
    // Of the depths used here, 1 and 32 bits are accepted and 8 is refused; a zero width also
    // returns null.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
}

TEST(GdiWindowDc, KeepsItsOwnRules) {
    // The null window: a DC to measure with (where it draws is the window manager's).
    HDC dc = GdiCreateWindowDC(nullptr, false);
    ASSERT_NE(dc, nullptr);
    // A window DC is released only through GdiDeleteWindowDC, so DeleteDC refuses it.
    EXPECT_FALSE(DeleteDC(dc)) << "a window DC is not deleted through DeleteDC";
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 1, 1);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr) << "bitmaps go into memory DCs";
    DeleteObject(bitmap);
    GdiDeleteWindowDC(dc);
}

// Joins the build directory macro and the file name with '/'.
std::string TempPath(const char* name) { return std::string(VELMORA_BINARY_DIR) + "/" + name; }

TEST(Surface, WritesAPngThatReadsBack) {
    Surface s;
    ASSERT_TRUE(SurfaceCreate(&s, 7, 3, 0xFFFFFF));
    // Pixel 0 is red, and index 20 is the last pixel, (6,2), of the 7 x 3 surface.
    s.pixels[0] = 0xFF0000;
    s.pixels[7 * 3 - 1] = 0x0080FF;
    // Resizing keeps each pixel at its x,y rather than at its index: (6,2) moves from index 20 to
    // 9*2+6 = 24, and (8,0), index 8, is new and takes the black fill.
    ASSERT_TRUE(SurfaceResize(&s, 9, 3, 0x000000));
    EXPECT_EQ(s.pixels[9 * 2 + 6], 0x0080FFu) << "kept pixels stay put";
    EXPECT_EQ(s.pixels[8], 0x000000u) << "new pixels take the fill";
    std::string path = TempPath("gdi_surface_test.png");
    ASSERT_TRUE(SurfaceWritePng(&s, path.c_str()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 9u);
    EXPECT_EQ(image.height, 3u);
    // The written PNG carries no alpha channel; the reader is then told to deliver 3-byte RGB
    // pixels.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The first two pixels read back as red and the white from the original fill.
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255}));
    // Pixel (6,2) starts at byte (2*9+6)*3 = 72.
    size_t at = (2 * 9 + 6) * 3;
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + at, rgb.begin() + at + 3)), (std::vector<uint8_t>{0, 0x80, 0xFF}));
    std::remove(path.c_str());

    // An unwritable path, a destroyed surface and a zero-width create all fail; destroy sets
    // pixels to null.
    EXPECT_FALSE(SurfaceWritePng(&s, "/nonexistent-dir/x.png"));
    SurfaceDestroy(&s);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_FALSE(SurfaceWritePng(&s, path.c_str()));
    EXPECT_FALSE(SurfaceCreate(&s, 0, 5, 0));
}

}  // namespace
