/*
 * Decodes PNGs into RgbImage with libpng's simplified API, counts matching pixels in a clipped
 * rectangle, and reads a PNG's size from its header bytes alone.
 */
#include "tests/support/png_read.h"

#include <png.h>

#include <fstream>

// The image is reset first, so both failure returns leave it empty.
bool ReadPngRgb(const std::string& path, RgbImage* image) {
    *image = RgbImage();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format is set after the header read, so libpng converts any source format to 3-byte RGB.
    // PNG_IMAGE_SIZE then sizes the buffer for that format.
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 makes libpng use packed rows of width * 3 bytes.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return false;
    image->width = (int)png.width;
    image->height = (int)png.height;
    image->pixels = std::move(pixels);
    return true;
}

int CountPixels(const std::string& path, int x0, int y0, int w, int h, bool (*match)(const unsigned char* rgb)) {
    RgbImage image;
    if (!ReadPngRgb(path, &image)) return -1;
    int count = 0;
    // Both loops stop at the image edge. A 10x10 rectangle at 0,0 over a 4x4 image counts at most
    // 16 pixels.
    for (int y = y0; y < y0 + h && y < image.height; ++y)
        for (int x = x0; x < x0 + w && x < image.width; ++x)
            if (match(image.At(x, y))) ++count;
    return count;
}

std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read((char*)h, sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // Width and height are the big-endian words at offsets 16 and 20, inside the IHDR chunk that
    // follows the 8-byte signature. Only signature bytes 1 to 3 are checked.
    auto be = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {be(16), be(20)};
}
