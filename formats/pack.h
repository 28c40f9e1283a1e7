// The CCP4 packed image: each pixel is predicted from its decoded neighbours
// and the differences are stored in chunks of 1 to 128 values sharing one bit
// width. A packed image is an identifier line
//   "\nCCP4 packed image, X: %04d, Y: %04d\n" (V1; V2 says "image V2,")
// followed directly by the bit stream, least significant bit first.
// V1 is written and read; V2 is read from files only. Sizes of 10000 pixels
// or more are written with five or more digits and read back.
#pragma once

#include <cstdint>
#include <cstdio>

struct image_record;

// Appends a V1 packed image of width x height 16-bit pixels to the file at
// path. 1 on success; -1 after "The file %s cannot be created!" when the file
// cannot be opened, and -1 when a write failed.
int write_packed_image(const uint16_t* pixels, int width, int height, const char* path);

// Writes the same packed image to an open stream. 1 on success, -1 when a
// write failed (no message).
int write_packed_stream(const uint16_t* pixels, int width, int height, FILE* out);

// Reads an identifier line, the newline before it already taken:
// "CCP4 packed image, X: <digits>, Y: <digits>" (V1) or the same with
// "image V2," (V2). A blank in the form matches any run of white space, none
// included, as in scanf; X and Y take any number of digits, and a size beyond
// max_image_pixels is given as max_image_pixels + 1, so that checked_pixels
// refuses it. Returns the version with *width and *height set, or 0 when the
// line is no identifier.
int parse_packed_identifier(const char* line, int64_t* width, int64_t* height);

// Finds the identifier line from the stream's position on and decodes the
// image into pixels, which hold width x height 16-bit values; the identifier
// must state that size. 1 on success; -1, after a message, when there is no
// identifier, its size is refused or differs, or the stream ends before the
// last pixel.
// The stream may be read beyond the packed image.
int read_packed_data(uint16_t* pixels, int width, int height, FILE* stream);

// As read_packed_data for a file whose size only the identifier tells: sets
// *width and *height (0 when no identifier was found) and copies the
// identifier line, without its newline, into line (line_size bytes). With a
// record to grow (one that takes a read's first frame, grows_own_idata) the
// image is decoded into its Idata, sized with alloc_record_idata; with null
// into pixels, which hold capacity 16-bit values. 1 on success, -1 after a
// message.
int read_packed_image(uint16_t* pixels, int64_t capacity, FILE* stream, int* width, int* height,
                      image_record* grow, char* line, int line_size);

// Decodes a V1 bit stream held in memory (no identifier line) into width x
// height signed 32-bit pixels, never reading past length bytes. 1 when every
// pixel was decoded; -1 when the data ended first (the rest are set to 0).
int unpack_packed_buffer(const unsigned char* bytes, int64_t length, int width, int height,
                         int32_t* pixels);
