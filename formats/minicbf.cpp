/*
 * Reads CBF frames whose pixels are byte-offset compressed 32-bit integers, and hands other
 * encodings to the CBF module. Header text is collected line by line until the binary data start,
 * then searched for keys that fill the geometry and the image size. The compressed section is read
 * whole and checked against the pixel count before the image buffer is claimed, then decoded,
 * optionally checked by MD5 and byte-swapped. The input goes through a small layer that serves
 * returned bytes first, then bytes read ahead, then the file. Geometry is written both to the
 * record and to shared globals, where values fixed by the user win.
 */
#include "formats/minicbf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/header_overload.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "formats/byte_offset.h"
#include "formats/cbf_module.h"

namespace {

const char binary_marker[] = "--CIF-BINARY-FORMAT-SECTION--";
// A longer line arrives in several pieces, each handled as a line of its own.
constexpr size_t line_capacity = 255;  // characters of one header line read at a time
constexpr size_t start_bytes = 4;      // 0C 1A 04 D5 before the binary data

// Reads one line of at most line_capacity bytes, up to and including "\n".
size_t read_line(cbf_input& in, unsigned char* line)
{
    size_t n = 0;
    while (n < line_capacity) {
        int c = cbf_input_getc(in);
        // End of input ends the line too; a result of 0 bytes therefore means that nothing is
        // left.
        if (c < 0) break;
        line[n++] = static_cast<unsigned char>(c);
        if (c == '\n') break;
    }
    return n;
}

// Overwrites pending rather than adding to it. With the header reader as caller, n is at most 255
// - 4 = 251 bytes.
void give_back(cbf_input& in, const unsigned char* bytes, size_t n)
{
    // Only the rest of the line just read comes back, so pending is empty.
    std::memcpy(in.pending, bytes, n);
    in.pending_len = n;
    in.pending_pos = 0;
}

void skip_bytes(cbf_input& in, size_t n)
{
    while (n-- > 0 && cbf_input_getc(in) >= 0) {
    }
}

// Only a bare LF or CR LF counts; a line holding blanks does not.
bool is_blank_line(const unsigned char* line, size_t n)
{
    return (n == 1 && line[0] == '\n') || (n == 2 && line[0] == '\r' && line[1] == '\n');
}

// --- comment keys ---

// The text right after the first occurrence of key in text, in any case.
const char* after_key(const char* text, const char* key)
{
    const char* p = strcasestr(text, key);
    return p ? p + std::strlen(key) : nullptr;
}

// On failure value keeps what it held, which lets callers set a default first and ignore the
// result.
bool key_double(const char* text, const char* key, double* value)
{
    const char* p = after_key(text, key);
    return p && std::sscanf(p, "%lf", value) == 1;
}

// An integer after key, held to the 32-bit range so that an absurd value is
// refused by the size checks instead of wrapping.
bool key_int(const char* text, const char* key, int32_t* value)
{
    const char* p = after_key(text, key);
    if (!p) return false;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    // No digits after the key: value is left alone, as in key_double.
    if (end == p) return false;
    *value = saturate_to_int(v);
    return true;
}

// --- binary section ---

// X-Binary-Size in bytes; 0 when missing or not a usable size.
int64_t binary_size(const char* header)
{
    const char* p = after_key(header, "X-Binary-Size:");
    if (!p) {
        report_warning("Warning: Can't find X-Binary-Size:\n");
        return 0;
    }
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    int64_t size = 0;
    // Returning 0 is not a failure: it makes read_section take everything up to the end of the
    // input.
    if (end == p || v <= 0 || !checked_size({v}, max_buffer_bytes, size)) return 0;
    return size;
}

// The match is exact and case-sensitive, unlike the key searches. Unsigned data are decoded by the
// same signed 32-bit routine.
bool is_byte_offset_int32(const char* header)
{
    return std::strstr(header, "conversions=\"x-CBF_BYTE_OFFSET\"") &&
           (std::strstr(header, "X-Binary-Element-Type: \"signed 32-bit integer\"") ||
            std::strstr(header, "X-Binary-Element-Type: \"unsigned 32-bit integer\""));
}

void print_read_error(const char* path)
{
    report_message("Read error on CBF file: %s.", path);
}

// The compressed section: exactly size bytes, or with size 0 everything to the
// end of the input, at most max_pipe_bytes. The buffer grows with what
// arrives, so a size the input does not hold costs no more than the input.
unsigned char* read_section(cbf_input& in, int64_t size, size_t* length)
{
    const int64_t target = size > 0 ? size : max_pipe_bytes;
    // Starts at 1 MiB at most and doubles: a size of 6000000 grows through 1048576, 2097152 and
    // 4194304 to 6000000. The caller frees the result.
    int64_t capacity = std::min<int64_t>(target, int64_t(1) << 20), used = 0;
    auto* data = static_cast<unsigned char*>(std::malloc(size_t(capacity)));
    for (;;) {
        if (!data) {
            report_warning("memory allocation error\n");
            return nullptr;
        }
        used += int64_t(cbf_input_read(in, data + used, size_t(capacity - used)));
        // A read that leaves room in the buffer means the input has ended; reaching target means
        // the section is complete.
        if (used < capacity || used == target) break;
        capacity = std::min(capacity * 2, target);
        void* grown = std::realloc(data, size_t(capacity));
        // A failed realloc keeps the old block, so it is freed here; the null pointer is then
        // reported at the top of the loop.
        if (!grown) std::free(data);
        data = static_cast<unsigned char*>(grown);
    }
    // One extra byte tells an input that ends exactly at the limit from one that runs past it.
    unsigned char probe;
    const bool short_read = size > 0 && used < size;
    const bool too_long = size == 0 && used == target && cbf_input_read(in, &probe, 1) == 1;
    if (short_read || too_long) {
        if (short_read) report_warning("read error\n");
        else report_warning("error: binary section longer than %lld bytes\n", static_cast<long long>(target));
        std::free(data);
        return nullptr;
    }
    *length = size_t(used);
    return data;
}

// Decodes the section into out. With its size given, a count other than
// pixels is only reported (pixels it does not reach read 0, not the previous
// image); without it the section ends at the last pixel and *length becomes
// the bytes used, and data that end before the last pixel are an error.
bool decode_section(const char* path, const unsigned char* data, bool size_given, size_t* length,
                    int32_t* out, int64_t pixels)
{
    int64_t count = 0;
    if (size_given) {
        count = uncompress_byte_offset(data, *length, out, pixels);
        if (count != pixels)
            report_warning(
                         "Warning: Image size %d x %d = %lld, uncompress_byte_offset returned: "
                         "%lld\n",
                         image_nx, image_ny, static_cast<long long>(pixels), static_cast<long long>(count));
        for (int64_t i = count; i < pixels; i++) out[i] = 0;
        return true;
    }
    *length = size_t(uncompress_byte_offset_count(data, *length, pixels, out, &count));
    if (count == pixels) return true;
    report_warning("%s: file %s: binary data end after %lld of %lld pixels.\n", progname,
                 path, static_cast<long long>(count), static_cast<long long>(pixels));
    return false;
}

// With "-verbose" or "-debug": compares "Content-MD5:" with the digest of the
// compressed bytes.
void check_md5(const char* header, const unsigned char* data, size_t size)
{
    // A mismatch is only reported; the decoded image is kept either way.
    if (!verbose && !debug) return;
    const char* p = after_key(header, "Content-MD5:");
    if (!p) return;
    char given[64] = "";
    std::sscanf(p, "%63s", given);
    const cbf_entries* cbf = cbf_module();
    if (!cbf) return;
    // An MD5 digest is 16 bytes, which makes 24 base64 characters and the closing NUL.
    char computed[25] = "";
    cbf->content_md5(data, size, computed);
    if (std::strlen(given) <= 24 && std::strcmp(computed, given) == 0) return;
    report_message("WARNING: MD5sum error: %s != %s",
                  computed, given);
}

}  // namespace

