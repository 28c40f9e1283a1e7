/*
 * Loads an R-AXIS image: a 1024-byte binary header in front of fixed-length records, with one
 * pixel row at the start of each later record. The reader fills the shared raxis_header_buf, works
 * out the byte order from the width, then lets 16-bit pixels go through swapping, widening and
 * expansion inside the record's Idata. Geometry from the header is taken over last, except where a
 * fix_ flag holds a value. The header printout formats the same shared buffer, so it needs a
 * successful read before it and shows the numbers in the order that read left them.
 */
#include "formats/raxis.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/detect.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "formats/frame_support.h"
#include "formats/state.h"

namespace {

// Doubles as the byte order test. A value from 1 to 20000 fits in the low two bytes, so its
// byte-swapped form is negative or at least 65536, and the two orders cannot both pass.
bool plausible_size(int32_t v) { return v >= 1 && v <= 20000; }

// Pixels above 32767 hold (value - 32768) in units of 8 (R-AXIS2) or 32 (R-AXIS4).
void expand_compressed(int32_t* data, int64_t count, int32_t unit)
{
    // Needs values already widened to 32 bits. For example, 40000 gives 7232 * 8 = 57856, or 7232
    // * 32 = 231424.
    for (int64_t i = 0; i < count; i++)
        if (data[i] > 32767) data[i] = (data[i] - 32768) * unit;
}

// Reads the rows, each at the start of its record, into the image from the
// bottom row up, as 16-bit values packed at the start of data.
int read_rows(const char* path, image_stream& stream, int32_t* data, int width, int height,
              int64_t row_gap)
{
    // The rows fill only the first half of the 32-bit image; the caller widens them in place
    // afterwards.
    uint16_t* pixels = reinterpret_cast<uint16_t*>(data);
    for (int r = 0; r < height; r++) {
        uint16_t* row = pixels + int64_t(height - 1 - r) * width;
        bool ok = read_stream(stream, row, int64_t(width) * 2) == int64_t(width) * 2;
        // No gap is skipped after the last row, so a file may end right after its final pixel.
        if (ok && r + 1 < height && row_gap > 0) ok = skip_stream(stream, row_gap);
        if (!ok) {
            report_error("%s: Read  error on %s", progname, path);
            return -1;
        }
    }
    return 1;
}

// The bytes after each row's pixels up to the end of its record: the record
// holds record_bytes / 2 values.
bool row_gap_of(int32_t record_bytes, int width, int64_t& gap)
{
    // With 8192-byte records and 3000 pixels, 4096 - 3000 = 1096 values are spare, a gap of 2192
    // bytes.
    int64_t spare = int64_t(record_bytes / 2) - width;
    if (spare <= 0) {
        gap = 0;
        return true;
    }
    return checked_size({spare, 2}, max_buffer_bytes, gap);
}

void take_geometry(image_record& record, const raxis_header& h)
{
    if (!fix_wavelength) record.lambda = h.wave;
    if (!fix_pixelsize) {
        record.p_x = h.pix_size[0];
        pixelsize = h.pix_size[0];
    }
    if (!fix_distance) record.distance = h.camera;
}

void add_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void add_line(const char* format, ...)
{
    char line[512];  // room for six reals of any size
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    append_header_text(line);
}

}  // namespace

// Swaps the numeric words only; text fields keep their byte order. Lengths are in bytes, and the
// two offsetof spans rely on every field inside them being a 4-byte word. A second call would undo
// the first, so it runs at most once per header read.
void swap_raxis_header()
{
    raxis_header& h = raxis_header_buf;
    swap_bytes_32(h.cell, 6 * 4);
    swap_bytes_32(&h.mosaic, 4);
    swap_bytes_32(&h.wave, 4);
    swap_bytes_32(&h.mono_2, 4);
    swap_bytes_32(&h.camera, 4);
    swap_bytes_32(h.kvma, 2 * 4);
    // phi through mu: 11 consecutive words
    swap_bytes_32(h.phi, int32_t(offsetof(raxis_header, reserved3) - offsetof(raxis_header, phi)));
    // pix_num through fading: 11 consecutive words
    swap_bytes_32(h.pix_num, int32_t(offsetof(raxis_header, cpu) - offsetof(raxis_header, pix_num)));
    swap_bytes_32(h.drxz, 3 * 4);
}

