/*
 * Shared steps for loading a frame: sizing its pixel buffer, skipping stream bytes, swapping and
 * widening pixels, and setting the beam centre. Sizing comes first, since it yields the pixel
 * count and readies the buffer. 16-bit values must be swapped before they are widened. The beam
 * centre goes into program-wide settings, not the record.
 */
#include "formats/frame_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_impl.h"
#include "core/run_modes.h"

namespace {

// The byte-order routines count bytes in 32 bits: large buffers go in pieces
// of whole 32-bit units; every swap is local to its unit.
template <typename Swap>
void swap_in_pieces(void* data, int64_t bytes, Swap swap)
{
    constexpr int64_t piece = int64_t(1) << 30;
    unsigned char* p = static_cast<unsigned char*>(data);
    for (int64_t at = 0; at < bytes; at += piece)
        swap(p + at, int32_t(bytes - at < piece ? bytes - at : piece));
}

}  // namespace

int size_frame(const char* path, image_record& record, int width, int height, int64_t& count,
               const char* debug_line)
{
    if (!checked_pixels(width, height, count)) {
        report_error("%s: file %s is %d x %d pixels.", progname, path, width, height);
        return -1;
    }
    record.total_pixels_x = width;
    record.total_pixels_y = height;
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    if (grows_own_idata(record)) return alloc_record_idata(record, count);
    if (debug) trace("%s", debug_line);
    // The group buffer holds exactly the first frame's pixels.
    const image_record& first = first_frame_record();
    // Both sides are compared, not just the count: 1000 x 2000 and 2000 x 1000 hold equally many
    // pixels but differ in row length.
    if (width != first.total_pixels_x || height != first.total_pixels_y || idata_capacity_of(record) < count) {
        report_error("qelm: error: file1: %d x %d, file2: %d x %d", first.total_pixels_x,
                     first.total_pixels_y, width, height);
        return -1;
    }
    return 1;
}

bool skip_stream(image_stream& stream, int64_t count)
{
    unsigned char scratch[4096];
    while (count > 0) {
        int64_t n = count < int64_t(sizeof scratch) ? count : int64_t(sizeof scratch);
        // A short read fails the skip with the bytes so far consumed; a count of zero or less
        // succeeds without reading.
        if (read_stream(stream, scratch, n) != n) return false;
        count -= n;
    }
    return true;
}

void swap_u16_values(void* data, int64_t count) { swap_in_pieces(data, count * 2, swap_bytes_16); }

void swap_u32_values(void* data, int64_t count) { swap_in_pieces(data, count * 4, swap_bytes_32); }

// The 16-bit values sit packed at the start of data, which needs room for count 32-bit ones.
void widen_u16_pixels(int32_t* data, int64_t count)
{
    widen_in_place<uint16_t>(data, count, [](uint16_t v) { return int32_t(v); });
}

void take_header_beam_center(double x, double y, int width, int height)
{
    // Swapping precedes mirroring, so flips act on the swapped axes: (100, 200) in a 1000 x 800
    // image becomes (200, 100), then (800, 700) with both flips.
    if (swap_beam_center) {
        double t = x;
        x = y;
        y = t;
    }
    if (flip_beam & 1) y = height - y;
    if (flip_beam & 2) x = width - x;
    beam_x_px = x;
    beam_y_px = y;
    beam_center_known = 1;
}

void clear_header_area(image_record& record) { std::memset(header_area(record), 0, image_header_area_bytes); }

