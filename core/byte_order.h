// Byte order, rotation and flip of pixel data and header words.
// The byte-order routines transform unconditionally: whether a buffer needs
// them is the caller's decision (the file's declared order, "-swab", "-swaw",
// "-swadw"). To reverse N-byte values completely apply, in this order,
// swap_bytes_16, swap_halfwords_32 (N >= 4) and swap_words_64 (N == 8).
#pragma once
#include <cstdint>

// Each routine takes a buffer (any alignment) and its length in bytes (64-bit,
// so whole images above 2 GiB go in one call); it
// changes the whole units that fit and leaves a trailing partial unit alone.

// AB -> BA for each 16-bit unit.
void swap_bytes_16(void* buffer, int64_t byte_count);
// ABCD -> DCBA for each 32-bit unit.
void swap_bytes_32(void* buffer, int64_t byte_count);
// ABCD -> CDAB: exchanges the 16-bit halves of each 32-bit unit.
void swap_halfwords_32(void* buffer, int64_t byte_count);
// ABCDEFGH -> EFGHABCD: exchanges the 32-bit halves of each 64-bit unit.
void swap_words_64(void* buffer, int64_t byte_count);
// Exchanges the two 16-bit halves of the one 32-bit word at word.
void swap_halfwords(void* word);
// Reverses the bit order inside every byte (bit 0 <-> bit 7, ...).
void reverse_bits(void* buffer, int64_t byte_count);

// 1 on a host that stores the most significant byte first, else 0.
int32_t is_big_endian();

// Images are width values per row, height rows, pixel (x, y) at y * width + x,
// row 0 shown at the top. The rotations change only the values: for a quarter
// turn the caller exchanges the record's width and height afterwards.
// Square images turn in place; others through a temporary copy. Each returns 1,
// or -1 after saying so when that copy cannot be had (the image is unchanged).

// Quarter turn counter-clockwise on screen: the result (width height, height
// width) has at (row r, column c) the source's (row c, column width-1-r).
int rotate_image_u16(uint16_t* image, int width, int height);

// angle -90: as rotate_image_u16; 90: quarter turn clockwise, result (r, c) =
// source (height-1-c, r); any other angle: half turn.
int rotate_image_i32(int32_t* image, int width, int height, int32_t angle);

// axis 2: mirror left-right (each row reversed); any other axis: mirror
// top-bottom (row order reversed). The middle row or column of an odd size stays.
void flip_image(int32_t* image, int width, int height, int32_t axis);
