// The pixel mask named by "-pixel_mask_file", read once after the options.
#pragma once

// Reads pixel_mask_file into pixel_mask (pixel_mask_mode 1), or prints
// "Error reading pixel mask file %s" and leaves pixel_mask_mode 0.
void read_pixel_mask();
