// How numbers are written into and read from the windows' text fields,
// without the toolkit. Each format routine writes a terminated text of at most
// size bytes into out.
#pragma once
#include <cstddef>

// "%d".
void format_int(char* out, size_t size, int value);
// "%1.0f" above 99999, "%1.1f" above 9999, else "%1.2f" (negative and
// not-a-number values take "%1.2f").
void format_number(char* out, size_t size, double value);
// "%1.2f".
void format_float2(char* out, size_t size, double value);
// "%1.4f".
void format_float4(char* out, size_t size, double value);
// "%1.1e".
void format_exp(char* out, size_t size, double value);
// "%.5g".
void format_general(char* out, size_t size, double value);
// Fixed-point form with at most digits significant digits: the integer part's
// digits (at most digits + 1, at least 1, and 1 for every value below 1) as
// the width, the rest of digits as decimals.
void format_fixed(char* out, size_t size, double value, int digits);

// Width of format_fixed: decimal digits of the value's integer part, counted
// up to digits + 1; 1 when the integer part is not above 0 or digits is not above 0.
int fixed_width(double value, int digits);
