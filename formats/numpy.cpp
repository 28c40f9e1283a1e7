#include "formats/numpy.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/detect.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "formats/array_convert_impl.h"
#include "formats/array_read.h"

namespace {

constexpr int64_t numpy_header_area = 8192;  // magic, lengths and dictionary, with a final zero

enum class npy_element { f8, f4, i8, i4, i2, i1, u8, u4, u2, u1 };

struct npy_type {
    const char* code;  // type code after the byte-order character, compared case-blind
    npy_element element;
    int bytes;
};

constexpr npy_type npy_types[] = {
    {"f8", npy_element::f8, 8}, {"f4", npy_element::f4, 4}, {"i8", npy_element::i8, 8},
    {"i4", npy_element::i4, 4}, {"i2", npy_element::i2, 2}, {"i1", npy_element::i1, 1},
    {"u8", npy_element::u8, 8}, {"u4", npy_element::u4, 4}, {"u2", npy_element::u2, 2},
    {"u1", npy_element::u1, 1},
};

// The file's layout as its header gives it.
struct npy_layout {
    int major = 0;  // format version
    int minor = 0;
    int64_t header_length = 0;       // length of the dictionary text, bytes
    int64_t text_start = 10;         // offset of the dictionary text
    const npy_type* type = nullptr;  // element type
    bool reverse = false;            // the elements' byte order is not the host's
    bool fortran_order = false;      // first index fastest
    std::vector<int64_t> shape;      // dimensions as written
};

// Version 1 has a 2-byte header length at bytes 8-9; versions 2 and 3 a
// 4-byte one at bytes 8-11. Both little-endian.
int64_t header_length_at(const unsigned char* bytes, int major)
{
    int64_t length = bytes[8] | bytes[9] << 8;
    if (major >= 2) length |= int64_t(bytes[10]) << 16 | int64_t(bytes[11]) << 24;
    return length;
}

// Gathers magic, lengths and dictionary into header (zero-terminated, the
// rest of the area zero). -1 after a message.
int read_numpy_header(const char* path, byte_source& source, std::vector<char>& header,
                      npy_layout& layout)
{
    header.assign(size_t(numpy_header_area), '\0');
    unsigned char* bytes = reinterpret_cast<unsigned char*>(header.data());
    if (source_read(source, bytes, 10) != 10) {
        report_warning("%s: read error  on %s\n", progname, path);
        return -1;
    }
    layout.major = bytes[6];
    layout.minor = bytes[7];
    if (layout.major >= 2) {
        layout.text_start = 12;
        if (source_read(source, bytes + 10, 2) != 2) {
            report_warning("%s: read error  on %s\n", progname, path);
            return -1;
        }
    }
    layout.header_length = header_length_at(bytes, layout.major);
    int64_t data_offset = layout.text_start + layout.header_length;
    if (data_offset >= numpy_header_area) {
        report_warning("Warning: NumPy header of %d bytes is longer than %d\n", printable(data_offset),
                       int(numpy_header_area - 1));
        return -1;
    }
    int64_t rest = data_offset - layout.text_start;
    if (source_read(source, bytes + layout.text_start, rest) != rest) {
        report_warning("%s: read error  on %s\n", progname, path);
        return -1;
    }
    return 1;
}

// The text just after the ":" that follows key (quoted or not), or null.
const char* value_of(const char* text, const char* key)
{
    const char* at = std::strstr(text, key);
    if (!at) return nullptr;
    at += std::strlen(key);
    while (*at == '\'' || *at == '"' || std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (*at != ':') return nullptr;
    ++at;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    return at;
}

// "descr": a quoted byte-order character and two-character type code.
int parse_descr(const char* text, npy_layout& layout)
{
    const char* value = value_of(text, "descr");
    if (!value) {
        report_warning("Warning: Can't find descr\n");
        return -1;
    }
    std::string descr;
    if (*value == '\'' || *value == '"') {
        const char* end = std::strchr(value + 1, *value);
        descr.assign(value + 1, end ? size_t(end - value - 1) : std::strlen(value + 1));
    } else {
        descr.assign(value, std::strlen(value) < 3 ? std::strlen(value) : 3);
    }
    char order = '|';
    std::string code = descr;
    if (!descr.empty() && descr[0] != '\0' && std::strchr("<>|=", descr[0])) {
        order = descr[0];
        code = descr.substr(1);
    }
    for (const npy_type& type : npy_types)
        if (code.size() == 2 && strcasecmp(code.c_str(), type.code) == 0) layout.type = &type;
    if (!layout.type) {
        report_warning("Warning: Unknown type: %c%c\n", code.size() > 0 ? code[0] : ' ',
                       code.size() > 1 ? code[1] : ' ');
        return -1;
    }
    bool host_big = is_big_endian() != 0;
    layout.reverse = (order == '>' && !host_big) || (order == '<' && host_big);
    return 1;
}

int parse_fortran_order(const char* text, npy_layout& layout)
{
    const char* value = value_of(text, "fortran_order");
    if (!value) {
        report_warning("Warning: Can't find fortran_order\n");
        return -1;
    }
    layout.fortran_order = std::strncmp(value, "True", 4) == 0;
    return 1;
}

// "shape": a tuple of non-negative integers such as (2527, 2463), (100,) or ().
int parse_shape(const char* text, npy_layout& layout)
{
    const char* at = value_of(text, "shape");
    bool good = at && *at == '(';
    if (good) ++at;
    while (good) {
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == ')') break;
        if (!std::isdigit(static_cast<unsigned char>(*at))) {
            good = false;
            break;
        }
        char* end = nullptr;
        long long n = std::strtoll(at, &end, 10);
        layout.shape.push_back(n);
        at = end;
        if (*at == 'L') ++at;  // Python 2 long integers
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == ',') ++at;
        else if (*at != ')') good = false;
    }
    if (!good) {
        report_warning("Warning: Can't find shape\n");
        return -1;
    }
    return 1;
}

