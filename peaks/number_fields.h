// The numbers at the start of a text line of a prediction, spot or peak file,
// read as the C library's sscanf with "%f" and "%d" conversions would, but
// with every integer brought into the int range (core/float_to_int.h) rather
// than left to the library's undefined overflow.
#pragma once
#include <cstdint>

// Reads n_floats floats, then n_ints integers, from text (leading blanks
// skipped before each, as "%f%f%d%d%d" would); stops at the first that is not
// a number. An integer beyond the int range gives its nearest end. Returns
// how many were read; the outputs past those are left alone.
int scan_fields(const char* text, float* floats, int n_floats, int32_t* ints, int n_ints);
