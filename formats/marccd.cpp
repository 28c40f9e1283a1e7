/*
 * Loads a marccd frame: header first, then 16-bit pixels that are widened in place to int32, then
 * wavelength, distance, pixel size and beam centre. The raw header stays in the shared
 * marccd_header_buf, already in this machine's byte order, so the printing routine must run after
 * a load. One table of labelled offsets drives both the byte swap and the printed text. Values the
 * user has fixed take precedence over those of the header.
 */
#include "formats/marccd.h"

#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/series.h"
#include "formats/frame_support.h"
#include "formats/state.h"

namespace {

// File offsets of the frame-header words used (frame offset + 1024).
constexpr int byte_order_at = 1052;  // the number 1234 in the writer's order
constexpr int width_at = 1104;       // pixels
constexpr int height_at = 1108;      // pixels
constexpr int beam_x_at = 1668;      // 1/1000 pixel
constexpr int beam_y_at = 1672;      // 1/1000 pixel
constexpr int distance_at = 1720;    // micrometres
constexpr int rasterx_at = 1796;     // nanometres
constexpr int lambda_at = 1932;      // 1/100000 Angstrom

// The labelled fields in the order of the header text; scale 0 marks an
// integer printed as it is.
struct marccd_field {
    const char* label;
    int offset;    // file offset
    double scale;  // factor to the printed unit, or 0
};

// A header word that the reader uses must be listed here, or it stays in the writer's byte order
// when the header is swapped.
const marccd_field marccd_fields[] = {
    {"total_pixels_x", width_at, 0},      {"total_pixels_y", height_at, 0},
    {"bytes_per_pixel", 1112, 0},         {"bytes_per_record", 1116, 0},
    {"bits_per_pixel", 1120, 0},          {"data_type", 1124, 0},
    {"saturation", 1128, 0},              {"overflow_location", 1152, 0},
    {"over_8_bits", 1156, 0},             {"no_overflows", 1160, 0},
    {"distance", distance_at, 0.001},     {"beam_x", beam_x_at, 0.001},
    {"beam_y", beam_y_at, 0.001},         {"two_theta", 1692, 0.001},
    {"phi_start", 1708, 0.001},           {"phi_end", 1740, 0.001},
    {"axis_code", 1756, 0},               {"rasterx", rasterx_at, 0.000001},
    {"rastery", 1800, 0.000001},          {"lambda", lambda_at, 0.00001},
};

int32_t word_at(const unsigned char* header, int offset)
{
    int32_t v;
    std::memcpy(&v, header + offset, 4);
    return v;
}

bool plausible_size(int32_t v) { return v >= 1 && v <= 20000; }

// Widening, with the whole-image statistics in the same pass when the
// after-load pass can take them from here (one frame, no verbose report).
void widen_pixels(int32_t* data, int64_t count)
{
    // Verbose runs and groups of several frames get the plain widening and leave fast_stats and
    // the statistics untouched.
    if (verbose != 0 || group_size > 1) {
        widen_u16_pixels(data, count);
        return;
    }
    fast_stats = 1;
    widen_u16_histogram(data, count, &data_min, &data_max, &image_mean, image_histogram);
    image_hist_offset = 0;
    image_hist_factor = 1;
}

// Worked values: lambda 97900 gives 0.979 Angstrom, rasterx 79000 gives 0.079 mm, distance 150000
// gives 150 mm.
void take_geometry(image_record& record, const unsigned char* h)
{
    if (!fix_wavelength) record.lambda = float(word_at(h, lambda_at) * 0.00001);
    if (!fix_pixelsize) {
        pixelsize = word_at(h, rasterx_at) * 0.000001;
        record.p_x = float(pixelsize);
    }
    if (!fix_distance) record.distance = float(word_at(h, distance_at) * 0.001);
    // A distance that is still zero or negative at this point becomes 100 mm.
    if (record.distance <= 0) record.distance = 100.0f;
}

}  // namespace

void swap_marccd_header(unsigned char* header)
{
    // The byte-order word is not in the table, so it is reversed separately.
    swap_bytes_32(header + byte_order_at, 4);
    for (const marccd_field& f : marccd_fields) swap_bytes_32(header + f.offset, 4);
}

int marccd(const char* path, image_stream& stream, image_record& record, int)
{
    unsigned char* h = marccd_header_buf;
    if (read_from_start(stream, h, marccd_header_bytes) != marccd_header_bytes) {
        report_error("%s:  read  error on %s", progname, path);
        return -1;
    }
    // Anything but 1234 counts as the other byte order; a header that is not marccd at all is then
    // left to the size check below.
    const bool swapped = word_at(h, byte_order_at) != 1234;
    if (swapped) swap_marccd_header(h);
    const int width = word_at(h, width_at), height = word_at(h, height_at);
    if (!plausible_size(width) || !plausible_size(height)) {
        report_error("error: bad marccd image size: %d x %d", width, height);
        return -1;
    }
    // Must come before take_geometry, whose values it would otherwise wipe.
    clear_header_area(record);
    int64_t n = 0;
    if (size_frame(path, record, width, height, n, "marccd: marimage == mar2\n") < 0) return -1;
    // The 2-byte pixels fill the first half of the int32 buffer, which leaves room to widen them
    // in place.
    if (read_stream(stream, record.Idata, n * 2) != n * 2) {
        report_error("%s: Read  error on %s", progname, path);
        return -1;
    }
    if (swapped) swap_u16_values(record.Idata, n);
    // The user's swap comes on top of the header's, so the two together cancel out.
    if (swap_bytes) swap_u16_values(record.Idata, n);
    widen_pixels(record.Idata, n);
    take_geometry(record, h);
    // Set before pixel_to_scan_mm, which depends on the image size.
    image_nx = width;
    image_ny = height;
    if (fix_beam_center) return 1;
    take_header_beam_center(word_at(h, beam_x_at) * 0.001, word_at(h, beam_y_at) * 0.001, width, height);
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    return 1;
}

void print_marccd_header()
{
    // One call appends 20 lines of at least 34 characters, so a repeated call on the same text
    // adds nothing.
    if (std::strlen(header_text) > 100) return;
    char line[128];
    for (const marccd_field& f : marccd_fields) {
        const int32_t v = word_at(marccd_header_buf, f.offset);
        if (f.scale == 0) std::snprintf(line, sizeof line, "%26s %6d\n", f.label, v);
        else std::snprintf(line, sizeof line, "%26s %6.4g\n", f.label, v * f.scale);
        append_header_text(line);
    }
}
