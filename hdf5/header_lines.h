// Reading the HDF5 header text's lines, for the reader and the Info window.
#pragma once

// 1 when the header line describes an array of two or more dimensions: the
// text after its first "=" reads as blanks, number, blanks, "x", blanks, number.
int has_image_dims(const char* line);
