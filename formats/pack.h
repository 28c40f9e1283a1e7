// The CCP4 packed image: a lossless, prediction-based compression of 16-bit images.
#pragma once
#include <cstdint>

#include "core/open.h"

// Finds the identifier line "CCP4 packed image, X: %04d, Y: %04d" (or its V2
// form) from the stream's current position on and decodes X x Y 16-bit values.
// width and height receive X and Y (0 when no identifier was found); line
// receives the identifier line without its newline (room for 8192 bytes).
// With allocate 1 main_image's Idata is sized with alloc_idata and decoded
// into instead of pixels.
void read_packed_image(uint16_t* pixels, image_stream& stream, int* width, int* height,
                       int allocate, char* line);