// The order pending, ahead, file is the order of the bytes in the stream, and cbf_input_read must
// keep the same one. Without a file the input ends with the bytes already in memory.
int cbf_input_getc(cbf_input& in)
{
    if (in.pending_pos < in.pending_len) return in.pending[in.pending_pos++];
    if (in.ahead_pos < in.ahead_len) return in.ahead[in.ahead_pos++];
    if (!in.file) return -1;
    int c = std::getc(in.file);
    return c == EOF ? -1 : c;
}

size_t cbf_input_read(cbf_input& in, void* destination, size_t n)
{
    auto* out = static_cast<unsigned char*>(destination);
    size_t done = 0;
    // Each source gives what it has, up to the rest of n, so one read may span all three. A count
    // below n means the input ended or failed.
    size_t k = in.pending_len - in.pending_pos;
    if (k > n) k = n;
    std::memcpy(out, in.pending + in.pending_pos, k);
    in.pending_pos += k;
    done += k;
    k = in.ahead_len - in.ahead_pos;
    if (k > n - done) k = n - done;
    if (k) std::memcpy(out + done, in.ahead + in.ahead_pos, k);
    in.ahead_pos += k;
    done += k;
    if (done < n && in.file) done += std::fread(out + done, 1, n - done, in.file);
    return done;
}

