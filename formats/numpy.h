// NumPy array files (".npy"): a magic string, a version, a Python dictionary
// literal giving the element type, the memory order and the shape, then the
// elements with no gaps.
#pragma once
#include <cstdio>

#include "core/image.h"

// Reads the two-dimensional array in path into record (main_image, or mar2 for
// a further frame of a group) from file, the stream format recognition opened,
// whose first ahead_len bytes it already read into ahead. Element types f8, f4,
// i8, i4, i2, i1, u8, u4, u2, u1 (type codes case-blind); the image width is
// the fast dimension (the last of the shape, the first with fortran_order),
// the height the product of the others. Applies "-iscale" and "-offset" itself.
// Sets file_type to 16 and replaces header_text with a short printout of the
// header. 1 on success, -1 after a message.
int read_numpy(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
               int ahead_len);
