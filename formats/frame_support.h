// Steps shared by the image-plate and CCD readers (MAR, R-AXIS, marccd,
// Bruker): the frame's size and data buffer under the reader contract,
// skipping bytes, byte swaps and widening of 16-bit pixels, the beam centre a
// header gives, and the messages.
#pragma once
#include <cstdint>

#include "core/image.h"
#include "core/open.h"

// Gives record the size width x height and a data buffer for it: prints
// "%s: file %s is %d x %d pixels." and fails when the size is not positive or
// beyond what an image may hold; frees orig_idata; a record that takes a
// read's first frame grows its Idata (grows_own_idata); any other record (a
// further frame of a group) prints debug_line with -debug and must have the
// first frame's width and height and a buffer that holds them,
// else "qelm: error: file1: %d x %d, file2: %d x %d". count receives the
// pixel count. 1, or -1 after a message.
int size_frame(const char* path, image_record& record, int width, int height, int64_t& count,
               const char* debug_line);

// Passes over count bytes of the stream, reading them in pieces of at most
// 4096 bytes (a decompressor pipe cannot seek). False when the file ended first.
bool skip_stream(image_stream& stream, int64_t count);

// Reverses the bytes of each of count 16-bit values, or of each of count
// 32-bit values; any count (the byte-order routines take 32-bit lengths).
void swap_u16_values(void* data, int64_t count);
void swap_u32_values(void* data, int64_t count);

// Widens count unsigned 16-bit values at the start of data to int32 in place.
void widen_u16_pixels(int32_t* data, int64_t count);

// Takes a beam centre from a header, in image pixels, for an image of width x
// height: exchanged with "-swap_beam_center", mirrored by "-flip_beam" (bit 0:
// y becomes height - y; bit 1: x becomes width - x), stored in beam_x_px and
// beam_y_px, and beam_center_known set. The caller checks fix_beam_center.
void take_header_beam_center(double x, double y, int width, int height);

// Clears the header area of record: readers whose files are not in the MAR
// layout leave 0 (absent) in every field they do not fill.
void clear_header_area(image_record& record);