// Appends to the text already in header, which must be initialised. True means that the next byte
// read from the input is the first compressed one.
bool read_cbf_header(cbf_input& in, char* header, size_t size)
{
    if (size == 0) return false;
    size_t length = strnlen(header, size - 1);
    // Caps the text added by this call and keeps one byte free for the NUL.
    const size_t limit = length + cbf_header_limit < size - 1 ? length + cbf_header_limit : size - 1;
    bool binary_started = false;
    bool truncated = false;
    bool found = false;
    unsigned char line[line_capacity + 1];
    for (;;) {
        size_t n = read_line(in, line);
        if (n == 0) break;  // end of file
        // The line holding the start bytes usually runs on into compressed data: of 40 bytes read,
        // the last 36 go back to the input.
        if (n >= 2 && line[0] == 0x0C && line[1] == 0x1A) {
            if (n > start_bytes) give_back(in, line + start_bytes, n - start_bytes);
            else skip_bytes(in, start_bytes - n);
            found = true;
            break;
        }
        // Blank lines count as the end of the header only once the binary marker has been seen;
        // earlier ones are kept as text.
        if (binary_started && is_blank_line(line, n)) {
            skip_bytes(in, start_bytes);
            found = true;
            break;
        }
        if (n >= sizeof binary_marker - 1 &&
            std::memcmp(line, binary_marker, sizeof binary_marker - 1) == 0)
            binary_started = true;
        // Lines that do not fit are dropped, but reading goes on so that the input still reaches
        // the binary data.
        if (length + n > limit) {
            if (!truncated)
                report_warning("Warning: CBF header > %d bytes (truncating).\n",
                             int(cbf_header_limit));
            truncated = true;
            continue;
        }
        std::memcpy(header + length, line, n);
        length += n;
    }
    header[length] = '\0';
    return found;
}

// The caller must zero info and geometry first: start angle, two-theta, overload and image size
// keep their old values when their keys are missing.
void parse_minicbf_header(const char* header, cbf_array_info* info, cbf_geometry* geometry)
{
    std::string text(header);
    // Punctuation becomes blanks so that numbers can be scanned directly: "Beam_xy (1231.5,
    // 1263.5)" leaves two plain numbers after the key.
    for (char& c : text)
        if (std::strchr("#:=,()", c)) c = ' ';
    const char* t = text.c_str();
    cbf_geometry& g = *geometry;
    if (!key_double(t, "Wavelength", &g.wavelength)) g.wavelength = 1.0;
    // Metres to millimetres: 0.2 becomes 200.
    if (key_double(t, "Detector_distance", &g.distance)) g.distance *= 1000.0;
    else g.distance = 100.0;
    const char* p = after_key(t, "Pixel_size");
    double px = 0, py = 0;
    // For "172e-6 m x 172e-6 m" the two skipped words are "m" and "x", giving 0.172 mm twice. With
    // a single number, y takes the x size.
    int got = p ? std::sscanf(p, "%lf%*s%*s%lf", &px, &py) : 0;
    g.pixel_x = got >= 1 ? px * 1000.0 : 0.1;
    g.pixel_y = got >= 2 ? py * 1000.0 : g.pixel_x;
    // A cutoff of 1500000, for example, is stored as 1048500.
    if (key_int(t, "Count_cutoff", &info->overload) && info->overload > 1048575)
        info->overload = 1048500;
    key_double(t, "Start_angle", &g.osc_start);
    double increment = 0;
    key_double(t, "Angle_increment", &increment);
    g.osc_end = g.osc_start + increment;
    // A centre the header does not give stays unknown, not (0, 0).
    g.beam_x = g.beam_y = beam_not_given;
    // Tried first because a search for "Beam_x" would also match the start of "Beam_xy".
    p = after_key(t, "Beam_xy");
    if (p) {
        double x, y;
        if (std::sscanf(p, "%lf%lf", &x, &y) == 2) {
            g.beam_x = x;
            g.beam_y = y;
        }
    } else {
        key_double(t, "Beam_x", &g.beam_x);
        key_double(t, "Beam_y", &g.beam_y);
    }
    key_double(t, "Detector_2theta", &g.twotheta);
    key_int(t, "X-Binary-Size-Fastest-Dimension", &info->width);
    key_int(t, "X-Binary-Size-Second-Dimension", &info->height);
    // Two blanks, since the colon in "Detector: PILATUS 12M" has been replaced by one.
    if (strcasestr(t, "Detector  PILATUS 12M")) pilatus12m = 1;
    if (pilatus12m) report_warning("Detector is PILATUS 12M\n");
}

