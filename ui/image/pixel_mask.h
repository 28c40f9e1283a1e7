// The pixel mask applied to every loaded image.
#pragma once
#include <cstdint>

// Sets every one of count values whose mask flag is non-zero to -1.
void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count);
