#include "formats/edf.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/text.h"
#include "formats/array_convert_impl.h"
#include "formats/array_read.h"

namespace {

constexpr int64_t edf_block = 512;           // the header is padded to whole blocks
constexpr int64_t edf_header_limit = 79872;  // 156 blocks: longer headers are refused
constexpr size_t edf_text_limit = 79998;     // header_text stays within this many characters

enum class edf_element { u8, u16, i16, i32, i64, f32, f64 };

// What the header says about the data that follow it.
struct edf_layout {
    int64_t width = 0;                       // "Dim_1", pixels
    int64_t height = 0;                      // "Dim_2", pixels
    edf_element element = edf_element::u16;  // "DataType"
    int bytes = 2;                           // bytes per element
    bool big_endian = false;                 // "ByteOrder" other than LowByteFirst
    bool centre_read = false;                // a "Center_1" or "Center_2" line was taken
};

// A block closes the header when it holds a "}" whose preceding byte (which
// may lie in the block before) is not a backslash; only its first "}" counts.
bool block_closes_header(const char* header, int64_t block_start)
{
    const void* brace = std::memchr(header + block_start, '}', size_t(edf_block));
    if (!brace) return false;
    int64_t at = static_cast<const char*>(brace) - header;
    return at == 0 || header[at - 1] != '\\';
}

// Reads the header blocks into header (zero-terminated); its size in bytes,
// or -1 after a message.
int64_t read_edf_header(const char* path, byte_source& source, std::vector<char>& header)
{
    header.assign(size_t(edf_header_limit + 1), '\0');
    if (source_read(source, header.data(), edf_block) != edf_block) {
        report_warning("%s: read error  on %s\n", progname, path);
        return -1;
    }
    int64_t size = edf_block;
    while (!block_closes_header(header.data(), size - edf_block)) {
        if (size >= edf_header_limit ||
            source_read(source, header.data() + size, edf_block) != edf_block) {
            report_warning("%s: error reading header of %s\n", progname, path);
            return -1;
        }
        size += edf_block;
    }
    if (debug) trace("Header size: %d bytes\n", int(size));
    return size;
}

struct edf_type_name {
    const char* prefix;
    edf_element element;
    int bytes;
};

// "DataType" values, tried in this order as case-blind prefixes.
constexpr edf_type_name edf_type_names[] = {
    {"Unsigned16", edf_element::u16, 2},      {"UnsignedShort", edf_element::u16, 2},
    {"Signed16", edf_element::i16, 2},        {"SignedShort", edf_element::i16, 2},
    {"Signed32", edf_element::i32, 4},        {"SignedInteger", edf_element::i32, 4},
    {"UnsignedInteger", edf_element::i32, 4}, {"Unsigned32", edf_element::i32, 4},
    {"Signed64", edf_element::i64, 8},        {"Unsigned8", edf_element::u8, 1},
    {"UnsignedByte", edf_element::u8, 1},     {"Float", edf_element::f32, 4},
    {"FloatValue", edf_element::f32, 4},      {"Double", edf_element::f64, 8},
    {"DoubleValue", edf_element::f64, 8},
};

void set_data_type(const std::string& line, const std::string& value, edf_layout& layout)
{
    for (const edf_type_name& name : edf_type_names) {
        if (!starts_with_any_case(value.c_str(), name.prefix)) continue;
        if (name.element == edf_element::i64 && verbose) trace("Reading Signed64\n");
        layout.element = name.element;
        layout.bytes = name.bytes;
        return;
    }
    report_warning("\nWarning: %s\n", line.c_str());
    report_warning(
                   "Qelm/EDF recognizes these types:\n  UnsignedShort\n  SignedInteger\n  SignedShort\n"
                   "Float\nDouble\n\n");
    report_warning("Using UnsignedShort.\n\n");
    // The element size goes with the element: 2 bytes, whatever an earlier line said.
    layout.element = edf_element::u16;
    layout.bytes = 2;
}

void set_beam_coordinate(bool first_dimension, double value, edf_layout& layout)
{
    if (fix_beam_center) return;
    (first_dimension != (swap_beam_center != 0) ? beam_x_px : beam_y_px) = value;
    beam_center_known = 1;
    layout.centre_read = true;
}

bool is_key(const std::string& key, const char* name)
{
    return strcasecmp(key.c_str(), name) == 0;
}

// Geometry keys, in the file's units (metres for the SI names), unless fixed.
void apply_geometry(const std::string& key, double real, image_record& record)
{
    if (is_key(key, "DISTANCE") && !fix_distance) record.distance = float(real);
    if (is_key(key, "SampleDistance") && !fix_distance) record.distance = float(real * 1000.0);
    if ((is_key(key, "TWOTHETA") || is_key(key, "TWO_THETA")) && !fix_twotheta) detector_twotheta = real;
    if (is_key(key, "WaveLength") && !fix_wavelength) record.lambda = float(real * 1e10);
    if (is_key(key, "Psize_1") && !fix_pixelsize) record.p_x = float(real * 1000.0);
}

// Applies one "Key = value ;" line to the layout, the record and the settings.
void apply_edf_line(const std::string& line, edf_layout& layout, image_record& record)
{
    size_t equals = line.find('=');
    std::string key;
    for (char c : line.substr(0, equals))
        if (!std::isspace(static_cast<unsigned char>(c))) key += c;
    std::string value;
    if (equals != std::string::npos) {
        value = line.substr(equals + 1, line.find(';', equals) - equals - 1);
        value.erase(0, value.find_first_not_of(" \t\n\v\f\r"));
    }
    double real = std::strtod(value.c_str(), nullptr);
    if (is_key(key, "Dim_1")) layout.width = std::strtoll(value.c_str(), nullptr, 10);
    if (is_key(key, "Dim_2")) layout.height = std::strtoll(value.c_str(), nullptr, 10);
    if (is_key(key, "ByteOrder")) layout.big_endian = !starts_with_any_case(value.c_str(), "LowByteFirst");
    if (is_key(key, "DataType")) set_data_type(line, value, layout);
    if (is_key(key, "Center_1")) set_beam_coordinate(true, real, layout);
    if (is_key(key, "Center_2")) set_beam_coordinate(false, real, layout);
    apply_geometry(key, real, record);
}

// Every line after the opening one, up to a line that begins with "}":
// copied into header_text while it fits, then applied.
void parse_edf_header(const char* header, edf_layout& layout, image_record& record)
{
    size_t text_length = std::strlen(header_text);
    const char* line = std::strchr(header, '\n');
    while (line && *++line && *line != '}') {
        const char* end = std::strchr(line, '\n');
        std::string text(line, end ? size_t(end - line) : std::strlen(line));
        if (text_length + text.size() <= edf_text_limit) {
            std::memcpy(header_text + text_length, text.c_str(), text.size());
            text_length += text.size();
            header_text[text_length++] = '\n';
            header_text[text_length] = '\0';
        }
        apply_edf_line(text, layout, record);
        line = end;
    }
}

// Cuts the text after the last non-blank character found scanning back from
// its third-last character to its second, keeping one character after it.
void trim_header_end(char* text)
{
    int64_t length = int64_t(std::strlen(text));
    for (int64_t i = length - 3; i >= 1; --i) {
        if (!std::isspace(static_cast<unsigned char>(text[i]))) {
            text[i + 2] = '\0';
            return;
        }
    }
}

// The header's centre, mirrored as "-flip_beam" asks; -1, -1 when it held none.
void place_beam_centre(bool centre_read, int64_t width, int64_t height)
{
    if (fix_beam_center) return;
    if (!centre_read) {
        beam_x_px = beam_y_px = -1.0;
        return;
    }
    if (flip_beam & 1) beam_y_px = double(height) - beam_y_px;
    if (flip_beam & 2) beam_x_px = double(width) - beam_x_px;
}

// Unscaled floats whose largest magnitude m lies below 100 or above 1000000
// are stretched so that m becomes 65000; an all-zero image stays zero.
bool stretch_wanted(double m)
{
    return m > 0.0 && (m < 100.0 || m > 1000000.0);
}

template <typename T>
int32_t stretched(T v, double m)
{
    return truncate_to_int(double(v) * 65000.0 / m);
}

void convert_floats(int32_t* data, int64_t count)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    double m = scale_or_offset() ? 0.0 : largest_magnitude<float>(bytes, count);
    if (!stretch_wanted(m)) {
        convert_values_in_place<float>(data, count);
        return;
    }
    report_error("Float Max: %.2g, Scale to 65000", m);
    convert_in_place<float>(data, count, [m](float v) { return stretched(v, m); });
}

