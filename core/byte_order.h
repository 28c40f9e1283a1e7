// In-place byte-order, rotation and flip routines on caller-owned buffers.
// Byte counts hold whole units; a trailing partial unit is left untouched.
#pragma once
#include <cstdint>

// AB -> BA for each 16-bit unit of the first bytes bytes.
void swap_bytes_16(void* buffer, int32_t bytes);
// ABCD -> CDAB for each 32-bit unit.
void swap_halfwords_32(void* buffer, int32_t bytes);
// ABCDEFGH -> EFGHABCD for each 64-bit unit.
void swap_words_64(void* buffer, int32_t bytes);

// Turns a width x height image (row after row) by angle degrees: -90 a quarter
// turn counter-clockwise, 90 clockwise, anything else a half turn. The caller
// exchanges width and height afterwards for a quarter turn.
void rotate_image_i32(int32_t* image, int width, int height, int angle);

// Mirrors a width x height image: axis 2 left-right, any other axis top-bottom.
void flip_image(int32_t* image, int width, int height, int axis);
