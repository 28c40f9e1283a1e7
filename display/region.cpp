/*
 * Cuts a rectangle out of a row-major image, copying whole rows when it lies inside and testing
 * each pixel otherwise.
 */
#include "display/region.h"

#include <cstring>

void copy_region(const int32_t* source, int source_width, int source_height, int32_t* buffer,
                 int width, int height, int x, int y)
{
    if (width <= 0 || height <= 0) return;
    // Sums are widened to 64 bits so that a large x plus width cannot overflow and pass as inside.
    bool inside = x >= 0 && y >= 0 && int64_t(x) + width <= source_width &&
                  int64_t(y) + height <= source_height;
    for (int i = 0; i < height; i++) {
        int32_t* out = buffer + int64_t(i) * width;
        int64_t r = int64_t(y) + i;
        if (inside) {
            std::memcpy(out, source + r * source_width + x, sizeof(int32_t) * width);
            continue;
        }
        // With x = -2 and width 5, columns 0 and 1 become 0 and column 2 takes source column 0.
        for (int j = 0; j < width; j++) {
            int64_t c = int64_t(x) + j;
            bool in = r >= 0 && r < source_height && c >= 0 && c < source_width;
            out[j] = in ? source[r * source_width + c] : 0;
        }
    }
}
