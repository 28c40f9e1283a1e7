// The per-directory beam-centre file ".qelm_beam_center": the centre the user
// last set, applied to every image of the same size loaded from that directory.
// One line "x y width height": the centre in image pixels (0-based), then the
// image size. Switched off by use_beam_center_file = 0.
#pragma once
#include <cstddef>

// Writes the file of the current image's directory with (x, y) rounded to
// integers (halves to even) and nx, ny, unless the centre and the path equal
// those of the last write. The text goes into a temporary file renamed into
// place (mode 0666, the umask untouched); a symbolic link or anything else
// that is not a regular file in the file's place is left alone and nothing is
// written. Silent when no temporary file can be made in the directory; a
// write, close or rename that fails after that removes the temporary file,
// keeps the old file and says "error: can not write %s: %s".
void write_beam_center_file(double x, double y);

// May replace the centre *x, *y (image pixels): a command-line centre wins once;
// else the file's centre when it was written for an nx x ny image and lies in
// it (0 <= x < nx, 0 <= y < ny; values that are not finite are not read); else
// -1, -1 (no centre) when the header gave none usable. Silent on every path.
void read_beam_center_file(double* x, double* y);

// The file's path for the current image into out (size bytes): the directory
// part of image_filename ("." for a bare name), "/", ".qelm_beam_center". Empty
// when image_filename is empty or the path does not fit.
void beam_center_file_path(char* out, size_t size);
