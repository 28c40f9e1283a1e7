// The pixel mask named by "-pixel_mask_file", read once after the options.
#pragma once
#include <cstdint>

// Reads pixel_mask_file into pixel_mask (pixel_mask_mode 1), or prints
// "Error reading pixel mask file %s" and leaves pixel_mask_mode 0.
void read_pixel_mask();

// Sets every one of count values whose mask flag is non-zero to -1.
void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count);
