/*
 * Instantiates one shrink template for four element types, so they share its rounding, size limits
 * and return codes.
 */
#include "display/resample.h"

#include "display/resample_impl.h"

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

// Values are picked, never averaged, so negative data pass through unchanged.
int shrink_data(const int32_t* src, int width, int height, int32_t* dst, double scale)
{
    return shrink(src, width, height, dst, scale);
}