int raxis(const char* path, image_stream& stream, image_record& record, int)
{
    raxis_header& h = raxis_header_buf;
    if (read_from_start(stream, &h, raxis_header_bytes) != raxis_header_bytes) {
        report_error("%s:  read  error on %s", progname, path);
        return -1;
    }
    bool swapped = false;
    // A width of 3000 (0x00000BB8) in the other byte order reads as 0xB80B0000, which is negative,
    // so the header is swapped.
    if (!plausible_size(h.pix_num[0])) {
        swap_raxis_header();
        swapped = true;
    }
    const int width = h.pix_num[0], height = h.pix_num[1];
    // Checks the width again after a swap, and the height for the first time, before either is
    // used to size anything.
    if (!plausible_size(width) || !plausible_size(height)) {
        report_error("error: bad raxis image size: %d x %d", width, height);
        return -1;
    }
    // The header is the start of the first record, so a record holds at least its 1024 bytes.
    int64_t row_gap = 0;
    if (h.record[0] < raxis_header_bytes || !row_gap_of(h.record[0], width, row_gap)) {
        report_error("error: bad raxis record length: %d", h.record[0]);
        return -1;
    }
    clear_header_area(record);
    // The stream stands just past the header, so this skips the rest of the first record: 7168
    // bytes when records hold 8192. Clearing the low bit matches the halving in row_gap_of.
    if (!skip_stream(stream, int64_t(h.record[0] & ~1) - raxis_header_bytes)) {
        report_error("%s:  read  error on %s", progname, path);
        return -1;
    }
    int64_t n = 0;
    if (size_frame(path, record, width, height, n, "raxis: marimage == mar2\n") < 0) return -1;
    if (read_rows(path, stream, record.Idata, width, height, row_gap) < 0) return -1;
    // Both swaps act on packed 16-bit values and so must come before widening. If both conditions
    // hold, the second swap undoes the first.
    if (swapped) swap_u16_values(record.Idata, n);
    if (swap_bytes) swap_u16_values(record.Idata, n);
    widen_u16_pixels(record.Idata, n);
    expand_compressed(record.Idata, n, file_type == format_raxis2 ? 8 : 32);

    take_geometry(record, h);
    if (!fix_beam_center) take_header_beam_center(h.xray[0], h.xray[1], width, height);
    image_nx = width;
    image_ny = height;
    // Outside the condition above, so the millimetre position is recomputed from the pixel
    // position even when the beam center is fixed.
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    return 1;
}

void print_raxis_header()
{
    // The printout is itself longer than 100 characters, so a repeated call does not append it
    // twice.
    if (std::strlen(header_text) > 100) return;
    const raxis_header& h = raxis_header_buf;
    // Text fields are raw file bytes that need not end in NUL; the precision, here 10, caps how
    // many characters are read.
    add_line("%16s %-20.10s\n", "device", h.device);
    add_line("%16s %-20.10s\n", "version", h.version);
    add_line("%16s %-20.20s\n", "crystal", h.crystal);
    add_line("%16s %-20.12s\n", "cry_system", h.cry_system);
    add_line("%16s %-6.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n", "cell", h.cell[0], h.cell[1], h.cell[2],
             h.cell[3], h.cell[4], h.cell[5]);
    add_line("%16s %-20.12s\n", "space", h.space);
    add_line("%16s %-6.3f\n", "mosaic", h.mosaic);
    add_line("%16s %-.80s\n", "memo", h.memo);
    add_line("%16s %-.12s\n", "date", h.date);
    add_line("%16s %-.20s\n", "operator", h.operator_);
    add_line("%16s %-.4s\n", "target", h.target);
    add_line("%16s %-6.3f\n", "wave", h.wave);
    add_line("%16s %-.20s\n", "monochro", h.monochro);
    add_line("%16s %-6.3f\n", "mono_2", h.mono_2);
    add_line("%16s %-.20s\n", "collimator", h.collimator);
    add_line("%16s %-.4s\n", "filter", h.filter);
    add_line("%16s %-6.3f\n", "camera", h.camera);
    add_line("%16s %-6.3f %6.3f\n", "kvma", h.kvma[0], h.kvma[1]);
    add_line("%16s %-.10s\n", "focus", h.focus);
    add_line("%16s %-.80s\n", "xraymemo", h.xraymemo);
    add_line("%16s %-.4s\n", "spindle", h.spindle);
    add_line("%16s %-.4s\n", "xray_axis", h.xray_axis);
    add_line("%16s %-6.3f %6.3f %6.3f\n", "phi", h.phi[0], h.phi[1], h.phi[2]);
    add_line("%16s %-d\n", "osc", h.osc);
    add_line("%16s %-6.3f\n", "ex_time", h.ex_time);
    add_line("%16s %-6.3f %6.3f\n", "xray", h.xray[0], h.xray[1]);
    add_line("%16s %-6.3f %6.3f %6.3f\n", "circle", h.circle[0], h.circle[1], h.circle[2]);
    add_line("%16s %-6.3f\n", "mu", h.mu);
    add_line("%16s %-d %d\n", "pix_num", h.pix_num[0], h.pix_num[1]);
    add_line("%16s %-6.3f %6.3f\n", "pix_size", h.pix_size[0], h.pix_size[1]);
    add_line("%16s %-d %d\n", "record", h.record[0], h.record[1]);
    add_line("%16s %-d\n", "read_start", h.read_start);
    add_line("%16s %-d\n", "ip_num", h.ip_num);
    add_line("%16s %-6.3f\n", "ratio", h.ratio);
    add_line("%16s %-6.3f %6.3f\n", "fading", h.fading[0], h.fading[1]);
    add_line("%16s %-.10s\n", "cpu", h.cpu);
    add_line("%16s %-.10s\n", "ip", h.ip);
    add_line("%16s %-d %d %d\n", "drxz", h.drxz[0], h.drxz[1], h.drxz[2]);
}