// Width is the fast dimension, height the product of the others; a shape of
// fewer than two dimensions has no height.
void image_size(const npy_layout& layout, int64_t& width, int64_t& height)
{
    const std::vector<int64_t>& shape = layout.shape;
    width = shape.empty() ? 0 : layout.fortran_order ? shape.front() : shape.back();
    height = 0;
    if (shape.size() < 2) return;
    height = 1;
    size_t fast = layout.fortran_order ? 0 : shape.size() - 1;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (i == fast) continue;
        if (!checked_size({height, shape[i]}, max_image_pixels, height)) {
            height = -1;  // beyond any image
            return;
        }
    }
}

void convert_numpy(npy_element element, const unsigned char* wide, int32_t* data, int64_t count)
{
    switch (element) {
    case npy_element::f8: convert_values_from<double>(wide, data, count); break;
    case npy_element::i8: convert_values_from<int64_t>(wide, data, count); break;
    case npy_element::u8: convert_values_from<uint64_t>(wide, data, count); break;
    case npy_element::f4: convert_values_in_place<float>(data, count); break;
    case npy_element::i4: convert_values_in_place<int32_t>(data, count); break;
    case npy_element::u4: convert_values_in_place<uint32_t>(data, count); break;
    case npy_element::i2: convert_values_in_place<int16_t>(data, count); break;
    case npy_element::u2: convert_values_in_place<uint16_t>(data, count); break;
    case npy_element::i1: convert_values_in_place<int8_t>(data, count); break;
    case npy_element::u1: convert_values_in_place<uint8_t>(data, count); break;
    }
}

// Reads the elements (8-byte ones into a buffer of their own), puts them in
// host order, applies the swap options and converts them.
int read_numpy_pixels(const char* path, byte_source& source, const npy_layout& layout,
                      int32_t* data, int64_t count)
{
    int size = layout.type->bytes;
    int64_t bytes = count * size;
    std::unique_ptr<unsigned char, decltype(&std::free)> wide(nullptr, &std::free);
    unsigned char* target = reinterpret_cast<unsigned char*>(data);
    if (size == 8) {
        wide.reset(static_cast<unsigned char*>(std::malloc(size_t(bytes))));
        if (!wide) {
            report_error("not enough memory: %lld bytes.", static_cast<long long>(bytes));
            return -1;
        }
        target = wide.get();
    }
    if (source_read(source, target, bytes) != bytes) {
        report_error("Read error on %s.", path);
        return -1;
    }
    if (layout.reverse) reverse_elements(target, bytes, size);
    apply_swap_options(target, bytes);
    convert_numpy(layout.type->element, wide.get(), data, count);
    return 1;
}

// The header text: version, length, then slices of the dictionary that put
// its entries on lines of their own for the usual NumPy spacing.
void print_numpy_header(const char* header, const npy_layout& layout)
{
    const char* text = header + layout.text_start;
    std::snprintf(header_text, sizeof header_text,
                  "NUMPY %d.%d\n%d\n%c\n%15.15s\n%24.24s\n%23.23s\n%2.3s\n", layout.major,
                  layout.minor, printable(layout.header_length), text[0], text + 1, text + 16,
                  text + 40, text + 63);
}

}  // namespace

int read_numpy(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
               int ahead_len)
{
    file_type = format_numpy;
    byte_source source{file, ahead, ahead_len};
    std::vector<char> header;
    npy_layout layout;
    if (read_numpy_header(path, source, header, layout) < 0) return -1;
    const char* text = header.data() + layout.text_start;
    if (parse_descr(text, layout) < 0 || parse_fortran_order(text, layout) < 0 ||
        parse_shape(text, layout) < 0)
        return -1;

    record.overflow_pixels = 0;
    int64_t width = 0, height = 0, count = 0;
    image_size(layout, width, height);
    if (check_image_size(path, width, height, count) < 0) return -1;
    record.total_pixels_x = int32_t(width);
    record.total_pixels_y = int32_t(height);
    if (prepare_image_buffer(record, count) < 0) return -1;
    if (read_numpy_pixels(path, source, layout, record.Idata, count) < 0) return -1;
    print_numpy_header(header.data(), layout);
    return 1;
}
