// The per-directory beam-centre file ".qelm_beam_center": the centre the user
// last set for images of one size in that directory.
#pragma once

#include <cstddef>

// The file's path for the current image (image_filename) into out (size
// bytes), or empty when no image is named or the path does not fit.
void beam_center_file_path(char* out, size_t size);

// May replace the centre (*x, *y, image pixels) found so far: a command-line
// centre once, else the file's centre when it was written for an nx x ny
// image; -1, -1 means no centre. Silent on every path.
void read_beam_center_file(double* x, double* y);
