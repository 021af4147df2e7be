#include "tests/support/png_read.h"

#include <png.h>

bool ReadPngRgb(const std::string& path, RgbImage* image) {
    *image = RgbImage();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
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
    for (int y = y0; y < y0 + h && y < image.height; ++y)
        for (int x = x0; x < x0 + w && x < image.width; ++x)
            if (match(image.At(x, y))) ++count;
    return count;
}
