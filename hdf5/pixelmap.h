// Pixel maps of tiled detectors: an HDF5 file whose /x and /y datasets give
// each raw pixel's position on the detector in metres. Images are shown
// assembled on a square grid of the pixel size; positions no raw pixel covers are -1.
#pragma once
#include <cstdint>

// Reads /x and /y of the named file into pixelmap_x, pixelmap_y, pixelmap_width
// and pixelmap_height. Returns 1, or -1 after a message when the file or a
// dataset cannot be read, /y holds fewer values than /x, or a position is not
// a number (the run then ends with status -1, returned by the option parser).
int read_pixelmap(const char* filename);

// Builds the index from assembled pixel to raw pixel for a pixel size of
// pixelsize_m metres (0: estimated from the map, and pixelsize set). rows and
// columns are the raw image's. On an empty or oversized result (over 4e8
// pixels) or no memory the sizes are 0 and *index stays null (message printed).
void build_pixelmap_index(double pixelsize_m, const float* x, const float* y, int rows, int columns,
                          int* width, int* height, int32_t** index);

// Pixel size in mm estimated from one coordinate array (metres) of columns x rows.
double estimate_pixelsize(const float* values, int columns, int rows);

// Rebuilds the index when none was built or pixelsize changed (by more than
// 1e-6 mm, or is 0), then sets nx and ny to the assembled size. Returns 1 when
// an index is there to assemble with, else -1 (message printed).
int update_pixelmap_index();

// Assembled pixel i becomes raw[index i], or -1 where the index holds -1. raw
// holds at least pixelmap_width x pixelmap_height values.
void assemble_pixelmap_image(int32_t* assembled, const int32_t* raw);
