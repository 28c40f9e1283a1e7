// File names and font names given on the command line (each at most its size - 1
// characters). Written by the option parser and the windows that load files.
#pragma once

constexpr int file_name_capacity = 1024;  // capacity of file-name buffers
extern char image_filename[1024];         // the current image (first file name on the command line)
extern char pred_filename[1024];          // the current prediction file (a ".qel" name or the second name)
extern char pixel_mask_file[1024];        // "-pixel_mask_file": image whose non-zero pixels are masked
extern char pixel_mask_dataset[1024];     // "-pixel_mask_dataset": HDF5 dataset of the mask image
extern char pixelmap_filename[256];       // "-pixelmap": HDF5 pixel-map file of a tiled detector
extern char image_font_name[128];         // "-ifont": X font of the image window's text; empty = default
extern char ring_font_name[128];          // "-rfont": X font of the ring labels; empty = none

// Writes the start values of every variable above.
void reset_file_names();