int apply_cbf_geometry(const char* path, image_record& record, const cbf_array_info& info,
                       const cbf_geometry& g)
{
    record.total_pixels_x = info.width;
    record.total_pixels_y = info.height;
    // A header distance below 2 is taken as metres: 0.25 becomes 250 mm, while 250 stays as it is.
    if (fix_distance) record.distance = float(detector_distance);
    else record.distance = float(g.distance < 2 ? g.distance * 1000.0 : g.distance);
    record.lambda = float(fix_wavelength ? xray_wavelength : g.wavelength);
    if (fix_pixelsize) {
        record.p_x = record.p_y = float(pixelsize);
    } else {
        record.p_x = float(g.pixel_x);
        record.p_y = float(g.pixel_y);
        // The global pixel size follows x only; a differing y size is kept just in the record.
        pixelsize = g.pixel_x;
    }
    if (!fix_twotheta) detector_twotheta = g.twotheta;
    if (!fix_beam_center) {
        bool taken = false;
        // The coordinates are taken independently, so a header that gives only one leaves the
        // other at its earlier value.
        if (g.beam_x != beam_not_given) {
            beam_x_px = g.beam_x;
            beam_center_known = taken = true;
        }
        if (g.beam_y != beam_not_given) {
            beam_y_px = g.beam_y;
            beam_center_known = taken = true;
        }
        if (taken || beam_center_known) {
            // The millimetre readout counts from a corner of this image.
            int old_nx = image_nx, old_ny = image_ny;
            // pixel_to_scan_mm works from these globals, so they hold this image's size for the
            // call and are put back afterwards.
            image_nx = info.width;
            image_ny = info.height;
            pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
            image_nx = old_nx;
            image_ny = old_ny;
        }
    }
    record.phi_start = float(g.osc_start);
    record.phi_end = float(g.osc_end);
    // 0 stands for a header without a cutoff.
    if (info.overload != 0) take_header_overload(info.overload);
    record.overflow_pixels = 0;
    int64_t pixels = 0;
    // Checked last: on -1 the record and the globals above have already been changed.
    if (!checked_pixels(info.width, info.height, pixels)) {
        report_warning("%s: file %s is %d x %d pixels.\n", progname, path, info.width,
                     info.height);
        return -1;
    }
    return 1;
}

// Returns 1 when record.Idata can hold the image. A further frame reuses its existing buffer, so
// it must match the first frame's width and height.
int claim_image_buffer(const char* path, image_record& record, int32_t width, int32_t height)
{
    int64_t pixels = 0;
    if (!checked_pixels(width, height, pixels)) {
        report_warning("%s: file %s is %d x %d pixels.\n", progname, path, width, height);
        return -1;
    }
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    if (grows_own_idata(record)) return alloc_record_idata(record, pixels);
    if (debug) trace("cbf: marimage == mar2\n");
    const image_record& first = first_frame_record();
    bool fits = width == first.total_pixels_x && height == first.total_pixels_y && record.Idata &&
                idata_capacity_of(record) >= pixels;
    if (!fits) {
        report_warning("qelm: error: file1: %d x %d, file2: %d x %d\n",
                     first.total_pixels_x, first.total_pixels_y, width, height);
        return -1;
    }
    return 1;
}