void convert_doubles(const unsigned char* doubles, int32_t* data, int64_t count)
{
    double m = scale_or_offset() ? 0.0 : largest_magnitude<double>(doubles, count);
    if (!stretch_wanted(m)) {
        convert_values_from<double>(doubles, data, count);
        return;
    }
    report_warning("OJ1 fmax: %f\n", m);
    report_error("Double Max: %.2g, Scale to 65000", m);
    convert_from<double>(doubles, data, count, [m](double v) { return stretched(v, m); });
}

void convert_edf(edf_element element, const unsigned char* doubles, int32_t* data, int64_t count)
{
    switch (element) {
    case edf_element::u8: convert_values_in_place<uint8_t>(data, count); break;
    case edf_element::u16: convert_values_in_place<uint16_t>(data, count); break;
    case edf_element::i16: convert_values_in_place<int16_t>(data, count); break;
    case edf_element::i32: convert_values_in_place<int32_t>(data, count); break;
    case edf_element::f32: convert_floats(data, count); break;
    case edf_element::f64: convert_doubles(doubles, data, count); break;
    case edf_element::i64: break;  // refused before the data are read
    }
}

// Reads, orders and converts the pixels into the record's buffer.
int read_edf_pixels(byte_source& source, const edf_layout& layout, int32_t* data, int64_t count)
{
    int64_t bytes = count * layout.bytes;
    std::unique_ptr<unsigned char, decltype(&std::free)> doubles(nullptr, &std::free);
    unsigned char* target = reinterpret_cast<unsigned char*>(data);
    if (layout.element == edf_element::f64) {
        doubles.reset(static_cast<unsigned char*>(std::malloc(size_t(bytes))));
        if (!doubles) {
            report_warning("Memory allocation error.\n");
            return -1;
        }
        target = doubles.get();
    }
    if (source_read(source, target, bytes) != bytes) return -1;
    if (needs_reversal(layout.big_endian)) {
        report_warning("Swapping Bytes...\n");
        reverse_elements(target, bytes, layout.bytes);
    }
    apply_swap_options(target, bytes);
    header_overload = ovf_value;
    convert_edf(layout.element, doubles.get(), data, count);
    return 1;
}

