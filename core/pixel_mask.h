// The pixel mask named by "-pixel_mask_file", read once after the options.
#pragma once
#include <cstdint>

extern int pixel_mask_mode;    // 0 no mask, 1 mask loaded, 2 while the mask file is read
extern int32_t* pixel_mask;    // mask values, pixel_mask_width x pixel_mask_height; non-zero masks
extern int pixel_mask_width;   // mask width in pixels
extern int pixel_mask_height;  // mask height in pixels

// Writes the start values of the mask state above (no mask).
void reset_pixel_mask();

// Reads pixel_mask_file into pixel_mask (pixel_mask_mode 1), or prints
// "Error reading pixel mask file %s" and leaves pixel_mask_mode 0.
void read_pixel_mask();

// Sets every one of count values whose mask flag is non-zero to -1.
void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count);