void apply_swap_options(int32_t* data, int64_t count)
{
    // The byte-order routines take 32-bit byte counts: whole 64-bit units at a time.
    constexpr int64_t piece = int64_t(1) << 30;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    // Counts bytes, not pixels: 300000000 pixels are 1200000000 bytes, handled as pieces of
    // 1073741824 and 126258176.
    for (int64_t done = 0, total = count * 4; done < total; done += piece) {
        int32_t n = int32_t(total - done < piece ? total - done : piece);
        if (swap_bytes) swap_bytes_16(bytes + done, n);
        if (swap_words) swap_halfwords_32(bytes + done, n);
        if (swap_dwords) swap_words_64(bytes + done, n);
    }
}

// Looks at no more than n bytes, so text needs no NUL within them. An empty pattern matches at the
// start; one longer than the text gives null.
const char* find_substring(const char* text, const char* pattern, size_t n)
{
    size_t length = strnlen(text, n);
    size_t m = std::strlen(pattern);
    for (size_t i = 0; i + m <= length; i++)
        if (std::memcmp(text + i, pattern, m) == 0) return text + i;
    return nullptr;
}

// Success is 0 here, not 1 as in the neighbouring functions.
int read_minicbf_header(const char* path, image_record& record, const char* header)
{
    cbf_array_info info = {};
    cbf_geometry geometry = {};
    parse_minicbf_header(header, &info, &geometry);
    if (debug) trace("cbfwrap: ierr[0] = %d\n", 0);
    if (apply_cbf_geometry(path, record, info, geometry) != 1) return -1;
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    return 0;
}

int read_minicbf_image(const char* path, image_record& record, cbf_input& in, char* header_out,
                       size_t header_size, bool* scaled)
{
    *scaled = false;
    // Text already in header_out is skipped, so keys are searched only in what this frame adds.
    size_t start = strnlen(header_out, header_size);
    bool at_data = read_cbf_header(in, header_out, header_size);
    const char* header = header_out + start;
    if (!is_byte_offset_int32(header)) {
        const cbf_entries* cbf = cbf_module();
        // The module is given the path rather than this input, which has already been read past
        // the header.
        if (cbf && cbf->read(path, record, header_out) == 1) {
            *scaled = true;
            return 1;
        }
        print_read_error(path);
        return -1;
    }
    if (read_minicbf_header(path, record, header) != 0) {
        print_read_error(path);
        return -1;
    }
    // Last defaults for values that are present but zero, such as a wavelength given as 0.
    if (record.distance == 0) record.distance = 100.0f;
    if (record.lambda == 0) record.lambda = 1.5418f;
    if (record.p_x == 0) record.p_x = 0.0707f;
    image_nx = record.total_pixels_x;
    image_ny = record.total_pixels_y;
    int64_t pixels = int64_t(image_nx) * image_ny;
    int64_t size = binary_size(header);
    // The input ended before any start of binary data was found.
    if (!at_data) {
        report_warning("read error\n");
        return -1;
    }
    // The section is read before the image buffer is claimed: byte-offset data
    // take at least one byte a pixel, and a size the data cannot hold is
    // refused without a buffer of that size.
    size_t length = 0;
    unsigned char* data = read_section(in, size, &length);
    if (!data) return -1;
    if (int64_t(length) < pixels) {
        report_warning("%s: file %s: %lld bytes of binary data can not hold %d x %d pixels.\n", progname,
                     path, static_cast<long long>(length), image_nx, image_ny);
        std::free(data);
        return -1;
    }
    if (claim_image_buffer(path, record, image_nx, image_ny) != 1) {
        std::free(data);
        return -1;
    }
    if (!decode_section(path, data, size > 0, &length, record.Idata, pixels)) {
        std::free(data);
        return -1;
    }
    // Must come after decoding: without a stated size, only then is length cut to the bytes really
    // used, and the digest covers exactly those.
    check_md5(header, data, length);
    std::free(data);
    apply_swap_options(record.Idata, pixels);
    return 1;
}