// Start values: size unknown, geometry absent unless fixed by the user.
void start_edf_record(image_record& record)
{
    record.total_pixels_x = record.total_pixels_y = 0;
    record.distance = fix_distance ? float(detector_distance) : 0.0f;
    record.lambda = fix_wavelength ? float(xray_wavelength) : 0.0f;
    record.p_x = fix_pixelsize ? float(pixelsize) : 0.0f;
    record.phi_start = 0.0f;
    header_overload = 0;
}

}  // namespace

int read_edf(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
             int ahead_len)
{
    file_type = format_edf;
    byte_source source{file, ahead, ahead_len};
    std::vector<char> header;
    if (read_edf_header(path, source, header) < 0) return -1;

    start_edf_record(record);
    edf_layout layout;
    parse_edf_header(header.data(), layout, record);
    trim_header_end(header_text);
    place_beam_centre(layout.centre_read, layout.width, layout.height);

    if (layout.element == edf_element::i64) {
        report_warning("Can't read %d byte data with QELM_TYPE of %d bytes.\n", layout.bytes, 4);
        return -1;
    }
    record.overflow_pixels = 0;
    record.phi_end = record.phi_start;
    int64_t count = 0;
    if (check_image_size(path, layout.width, layout.height, count) < 0) return -1;
    record.total_pixels_x = int32_t(layout.width);
    record.total_pixels_y = int32_t(layout.height);
    if (prepare_image_buffer(record, count) < 0) return -1;
    return read_edf_pixels(source, layout, record.Idata, count);
}
