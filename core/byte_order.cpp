#include "core/byte_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/settings.h"

void swap_bytes_16(void* buffer, int32_t bytes)
{
    unsigned char* p = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i + 1 < bytes; i += 2) std::swap(p[i], p[i + 1]);
}

void swap_halfwords_32(void* buffer, int32_t bytes)
{
    unsigned char* p = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i + 3 < bytes; i += 4) {
        std::swap(p[i], p[i + 2]);
        std::swap(p[i + 1], p[i + 3]);
    }
}

void swap_words_64(void* buffer, int32_t bytes)
{
    unsigned char* p = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i + 7 < bytes; i += 8) {
        unsigned char low[4];
        std::memcpy(low, p + i, 4);
        std::memmove(p + i, p + i + 4, 4);
        std::memcpy(p + i + 4, low, 4);
    }
}

void rotate_image_i32(int32_t* image, int width, int height, int angle)
{
    size_t n = size_t(width) * size_t(height);
    if (n == 0) return;
    int32_t* turned = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t)));
    if (!turned) {
        std::fprintf(stderr, "%s: not enough memory (tried to allocate %zu bytes).\n", progname,
                     n * sizeof(int32_t));
        std::exit(-1);
    }
    // A quarter turn makes a height-wide, width-high image.
    const bool quarter = angle == 90 || angle == -90;
    const int out_width = quarter ? height : width;
    const int out_height = quarter ? width : height;
    for (int r = 0; r < out_height; r++) {
        for (int c = 0; c < out_width; c++) {
            size_t source;
            if (angle == -90) source = size_t(c) * width + (width - 1 - r);
            else if (angle == 90) source = size_t(height - 1 - c) * width + r;
            else source = n - 1 - (size_t(r) * width + c);
            turned[size_t(r) * out_width + c] = image[source];
        }
    }
    std::memcpy(image, turned, n * sizeof(int32_t));
    std::free(turned);
}

void flip_image(int32_t* image, int width, int height, int axis)
{
    if (axis == 2) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width / 2; x++)
                std::swap(image[size_t(y) * width + x], image[size_t(y) * width + width - 1 - x]);
        return;
    }
    for (int y = 0; y < height / 2; y++)
        for (int x = 0; x < width; x++)
            std::swap(image[size_t(y) * width + x], image[size_t(height - 1 - y) * width + x]);
}
