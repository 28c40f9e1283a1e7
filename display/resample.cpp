#include "display/resample.h"

#include "display/resample_impl.h"

using resample_detail::copy_rect;
using resample_detail::shrink;

int shrink_image_t8(const uint8_t* src, int width, int height, uint8_t* dst, double scale)
{
    return shrink(src, width, height, dst, scale);
}

int shrink_image_t16(const uint16_t* src, int width, int height, uint16_t* dst, double scale)
{
    return shrink(src, width, height, dst, scale);
}

int shrink_image_t24(const uint32_t* src, int width, int height, uint32_t* dst, double scale)
{
    return shrink(src, width, height, dst, scale);
}

int shrink_data(const int32_t* src, int width, int height, int32_t* dst, double scale)
{
    return shrink(src, width, height, dst, scale);
}

void copy_region(const int32_t* src, int src_width, int src_height, int32_t* dst,
                 int region_width, int region_height, int x, int y)
{
    copy_rect<int32_t>(src, src_width, src_height, dst, region_width, region_height, x, y, 0);
}

void copy_region_t8(const uint8_t* src, int src_width, int src_height, uint8_t* dst,
                    int region_width, int region_height, int x, int y, int fill)
{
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
