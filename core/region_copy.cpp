/*
 * Cuts a rectangle out of a row-major image into a packed buffer of region_width elements per row.
 * The public routines pick the element type and fill, then hand over to copy_rect, which copies
 * whole rows when the rectangle lies inside the source and otherwise decides element by element.
 * Source and destination must not overlap, since the fast path uses memcpy.
 */
#include "core/region_copy.h"

#include <cstring>

namespace {

template <typename T>
void copy_rect(const T* src, int src_width, int src_height, T* dst, int region_width,
               int region_height, int x, int y, T fill)
{
    if (region_width < 1 || region_height < 1) return;
    // Widened before adding: x = 2147483647 plus a width of 10 would overflow int.
    const int64_t x_end = int64_t(x) + region_width, y_end = int64_t(y) + region_height;
    // The ends are exclusive, so x = 90 with width 10 still fits a 100-wide source; an empty
    // source never passes.
    if (x >= 0 && x_end <= src_width && y >= 0 && y_end <= src_height) {
        for (int i = 0; i < region_height; i++)
            std::memcpy(dst + int64_t(i) * region_width, src + (int64_t(y) + i) * src_width + x,
                        sizeof(T) * size_t(region_width));
        return;
    }
    for (int i = 0; i < region_height; i++) {
        T* out = dst + int64_t(i) * region_width;
        const int64_t r = int64_t(y) + i;
        if (r < 0 || r >= src_height) {
            for (int c = 0; c < region_width; c++) out[c] = fill;
            continue;
        }
        const T* row = src + r * src_width;
        for (int c = 0; c < region_width; c++) {
            const int64_t sc = int64_t(x) + c;
            // With x = -2, region_width 5 and src_width 4, c = 0 and 1 take fill and c = 2 to 4
            // read row[0] to row[2].
            out[c] = sc >= 0 && sc < src_width ? row[sc] : fill;
        }
    }
}

}  // namespace

void copy_region(const int32_t* src, int src_width, int src_height, int32_t* dst,
                 int region_width, int region_height, int x, int y)
{
    copy_rect<int32_t>(src, src_width, src_height, dst, region_width, region_height, x, y, 0);
}

void copy_region_t8(const uint8_t* src, int src_width, int src_height, uint8_t* dst,
                    int region_width, int region_height, int x, int y, int fill)
{
    // The cast keeps the low 8 bits: 256 becomes 0 and -1 becomes 255.
    copy_rect<uint8_t>(src, src_width, src_height, dst, region_width, region_height, x, y,
                       static_cast<uint8_t>(fill));
}

void copy_region_t16(const uint16_t* src, int src_width, int src_height, uint16_t* dst,
                     int region_width, int region_height, int x, int y, int fill)
{
    copy_rect<uint16_t>(src, src_width, src_height, dst, region_width, region_height, x, y,
                        static_cast<uint16_t>(fill));
}

void copy_region_t24(const uint32_t* src, int src_width, int src_height, uint32_t* dst,
                     int region_width, int region_height, int x, int y, uint32_t fill)
{
    copy_rect<uint32_t>(src, src_width, src_height, dst, region_width, region_height, x, y, fill);
}
