// velmora-icon: writes the program's icon (resource 101, drawn as ASCII art in
// resources/images.cpp) as a PNG of a given size, or as SVG, for installation. One
// drawing serves the window, the menu entry and every size the desktop asks for.
//   velmora-icon SIZE OUT.png     nearest-neighbour scaling keeps the pixel art crisp
//   velmora-icon svg OUT.svg      one rectangle a run of same-coloured pixels
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/ui_resources.h"

namespace {

// Compared exactly by both writers: any other value is drawn opaque, in the colour of its low 24
// bits.
constexpr uint32_t kTransparent = 0xFF000000;

struct Icon {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, or kTransparent
};

// Takes the first table entry with the wanted type and id and at least 4 bytes. Its data is a
// little-endian 16-bit width and height, then four little-endian bytes per pixel, row by row.
// Fails when nothing matches or the pixel data is shorter than the header promises.
bool LoadIcon(Icon* icon) {
    const ResourceEntry* table = nullptr;
    size_t count = 0;
    UiResources(&table, &count);
    for (size_t i = 0; i < count; ++i) {
        const ResourceEntry& e = table[i];
        if (e.type != 14 || e.id != 101 || e.size < 4) continue;
        const uint8_t* b = (const uint8_t*)e.data;
        icon->width = b[0] | b[1] << 8;
        icon->height = b[2] | b[3] << 8;
        // For example, a 16×16 icon needs 4 + 16·16·4 = 1028 bytes.
        if (e.size < 4 + (size_t)icon->width * icon->height * 4) return false;
        icon->pixels.resize((size_t)icon->width * icon->height);
        for (size_t p = 0; p < icon->pixels.size(); ++p) {
            const uint8_t* q = b + 4 + p * 4;
            icon->pixels[p] = q[0] | q[1] << 8 | q[2] << 16 | (uint32_t)q[3] << 24;
        }
        return true;
    }
    return false;
}

// Writes a size×size RGBA PNG. libpng reports errors by longjmp back to the setjmp, which frees
// its structures and closes the file before returning false.
bool WritePng(const Icon& icon, int size, const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)size * 4);
    for (int y = 0; y < size; ++y) {
        // Nearest-neighbour mapping: a 32-pixel icon at size 48 takes source row 47·32/48 = 31 for
        // y 47, the last row. Enlarging repeats rows and columns, and shrinking skips some.
        int sy = y * icon.height / size;
        for (int x = 0; x < size; ++x) {
            uint32_t c = icon.pixels[(size_t)sy * icon.width + x * icon.width / size];
            // The transparent value becomes all-zero RGBA. A colour unpacks with red from bits
            // 16–23 and is fully opaque.
            bool clear = c == kTransparent;
            row[x * 4 + 0] = clear ? 0 : uint8_t(c >> 16);
            row[x * 4 + 1] = clear ? 0 : uint8_t(c >> 8);
            row[x * 4 + 2] = clear ? 0 : uint8_t(c);
            row[x * 4 + 3] = clear ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

// Writes at the icon's own size with one 1-pixel-high rect per horizontal run of one colour. A row
// of three red then two transparent pixels gives one rect of width 3, and nothing for the
// transparent run.
bool WriteSvg(const Icon& icon, const char* path) {
    FILE* f = fopen(path, "w");
    if (!f) return false;
    fprintf(f,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
            "shape-rendering=\"crispEdges\">\n",
            icon.width, icon.height, icon.width, icon.height);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width;) {
            uint32_t c = icon.pixels[(size_t)y * icon.width + x];
            int run = 1;
            while (x + run < icon.width && icon.pixels[(size_t)y * icon.width + x + run] == c) ++run;
            if (c != kTransparent)
                fprintf(f, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y, run,
                        c & 0xFFFFFF);
            x += run;
        }
    }
    fputs("</svg>\n", f);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: velmora-icon SIZE|svg OUT\n");
        return 2;
    }
    Icon icon;
    if (!LoadIcon(&icon)) {
        fprintf(stderr, "velmora-icon: the icon resource 101 is missing or malformed\n");
        return 1;
    }
    bool ok;
    if (strcmp(argv[1], "svg") == 0) {
        ok = WriteSvg(icon, argv[2]);
    } else {
        char* end = nullptr;
        long size = strtol(argv[1], &end, 10);
        // Rejects an empty argument, trailing characters and sizes outside 1–1024.
        if (!*argv[1] || *end || size < 1 || size > 1024) {
            fprintf(stderr, "velmora-icon: SIZE must be 1 to 1024 or svg\n");
            return 2;
        }
        ok = WritePng(icon, (int)size, argv[2]);
    }
    if (!ok) {
        fprintf(stderr, "velmora-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
