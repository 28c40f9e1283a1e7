#include "formats/pack.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/checked_size.h"
#include "core/image.h"
#include "display/messages.h"
#include "formats/pack_impl.h"

namespace {

using pack_detail::decode;
using pack_detail::pixels16;
using pack_detail::pixels32;

// Bytes of a stream, read in blocks.
struct stream_bytes {
    FILE* file;
    unsigned char block[65536];
    size_t have = 0, at = 0;
    int next()
    {
        if (at == have) {
            have = std::fread(block, 1, sizeof block, file);
            at = 0;
            if (have == 0) return -1;
        }
        return block[at++];
    }
};

// Bytes of a buffer; never reads past its length.
struct memory_bytes {
    const unsigned char* data;
    int64_t length;
    int64_t at = 0;
    int next() { return at < length ? data[at++] : -1; }
};

constexpr int line_limit = 8191;  // a longer piece without a newline counts as a line

// Reads one line, its newline included, into line (line_limit + 1 bytes).
// Returns its length, 0 at the end of the stream. NUL bytes are kept as read.
int read_line(FILE* stream, char* line)
{
    int n = 0;
    while (n < line_limit) {
        int c = getc(stream);
        if (c == EOF) break;
        line[n++] = char(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n;
}

// Finds the identifier line; the bit stream follows it directly. Returns the
// version (1 or 2) and the stated size, or 0 when the stream ended first.
int find_identifier(FILE* stream, int* width, int* height, char* text, int text_size)
{
    char line[line_limit + 1];
    int n;
    while ((n = read_line(stream, line)) > 0) {
        if (line[n - 1] != '\n' || std::memchr(line, '\0', size_t(n)) != nullptr) continue;
        int x = 0, y = 0, version = 0;
        if (std::sscanf(line, " CCP4 packed image, X: %4d, Y: %4d", &x, &y) == 2)
            version = 1;
        else if (std::sscanf(line, " CCP4 packed image V2, X: %4d, Y: %4d", &x, &y) == 2)
            version = 2;
        if (version == 0 || x == 0 || y == 0) continue;
        *width = x;
        *height = y;
        if (text && text_size > 0) {
            int keep = n - 1 < text_size - 1 ? n - 1 : text_size - 1;
            std::memcpy(text, line, size_t(keep));
            text[keep] = '\0';
        }
        return version;
    }
    print_message("error: Could not find PACKIDENTIFIER.");
    return 0;
}

int decode_stream(FILE* stream, int version, int width, int height, uint16_t* pixels)
{
    auto source = std::make_unique<stream_bytes>();
    source->file = stream;
    int64_t count = int64_t(width) * height;
    int64_t done = decode<pixels16>(*source, version, width, count, pixels);
    if (done == count) return 1;
    std::snprintf(message_buffer, sizeof message_buffer,
                  "error: CCP4 packed image ends after %lld of %lld pixels.",
                  static_cast<long long>(done), static_cast<long long>(count));
    print_message(message_buffer);
    return -1;
}

}  // namespace

int write_packed_stream(const uint16_t* pixels, int width, int height, FILE* out)
{
    if (std::fprintf(out, "\nCCP4 packed image, X: %04d, Y: %04d\n", width, height) < 0) return -1;
    if (width <= 0 || height <= 0) return 1;
    return pack_detail::encode<pixels16>(pixels, width, height, out) ? 1 : -1;
}

void write_packed_image(const uint16_t* pixels, int width, int height, const char* path)
{
    FILE* out = std::fopen(path, "ab");
    if (!out) {
        std::fprintf(stderr, "The file %s cannot be created!\n   ...giving up...\n", path);
        std::fflush(stderr);
        std::exit(1);
    }
    write_packed_stream(pixels, width, height, out);
    std::fclose(out);
}

int read_packed_data(uint16_t* pixels, int width, int height, FILE* stream)
{
    int x = 0, y = 0;
    int version = find_identifier(stream, &x, &y, nullptr, 0);
    if (version == 0) return -1;
    if (x != width || y != height) {
        std::snprintf(message_buffer, sizeof message_buffer,
                      "error: packed image is %d x %d pixels, expected %d x %d.", x, y, width,
                      height);
        print_message(message_buffer);
        return -1;
    }
    return decode_stream(stream, version, width, height, pixels);
}

int read_packed_image(uint16_t* pixels, int64_t capacity, FILE* stream, int* width, int* height,
                      int allocate, char* line, int line_size)
{
    *width = *height = 0;
    int x = 0, y = 0;
    int version = find_identifier(stream, &x, &y, line, line_size);
    if (version == 0) return -1;
    *width = x;
    *height = y;
    int64_t count = 0;
    if (!checked_pixels(x, y, count)) {
        std::snprintf(message_buffer, sizeof message_buffer,
                      "error: packed image of %d x %d pixels refused.", x, y);
        print_message(message_buffer);
        return -1;
    }
    if (allocate == 1) {
        if (alloc_idata(count) != 1) return -1;
        pixels = reinterpret_cast<uint16_t*>(main_image.Idata);
    } else if (count > capacity) {
        std::snprintf(message_buffer, sizeof message_buffer,
                      "error: packed image of %d x %d pixels does not fit its buffer.", x, y);
        print_message(message_buffer);
        return -1;
    }
    return decode_stream(stream, version, x, y, pixels);
}

int unpack_packed_buffer(const unsigned char* bytes, int64_t length, int width, int height,
                         int32_t* pixels)
{
    if (width <= 0 || height <= 0) return -1;
    memory_bytes source{bytes, length < 0 ? 0 : length};
    int64_t count = int64_t(width) * height;
    int64_t done = decode<pixels32>(source, 1, width, count, pixels);
    if (done == count) return 1;
    std::memset(pixels + done, 0, size_t(count - done) * sizeof *pixels);
    return -1;
}
