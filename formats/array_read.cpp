/*
 * Readers take bytes through a cursor that drains the read-ahead before touching the stream;
 * reading and skipping both advance the same position, so the two can be mixed freely. Loaded
 * values are then put into host byte order in place, in bounded pieces. Before that, the size
 * check yields the pixel count that the buffer step takes, and the record's width and height must
 * be set between those two calls.
 */
#include "formats/array_read.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/float_to_int.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"

int64_t source_read(byte_source& source, void* dst, int64_t count)
{
    if (count <= 0) return 0;
    unsigned char* out = static_cast<unsigned char*>(dst);
    int64_t given = 0;
    if (source.position < source.ahead_len) {
        given = std::min(count, source.ahead_len - source.position);
        std::memcpy(out, source.ahead + source.position, size_t(given));
    }
    // Reached only once the read-ahead is used up, so the stream continues exactly where those
    // bytes end.
    if (given < count && source.file)
        given += int64_t(std::fread(out + given, 1, size_t(count - given), source.file));
    source.position += given;
    return given;
}

bool source_skip(byte_source& source, int64_t count)
{
    if (count <= 0) return true;
    // Once position is past the read-ahead the difference is negative and clamps to 0. With
    // ahead_len 512, position 500 and count 100, 12 bytes come from the read-ahead and 88 are left
    // for the seek.
    int64_t in_ahead = std::clamp<int64_t>(source.ahead_len - source.position, 0, count);
    source.position += in_ahead;
    count -= in_ahead;
    if (count == 0) return true;
    if (source.file && fseeko(source.file, off_t(count), SEEK_CUR) == 0) {
        source.position += count;
        return true;
    }
    // A stream that cannot seek is read into scratch and discarded; source_read advances position
    // here, so this loop must not.
    unsigned char scratch[65536];
    while (count > 0) {
        int64_t step = std::min<int64_t>(count, sizeof scratch);
        if (source_read(source, scratch, step) != step) return false;
        count -= step;
    }
    return true;
}

namespace {

// The byte-order routines take 32-bit lengths: larger buffers go through in
// pieces of whole 64-bit units.
constexpr int64_t swap_piece = int64_t(1) << 30;

// A piece of 2^30 bytes fits int32_t and is a multiple of 8, so no element straddles two calls;
// 2.5 GiB goes through as 1, 1 and 0.5 GiB.
template <typename F>
void in_pieces(void* data, int64_t byte_count, F swap)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    for (int64_t done = 0; done < byte_count; done += swap_piece)
        swap(bytes + done, int32_t(std::min(swap_piece, byte_count - done)));
}

}  // namespace

void reverse_elements(void* data, int64_t byte_count, int element_bytes)
{
    if (element_bytes == 2) in_pieces(data, byte_count, swap_bytes_16);
    if (element_bytes == 4) in_pieces(data, byte_count, swap_bytes_32);
    // Three passes reverse eight bytes: 01234567 becomes 10325476, then 32107654, then 76543210.
    if (element_bytes == 8) {
        in_pieces(data, byte_count, swap_bytes_16);
        in_pieces(data, byte_count, swap_halfwords_32);
        in_pieces(data, byte_count, swap_words_64);
    }
}

void apply_swap_options(void* data, int64_t byte_count)
{
    if (swap_bytes) in_pieces(data, byte_count, swap_bytes_16);
    if (swap_words) in_pieces(data, byte_count, swap_halfwords_32);
    if (swap_dwords) in_pieces(data, byte_count, swap_words_64);
}

bool needs_reversal(bool big_endian)
{
    return big_endian != (is_big_endian() != 0);
}

int printable(int64_t value)
{
    return saturate_to_int(value);
}

int check_image_size(const char* path, int64_t width, int64_t height, int64_t& count)
{
    if (checked_pixels(width, height, count)) return 1;
    report_warning("%s: file %s is %d x %d pixels.\n", progname, path, printable(width), printable(height));
    return -1;
}

int prepare_image_buffer(image_record& record, int64_t count)
{
    std::free(record.orig_idata);
    // Cleared at once, since the error returns below would otherwise leave a dangling pointer to
    // be freed again.
    record.orig_idata = nullptr;
    if (grows_own_idata(record)) return alloc_record_idata(record, count) == 1 ? 1 : -1;
    if (debug) trace("marimage == mar2\n");
    const image_record& first = first_frame_record();
    if (record.total_pixels_x != first.total_pixels_x || record.total_pixels_y != first.total_pixels_y) {
        report_warning("qelm: error: file1: %d x %d, file2: %d x %d\n", first.total_pixels_x,
                       first.total_pixels_y, record.total_pixels_x, record.total_pixels_y);
        return -1;
    }
    // mar2 holds the group's further frames; its buffer must already be there.
    if (!record.Idata || idata_capacity_of(record) < count) {
        report_warning("qelm: error: no buffer for a further frame of %d x %d pixels\n",
                       record.total_pixels_x, record.total_pixels_y);
        return -1;
    }
    return 1;
}

void append_format(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring call consumes args, so the writing call needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        size_t start = text.size();
        // The extra byte takes vsnprintf's terminator and is trimmed afterwards: adding "123" to
        // "ab" resizes to 6, then 5.
        text.resize(start + size_t(length) + 1);
        std::vsnprintf(&text[start], size_t(length) + 1, format, again);
        text.resize(start + size_t(length));
    }
    va_end(again);
}
