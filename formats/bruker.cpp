#include "formats/bruker.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/checked_size.h"
#include "core/detect.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_impl.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/text.h"
#include "formats/frame_support.h"

namespace {

constexpr int block_bytes = 512;
constexpr int max_blocks = 15;  // the largest header read
constexpr int line_bytes = 80;
constexpr int value_at = 8;     // a line's value follows its 8-character keyword

// Lines whose place in the standard layout the data stage relies on.
constexpr int counts_line = 20;    // NOVERFL: overflow (86) or underflow/1-byte/2-byte counts (100)
constexpr int bytes_line = 39;     // NPIXELB: bytes per pixel (and per underflow value, 100)
constexpr int rows_line = 40;      // NROWS
constexpr int columns_line = 41;   // NCOLS
constexpr int linear_line = 58;    // LINEAR: slope and offset
constexpr int baseline_line = 79;  // format 100 from version 9: third number is the baseline

struct bruker_header {
    char bytes[max_blocks * block_bytes + 1] = {};  // as read, zero after the last block
    int blocks = 0;                                  // HDRBLKS
    int lines() const { return blocks * block_bytes / line_bytes; }
    // Line i (up to its first NUL, at most 80 characters) into out; empty past the header.
    void line(int i, char (&out)[line_bytes + 1]) const
    {
        out[0] = 0;
        if (i < 0 || i >= lines()) return;
        std::memcpy(out, bytes + i * line_bytes, line_bytes);
        out[line_bytes] = 0;
    }
};

// What the keyword lines say, wherever they stand.
struct bruker_keys {
    int rows = 0;              // NROWS
    int columns = 0;           // NCOLS
    double two_theta = 0;      // ANGLES, first value, degrees
    double center[4] = {};     // CENTER
    bool has_center = false;
    double pixels_per_5 = 0;   // DETTYPE: first real; pixel size 5.0 / it mm
};

// The numbers of the fixed lines.
struct bruker_layout {
    int format = 0;             // 86, 100, or another number (no tables)
    int version = 0;            // VERSION
    int bytes_per_pixel = 0;    // line 39, first number
    int underflow_bytes = 0;    // line 39, second number (format 100)
    int rows = 0;               // line 40
    int columns = 0;            // line 41
    int counts[3] = {};         // line 20
    float slope = 1, offset = 0;  // line 58
    int baseline = 0;           // line 79, format 100 from version 9
};

// One table after the pixels, malloc'd so that a failure is survived.
struct value_table {
    unsigned char* bytes = nullptr;
    int64_t count = 0;      // entries held
    int width = 0;          // bytes per entry
    bool is_signed = false; // entries of 1 and 2 bytes are signed (underflows)
    ~value_table() { std::free(bytes); }
    int32_t at(int64_t i) const
    {
        const unsigned char* p = bytes + i * width;
        if (width == 1) return is_signed ? int32_t(int8_t(*p)) : int32_t(*p);
        if (width == 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return is_signed ? int32_t(int16_t(v)) : int32_t(v);
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

int value_number(const char* line)
{
    return std::strlen(line) > size_t(value_at) ? std::atoi(line + value_at) : 0;
}

const char* value_of(const char* line) { return std::strlen(line) > size_t(value_at) ? line + value_at : ""; }

void read_keyword(const char* line, bruker_keys& keys, image_record& record)
{
    const char* v = value_of(line);
    double a = 0, b = 0, c = 0, d = 0;
    if (starts_with(line, "NROWS  :")) keys.rows = std::atoi(v);
    else if (starts_with(line, "NCOLS  :")) keys.columns = std::atoi(v);
    else if (starts_with(line, "ANGLES :") && std::sscanf(v, "%lf", &a) == 1) keys.two_theta = a;
    else if (starts_with(line, "DISTANC:") && std::sscanf(v, "%lf", &a) == 1) {
        if (!fix_distance) record.distance = float(a * 10.0);  // cm
    } else if (starts_with(line, "WAVELEN:") && std::sscanf(v, "%lf", &a) == 1) {
        if (!fix_wavelength) record.lambda = float(a);
    } else if (starts_with(line, "CENTER :") && std::sscanf(v, "%lf %lf %lf %lf", &a, &b, &c, &d) >= 2) {
        keys.center[0] = a, keys.center[1] = b, keys.center[2] = c, keys.center[3] = d;
        keys.has_center = true;
    } else if (starts_with(line, "DETTYPE:") && std::sscanf(v, "%*s %lf", &a) == 1) {
        keys.pixels_per_5 = a;
    }
}

// The layout numbers from the fixed lines of the standard header.
bruker_layout read_layout(const bruker_header& header)
{
    bruker_layout layout;
    char line[line_bytes + 1];
    header.line(0, line);
    layout.format = value_number(line);
    header.line(1, line);
    layout.version = value_number(line);
    header.line(bytes_line, line);
    std::sscanf(value_of(line), "%d %d", &layout.bytes_per_pixel, &layout.underflow_bytes);
    header.line(rows_line, line);
    layout.rows = value_number(line);
    header.line(columns_line, line);
    layout.columns = value_number(line);
    header.line(counts_line, line);
    std::sscanf(value_of(line), "%d %d %d", &layout.counts[0], &layout.counts[1], &layout.counts[2]);
    header.line(linear_line, line);
    std::sscanf(value_of(line), "%f %f", &layout.slope, &layout.offset);
    if (layout.format == 100 && layout.version > 8) {
        header.line(baseline_line, line);
        std::sscanf(value_of(line), "%*d %*d %d", &layout.baseline);
    }
    return layout;
}

int read_header(const char* path, image_stream& stream, bruker_header& header)
{
    if (read_from_start(stream, header.bytes, block_bytes) != block_bytes) {
        report_error("%s: read error1  on %s", progname, path);
        return -1;
    }
    if (!starts_with(header.bytes, "FORMAT :") || !starts_with(header.bytes + line_bytes, "VERSION:")) {
        report_error("%s: read error2 on %s", progname, path);
        return -1;
    }
    const char* at = static_cast<const char*>(memmem(header.bytes, block_bytes, "HDRBLKS", 7));
    if (!at) {
        report_error("Warning: Can't find HDRBLKS");
        return -1;
    }
    header.blocks = std::atoi(at + value_at);  // the zeros after the block end the number
    if (header.blocks < 1 || header.blocks > max_blocks) {
        report_error("%s: %s has a header of %d blocks; 1 to %d can be read.", progname, path,
                     header.blocks, max_blocks);
        return -1;
    }
    const int64_t rest = int64_t(header.blocks - 1) * block_bytes;
    if (read_stream(stream, header.bytes + block_bytes, rest) != rest) {
        report_error("%s: read error  on %s", progname, path);
        return -1;
    }
    if (debug) trace("Header size: %d bytes\n", header.blocks * block_bytes);
    return 1;
}

// The user's fixed values stand; the header's beam centre and pixel size
// follow NCOLS (512-column frames give them in their second form).
void take_geometry(const bruker_keys& keys, image_record& record, double& pixel_mm, bool& center_used)
{
    if (fix_distance) record.distance = float(detector_distance);
    const bool narrow = keys.columns == 512;
    pixel_mm = keys.pixels_per_5 > 0 ? 5.0 / keys.pixels_per_5 * (narrow ? 2 : 1) : 0;
    if (pixel_mm > 0 && !fix_pixelsize) record.p_x = float(pixel_mm);
    center_used = keys.has_center && !fix_beam_center;
    if (!center_used) return;
    beam_x_px = narrow ? keys.center[2] : keys.center[0];
    beam_y_px = narrow ? keys.center[3] : keys.center[1];
    beam_center_known = 1;
}

// The header's centre is the one at two-theta 0: a swung detector moves it
// along y by the arc length, in pixels.
void correct_beam_for_two_theta(const image_record& record, double two_theta, double pixel_mm)
{
    if (pixel_mm > 0) {
        const double d = record.distance / pixel_mm;
        if (two_theta <= 180) beam_y_px += d * 6.283185306 * two_theta / 360;
        else beam_y_px -= d * 6.283185306 * (360 - two_theta) / 360;
    }
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
}

// The fixed lines must describe the image the keyword lines sized, in a
// pixel width this reader knows.
int check_layout(const char* path, const bruker_layout& layout, const image_record& record)
{
    if (layout.rows != record.total_pixels_y || layout.columns != record.total_pixels_x) {
        report_error("%s: %s: the size lines say %d x %d, NCOLS and NROWS %d x %d.", progname, path,
                     layout.columns, layout.rows, record.total_pixels_x, record.total_pixels_y);
        return -1;
    }
    const int b = layout.bytes_per_pixel;
    if (b != 1 && b != 2 && b != 4) {
        report_error("%s: %s has %d bytes per pixel; 1, 2 or 4 can be read.", progname, path, b);
        return -1;
    }
    return 1;
}

int read_pixels(image_stream& stream, image_record& record, int64_t n, int bytes_per_pixel)
{
    const int64_t bytes = n * bytes_per_pixel;
    errno = 0;
    int64_t got = read_stream(stream, record.Idata, bytes);
    if (got == bytes) return 1;
    if (stream.file && std::ferror(stream.file)) std::printf("\a\nFRM2FRM-F-in frm read data: %d\n", errno);
    else std::printf("\nFRM2FRM-W-possible incomplete read of image data block: %d\n", -1);
    std::fflush(stdout);
    return -1;
}

// Reads count entries of width bytes (after the pad bytes that end the
// previous table); at most one entry per pixel. name is the table's word in
// the messages ("overflow", "underflow", "over1flow", "over2flow").
int read_table(image_stream& stream, int64_t count, int width, int64_t pixels, int64_t& pad,
               const char* name, value_table& table)
{
    if (count <= 0) return 1;
    int64_t bytes = 0;
    if (count > pixels || !checked_size({count, width}, max_buffer_bytes, bytes)) {
        report_error("%s: the %s table holds %lld entries for %lld pixels.", progname, name,
                     static_cast<long long>(count), static_cast<long long>(pixels));
        return -1;
    }
    if (!(table.bytes = static_cast<unsigned char*>(std::malloc(size_t(bytes))))) {
        std::printf("\a\nFRM2FRM-F-out of memory->too many %ss", name);
        std::fflush(stdout);
        return -1;
    }
    errno = 0;
    if (!skip_stream(stream, pad) || read_stream(stream, table.bytes, bytes) != bytes) {
        std::printf("\a\nFRM2FRM-F-in frm read %s table: %d\n", name, errno);
        std::fflush(stdout);
        return -1;
    }
    table.count = count;
    table.width = width;
    pad = (16 - bytes % 16) % 16;
    return 1;
}

// Format 86: 16-character records, the true value in characters 0-8 and the
// pixel index in 9-15; an index outside the image is ignored.
void apply_text_overflows(int32_t* data, int64_t n, const value_table& records)
{
    for (int64_t i = 0; i < records.count; i++) {
        const char* r = reinterpret_cast<const char*>(records.bytes) + 16 * i;
        char value[10] = {}, index[8] = {};
        std::memcpy(value, r, 9);
        std::memcpy(index, r + 9, 7);
        long long at = std::strtoll(index, nullptr, 10);
        if (at >= 0 && at < n) data[at] = truncate_to_int(double(std::strtoll(value, nullptr, 10)));
    }
}

// Format 100, pixel by pixel: 255 takes the next 1-byte overflow, then 65535
// the next 2-byte overflow; with underflows a 0 takes the next underflow and
// any other pixel gains the baseline; an underflow count of -1 adds nothing.
void apply_tables(int32_t* data, int64_t n, const bruker_layout& layout, const value_table& under,
                  const value_table& over1, const value_table& over2)
{
    int64_t u = 0, o1 = 0, o2 = 0;
    const int32_t baseline = layout.baseline;
    const int underflows = layout.counts[0];
    for (int64_t i = 0; i < n; i++) {
        int32_t p = data[i];
        if (p == 255 && o1 < over1.count) p = over1.at(o1++);
        if (p == 65535 && o2 < over2.count) p = over2.at(o2++);
        if (underflows > 0) {
            if (p == 0) {
                if (u < under.count) p = under.at(u++);
            } else {
                p = int32_t(uint32_t(p) + uint32_t(baseline));
            }
        } else if (underflows != -1) {
            p = int32_t(uint32_t(p) + uint32_t(baseline));
        }
        data[i] = p;
    }
}

int read_tables(image_stream& stream, const bruker_layout& layout, image_record& record, int64_t n)
{
    int64_t pad = 0;
    if (layout.format == 86) {
        value_table records;
        if (read_table(stream, layout.counts[0], 16, n, pad, "overflow", records) < 0) return -1;
        apply_text_overflows(record.Idata, n, records);
        return 1;
    }
    if (layout.format != 100) return 1;
    value_table under, over1, over2;
    const int uw = layout.underflow_bytes == 0 ? 1 : layout.underflow_bytes;
    under.is_signed = true;
    if (read_table(stream, layout.counts[0], uw == 1 || uw == 2 ? uw : 4, n, pad, "underflow", under) < 0 ||
        read_table(stream, layout.counts[1], 2, n, pad, "over1flow", over1) < 0 ||
        read_table(stream, layout.counts[2], 4, n, pad, "over2flow", over2) < 0)
        return -1;
    apply_tables(record.Idata, n, layout, under, over1, over2);
    return 1;
}

// LINEAR: pixel x slope + offset in single precision, rounded half up.
void apply_linear(int32_t* data, int64_t n, float slope, float offset)
{
    if (slope == 1.0f && offset == 0.0f) return;
    for (int64_t i = 0; i < n; i++) data[i] = truncate_to_int(double(float(data[i]) * slope + offset) + 0.5);
}

// "-iscale" and "-offset": trunc((pixel + offset) x scale), the sum in 32 bits.
void apply_user_scale(int32_t* data, int64_t n)
{
    if (iscale == 1.0 && ioffset == 0) return;
    for (int64_t i = 0; i < n; i++)
        data[i] = truncate_to_int(double(int32_t(uint32_t(data[i]) + uint32_t(ioffset))) * iscale);
}

void widen_pixels(int32_t* data, int64_t n, int bytes_per_pixel)
{
    if (bytes_per_pixel == 1) widen_in_place<uint8_t>(data, n, [](uint8_t v) { return int32_t(v); });
    else if (bytes_per_pixel == 2) widen_in_place<uint16_t>(data, n, [](uint16_t v) { return int32_t(v); });
}

}  // namespace

int read_bruker(const char* path, image_record& record, image_stream& stream)
{
    file_type = format_edf;
    header_text[0] = 0;
    bruker_header header;
    if (read_header(path, stream, header) < 0) return -1;

    clear_header_area(record);
    bruker_keys keys;
    char line[line_bytes + 1];
    for (int i = 0; i < header.lines(); i++) {
        header.line(i, line);
        append_header_line(line);
        read_keyword(line, keys, record);
    }
    int64_t n = 0;
    if (size_frame(path, record, keys.columns, keys.rows, n, "marimage == mar2\n") < 0) return -1;
    image_nx = keys.columns;
    image_ny = keys.rows;
    double pixel_mm = 0;
    bool center_used = false;
    take_geometry(keys, record, pixel_mm, center_used);
    if (center_used) correct_beam_for_two_theta(record, keys.two_theta, pixel_mm);

    const bruker_layout layout = read_layout(header);
    if (check_layout(path, layout, record) < 0) return -1;
    if (read_pixels(stream, record, n, layout.bytes_per_pixel) < 0) return -1;
    widen_pixels(record.Idata, n, layout.bytes_per_pixel);
    if (read_tables(stream, layout, record, n) < 0) return -1;
    apply_linear(record.Idata, n, layout.slope, layout.offset);
    apply_user_scale(record.Idata, n);
    return 1;
}
