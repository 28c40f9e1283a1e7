#include "formats/pack.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "core/checked_size.h"
#include "core/image.h"
#include "core/messages.h"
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

// Takes a run of white space, none included.
void skip_white_space(const char*& text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) text++;
}

// Matches form at text as scanf matches a literal: a blank in form takes any
// run of white space. Advances text past the match when it matches.
bool match_form(const char*& text, const char* form)
{
    const char* t = text;
    for (; *form; form++) {
        if (*form == ' ') {
            skip_white_space(t);
        } else if (*t == *form) {
            t++;
        } else {
            return false;
        }
    }
    text = t;
    return true;
}

// A size: white space, then one or more digits, any number of them; held at
// max_image_pixels + 1 once it exceeds the largest image.
bool read_size(const char*& text, int64_t& size)
{
    skip_white_space(text);
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    size = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); text++)
        size = std::min(size * 10 + (*text - '0'), max_image_pixels + 1);
    return true;
}

// Finds the identifier line; the bit stream follows it directly. Returns the
// version (1 or 2) and the stated size; 0 when the stream ended first and -1
// when the stated size is refused, after a message either way.
int find_identifier(FILE* stream, int* width, int* height, char* text, int text_size)
{
    char line[line_limit + 1];
    int n;
    while ((n = read_line(stream, line)) > 0) {
        if (line[n - 1] != '\n' || std::memchr(line, '\0', size_t(n)) != nullptr) continue;
        int64_t x = 0, y = 0, count = 0;
        int version = parse_packed_identifier(line, &x, &y);
        if (version == 0 || x == 0 || y == 0) continue;
        if (!checked_pixels(x, y, count)) {
            report_message("error: packed image of %lld x %lld pixels refused.",
                          static_cast<long long>(x), static_cast<long long>(y));
            return -1;
        }
        *width = int(x);
        *height = int(y);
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
    report_message("error: CCP4 packed image ends after %lld of %lld pixels.",
                  static_cast<long long>(done), static_cast<long long>(count));
    return -1;
}

}  // namespace

int parse_packed_identifier(const char* line, int64_t* width, int64_t* height)
{
    const char* t = line;
    if (!match_form(t, " CCP4 packed image")) return 0;
    int version = match_form(t, ", X:") ? 1 : match_form(t, " V2, X:") ? 2 : 0;
    int64_t x = 0, y = 0;
    if (version == 0 || !read_size(t, x) || !match_form(t, ", Y:") || !read_size(t, y)) return 0;
    *width = x;
    *height = y;
    return version;
}

int write_packed_stream(const uint16_t* pixels, int width, int height, FILE* out)
{
    if (std::fprintf(out, "\nCCP4 packed image, X: %04d, Y: %04d\n", width, height) < 0) return -1;
    if (width <= 0 || height <= 0) return 1;
    return pack_detail::encode<pixels16>(pixels, width, height, out) ? 1 : -1;
}

int write_packed_image(const uint16_t* pixels, int width, int height, const char* path)
{
    FILE* out = std::fopen(path, "ab");
    if (!out) return report_error("The file %s cannot be created!\n   ...giving up...\n", path);
    int result = write_packed_stream(pixels, width, height, out);
    if (std::fclose(out) != 0) result = -1;
    return result;
}

int read_packed_data(uint16_t* pixels, int width, int height, FILE* stream)
{
    int x = 0, y = 0;
    int version = find_identifier(stream, &x, &y, nullptr, 0);
    if (version <= 0) return -1;
    if (x != width || y != height) {
        report_message("error: packed image is %d x %d pixels, expected %d x %d.", x, y, width,
                      height);
        return -1;
    }
    return decode_stream(stream, version, width, height, pixels);
}

int read_packed_image(uint16_t* pixels, int64_t capacity, FILE* stream, int* width, int* height,
                      image_record* grow, char* line, int line_size)
{
    *width = *height = 0;
    int x = 0, y = 0;
    int version = find_identifier(stream, &x, &y, line, line_size);
    if (version <= 0) return -1;
    *width = x;
    *height = y;
    int64_t count = int64_t(x) * y;  // within max_image_pixels: find_identifier checked it
    if (grow) {
        if (alloc_record_idata(*grow, count) != 1) return -1;
        pixels = reinterpret_cast<uint16_t*>(grow->Idata);
    } else if (count > capacity) {
        report_message("error: packed image of %d x %d pixels does not fit its buffer.", x, y);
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
