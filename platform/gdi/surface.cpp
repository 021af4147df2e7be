// 32-bit pixel surfaces and their PNG form.
#include "platform/gdi/surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= 32768 && height <= 32768;
}

// Blocks of sixteen pixels over a local pointer and count: the compiler turns each
// into a few wide stores, and the loop's own cost stays small whatever its alignment.
void FillRun(uint32_t* p, size_t count, uint32_t pixel) {
    for (size_t blocks = count / 16; blocks > 0; --blocks, p += 16)
        for (int k = 0; k < 16; ++k) p[k] = pixel;
    for (size_t k = 0; k < count % 16; ++k) p[k] = pixel;
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

long Area(const RECT& r) { return Empty(r) ? 0 : (long)(r.right - r.left) * (r.bottom - r.top); }

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The part of `p` that `r` leaves plain, as one rectangle: the larger of the parts
// below and above it, else the larger of those beside it. Drawing mostly goes down
// the surface, so what lies below is usually what the next fill asks about.
RECT PlainAfter(const RECT& p, const RECT& r) {
    if (Empty(p) || r.left >= p.right || r.right <= p.left || r.top >= p.bottom || r.bottom <= p.top) return p;
    RECT below{p.left, std::max(p.top, r.bottom), p.right, p.bottom};
    RECT above{p.left, p.top, p.right, std::min(p.bottom, r.top)};
    if (Area(below) || Area(above)) return Area(below) >= Area(above) ? below : above;
    RECT left{p.left, p.top, std::min(p.right, r.left), p.bottom};
    RECT right{std::max(p.left, r.right), p.top, p.right, p.bottom};
    if (Area(left) || Area(right)) return Area(right) >= Area(left) ? right : left;
    return RECT{0, 0, 0, 0};
}

}  // namespace

bool SurfaceCreate(Surface* s, int width, int height, uint32_t fill) {
    if (!s) return false;
    *s = Surface{};
    if (!ValidSize(width, height)) return false;
    size_t count = (size_t)width * height;
    uint32_t* p = (uint32_t*)std::malloc(count * sizeof(uint32_t));
    if (!p) return false;
    FillRun(p, count, fill);
    *s = Surface{p, width, height, count, RECT{0, 0, width, height}, fill};
    return true;
}

bool SurfaceResize(Surface* s, int width, int height, uint32_t fill) {
    if (!s || !ValidSize(width, height)) return false;
    if (!s->pixels) return SurfaceCreate(s, width, height, fill);
    if (s->width == width && s->height == height) return true;
    size_t need = (size_t)width * height;
    int oldWidth = s->width, oldHeight = s->height;
    uint32_t* p = s->pixels;
    if (need > s->capacity) {
        // realloc keeps the old rows where they are; they move to their new places below.
        p = (uint32_t*)std::realloc(p, need * sizeof(uint32_t));
        if (!p) return false;
        s->pixels = p;
        s->capacity = need;
    }
    int keepRows = std::min(oldHeight, height), keepWidth = std::min(oldWidth, width);
    // Rows move towards the start when they get shorter and towards the end when they
    // get longer; going in that direction never overwrites a row not yet moved.
    if (width < oldWidth) {
        for (int y = 1; y < keepRows; ++y)
            std::memmove(p + (size_t)y * width, p + (size_t)y * oldWidth, (size_t)keepWidth * sizeof(uint32_t));
    } else if (width > oldWidth) {
        for (int y = keepRows - 1; y >= 0; --y) {
            if (y > 0)
                std::memmove(p + (size_t)y * width, p + (size_t)y * oldWidth, (size_t)keepWidth * sizeof(uint32_t));
            FillRun(p + (size_t)y * width + keepWidth, (size_t)(width - keepWidth), fill);
        }
    }
    FillRun(p + (size_t)keepRows * width, (size_t)(height - keepRows) * width, fill);
    s->width = width;
    s->height = height;
    s->plain = RECT{0, 0, 0, 0};
    return true;
}

void SurfaceDestroy(Surface* s) {
    if (!s) return;
    std::free(s->pixels);
    *s = Surface{};
}

void SurfaceFill(Surface* s, const RECT& r, uint32_t pixel) {
    if (Empty(r)) return;
    if (SurfacePlain(s, r, pixel)) return;  // already that colour
    const int stride = s->width, width = (int)(r.right - r.left), rows = (int)(r.bottom - r.top);
    uint32_t* row = s->pixels + (size_t)r.top * stride + r.left;
    if (width == stride) {
        FillRun(row, (size_t)width * rows, pixel);
    } else {
        for (int y = 0; y < rows; ++y, row += stride) FillRun(row, (size_t)width, pixel);
    }
    // Keep whichever is larger: this fill, or what it leaves of the old plain area.
    RECT rest = pixel == s->plainPixel && Inside(s->plain, r) ? RECT{0, 0, 0, 0} : PlainAfter(s->plain, r);
    if (Area(r) >= Area(rest)) {
        s->plain = r;
        s->plainPixel = pixel;
    } else {
        s->plain = rest;
    }
}

void SurfaceTouched(Surface* s, const RECT& r) { s->plain = PlainAfter(s->plain, r); }

bool SurfaceWritePng(const Surface* s, const char* path) {
    if (!s || !s->pixels || !path || !ValidSize(s->width, s->height)) return false;
    FILE* fp = std::fopen(path, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return false;
    }
    std::vector<png_byte> row((size_t)s->width * 3);
    // libpng reports errors by longjmp; nothing with a destructor lives across it but
    // `row`, which is created before the jump buffer is set.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        std::remove(path);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, s->width, s->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s->height; ++y) {
        const uint32_t* src = s->pixels + (size_t)y * s->width;
        for (int x = 0; x < s->width; ++x) {
            row[(size_t)x * 3] = (png_byte)(src[x] >> 16);
            row[(size_t)x * 3 + 1] = (png_byte)(src[x] >> 8);
            row[(size_t)x * 3 + 2] = (png_byte)src[x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
    ok = std::fclose(fp) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}
