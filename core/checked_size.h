// The one gate through which every size read from a file, a socket or the
// command line passes before it sizes an allocation or a copy.
#pragma once
#include <cstdint>
#include <initializer_list>

// Limits: an image of more pixels, or a buffer of more bytes, is refused as corrupt.
constexpr int64_t max_image_pixels = int64_t(1) << 30;  // 32768 x 32768
constexpr int64_t max_buffer_bytes = int64_t(1) << 33;  // 8 GiB

// Multiplies the factors into product. Returns false, leaving product 0, when a
// factor is negative or the product would exceed limit (checked before each
// multiplication, so nothing overflows). A zero factor gives a product of 0.
bool checked_size(std::initializer_list<int64_t> factors, int64_t limit, int64_t& product);

// Width x height of an image: true when both are positive and the pixel count
// lies within max_image_pixels.
bool checked_pixels(int64_t width, int64_t height, int64_t& count);
