// Screenshots read back as 8-bit RGB, for tests that look at what was drawn.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RgbImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // rows top to bottom, 3 bytes a pixel
    const unsigned char* At(int x, int y) const { return &pixels[((size_t)y * width + x) * 3]; }
};

// False (and `image` emptied) when the file is missing or not a whole PNG.
bool ReadPngRgb(const std::string& path, RgbImage* image);

// How many pixels inside the rectangle (clipped to the image) `match` accepts; -1 when
// the file cannot be read.
int CountPixels(const std::string& path, int x0, int y0, int w, int h, bool (*match)(const unsigned char* rgb));

// Width and height from a PNG's header alone; 0,0 when the file is not a PNG.
std::pair<int, int> PngSize(const std::string& path);
