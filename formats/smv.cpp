#include "formats/smv.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/header_overload.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/series.h"
#include "core/text.h"
#include "core/widen_impl.h"
#include "core/window_start.h"
#include "formats/pack.h"
#include "formats/smv_header.h"
#include "formats/state.h"

namespace {

constexpr int first_block = 512;   // bytes of header read before HEADER_BYTES is known
constexpr int max_header = 80000;  // header bytes kept; the rest of a longer header is skipped
constexpr int header_text_lines = 79998;  // header_text is not filled beyond this length
constexpr int max_field = 255;            // keys and values are cut to this many characters

enum class element { u16, s16, s32, u8, s8 };

// What the header says about the data, gathered while its lines are read.
struct smv_layout {
    int size = 2;                 // bytes per element
    element kind = element::u16;  // how elements widen to 32 bits
    bool big_endian = false;      // data stored most significant byte first
    bool packed = false;          // CCP4 packed data follow the header
    int dim = 2;                  // number of dimensions the header claims
    double osc_range = 0.0;       // oscillation range, degrees
    bool swung = false;           // a goniometer line gave a non-zero two-theta
    bool beam_in_pixels = false;  // the beam centre came in pixels
    bool extended = false;        // the header beyond the first block has been read
};

bool read_exact(FILE* file, void* into, size_t bytes)
{
    return bytes == 0 || std::fread(into, 1, bytes, file) == bytes;
}

// Reads and drops bytes; works on pipes, where seeking does not.
bool skip_bytes(FILE* file, int64_t bytes)
{
    char scratch[8192];
    while (bytes > 0) {
        size_t n = bytes < int64_t(sizeof scratch) ? size_t(bytes) : sizeof scratch;
        if (std::fread(scratch, 1, n, file) != n) return false;
        bytes -= int64_t(n);
    }
    return true;
}

std::string without_spaces(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Leading white space and trailing blanks removed.
std::string stripped(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) b++;
    while (e > b && s[e - 1] == ' ') e--;
    return s.substr(b, e - b);
}

bool is(const std::string& key, const char* name) { return strcasecmp(key.c_str(), name) == 0; }

int to_int(const std::string& value)
{
    return saturate_to_int(std::strtoll(value.c_str(), nullptr, 10));
}

double to_real(const std::string& value) { return std::strtod(value.c_str(), nullptr); }

// Reads up to max white-space separated leading numbers; returns how many.
int to_reals(const std::string& value, double* out, int max)
{
    const char* p = value.c_str();
    int n = 0;
    while (n < max) {
        char* end;
        double v = std::strtod(p, &end);
        if (end == p) break;
        out[n++] = v;
        p = end;
    }
    return n;
}

void set_beam_pixels(double a, double b, smv_layout& layout)
{
    beam_x_px = swap_beam_center ? b : a;
    beam_y_px = swap_beam_center ? a : b;
    beam_center_known = 1;
    layout.beam_in_pixels = true;
}

// The element type table: the first name the value begins with decides.
void apply_type(const std::string& value, const std::string& line, smv_layout& layout)
{
    struct type_name {
        const char* name;
        int size;
        element kind;
        const char* note;
    };
    static const type_name table[] = {
        {"unsigned_short", 2, element::u16, nullptr},
        {"unsigned short int", 2, element::u16, nullptr},
        {"signed_short", 2, element::s16, nullptr},
        {"short int", 2, element::s16, nullptr},
        {"long_integer", 4, element::s32, "Reading long_integer as signed_int\n"},
        {"long int", 4, element::s32, "Reading long_integer as signed_int\n"},
        {"long_long_integer", 8, element::s32, "Reading long_integer\n"},
        {"signed_integer", 4, element::s32, nullptr},
        {"signed_int", 4, element::s32, nullptr},
        {"signed_long", 4, element::s32, "Reading signed_long as signed_int\n"},
        {"unsigned_char", 1, element::u8, nullptr},
        {"unsigned char", 1, element::u8, nullptr},
        {"unsigned_byte", 1, element::u8, nullptr},
        {"signed_char", 1, element::s8, nullptr},
        {"signed_byte", 1, element::s8, nullptr},
        {"signed char", 1, element::s8, nullptr},
        {"unsigned_long", 4, element::s32, "Reading unsigned_long as signed_int\n"},
        {"unsigned_int", 4, element::s32, "Reading unsigned_int as signed_int\n"},
        {"unsigned long int", 4, element::s32, "Reading unsigned int as signed int\n"},
    };
    for (const type_name& t : table) {
        if (!starts_with_any_case(value.c_str(), t.name)) continue;
        layout.size = t.size;
        layout.kind = t.kind;
        if (t.note && verbose) trace("%s", t.note);
        return;
    }
    if (strncasecmp(value.c_str(), "mad", 3) == 0) return;
    report_warning("\nWarning: %s\n", line.c_str());
    report_warning(
                   "Qelm recognizes these types:\n  signed_char\n  unsigned_char\n  unsigned_short\n"
                   "  signed_short\n  signed_int\n");
    report_warning("Using unsigned_short.\n\n");
    layout.size = 2;
    layout.kind = element::u16;
}

void show_twotheta(double value)
{
    detector_twotheta = value;
    hooks.show_setting(setting_field::twotheta, detector_twotheta);
}

// Applies one header line (other than HEADER_BYTES) to the record and settings.
void apply_key(const std::string& key, const std::string& value, const std::string& line,
               image_record& record, smv_layout& layout)
{
    double v[8];
    if (is(key, "SIZE1")) {
        record.total_pixels_x = to_int(value);
    } else if (is(key, "SIZE2")) {
        record.total_pixels_y = to_int(value);
    } else if (is(key, "BYTE_ORDER")) {
        layout.big_endian = value.compare(0, 10, "big_endian") == 0;
    } else if (is(key, "TYPE") || is(key, "data_type")) {
        apply_type(value, line, layout);
    } else if (is(key, "DISTANCE")) {
        if (!fix_distance) record.distance = float(to_real(value));
    } else if (ends_with_any_case(key.c_str(), "_gonio_values") && !is(key, "CRYSTAL_GONIO_VALUES")) {
        if (to_reals(value, v, 6) < 6) return;
        if (!fix_distance && record.distance == 0.0f) record.distance = float(v[5]);
        if (!fix_twotheta) show_twotheta(std::fabs(v[1]) < 0.01 ? 0.0 : v[1]);
        layout.swung = detector_twotheta != 0.0;
    } else if (is(key, "TWOTHETA") || is(key, "TWO_THETA")) {
        if (!fix_twotheta) show_twotheta(to_real(value));
    } else if (is(key, "WAVELENGTH") || is(key, "SCAN_WAVELENGTH")) {
        if (!fix_wavelength) record.lambda = float(to_real(value));
    } else if (is(key, "PIXEL_SIZE")) {
        if (!fix_pixelsize) record.p_x = float(to_real(value));
    } else if (ends_with_any_case(key.c_str(), "_SPATIAL_DISTORTION_INFO")) {
        int n = to_reals(value, v, 3);
        if (!fix_pixelsize && n >= 3) {
            record.p_x = float(v[2]);
            pixelsize = v[2];
        }
        if (!fix_beam_center && n >= 2) set_beam_pixels(v[0], v[1], layout);
    } else if (ends_with_any_case(key.c_str(), "RX_SPATIAL_BEAM_POSITION")) {
        if (!fix_beam_center && to_reals(value, v, 2) == 2) set_beam_pixels(v[0], v[1], layout);
    } else if (is(key, "BEAM_CENTER_X") || is(key, "BEAM_CENTER_Y")) {
        if (fix_beam_center) return;
        bool x = is(key, "BEAM_CENTER_X") != bool(swap_beam_center);
        (x ? beam_x_mm : beam_y_mm) = to_real(value);
        beam_center_known = 1;
    } else if (is(key, "DIM")) {
        layout.dim = to_int(value);
    } else if (is(key, "CCD_IMAGE_SATURATION") || is(key, "SATURATED_VALUE")) {
        header_overload = truncate_to_int_nan_min(to_real(value));
    } else if (is(key, "OSC_START")) {
        record.phi_start = float(to_real(value));
    } else if (is(key, "OSC_RANGE")) {
        layout.osc_range = to_real(value);
    } else if (is(key, "DATA_FORMAT")) {
        if (strncasecmp(value.c_str(), "PCK", 3) == 0) layout.packed = true;
    } else if (is(key, "NOIR1_BLUICE_DISTANCE") || is(key, "NOIR1_ACTUAL_DISTANCE")) {
        if (!fix_distance) record.distance = float(to_real(value));
    } else if (is(key, "SOURCE_WAVELENGTH")) {
        if (fix_wavelength) return;
        size_t blank = value.find_first_of(" \t");
        record.lambda =
            float(to_real(blank == std::string::npos ? value : value.substr(blank + 1)));
    }
}

// Reads the header beyond the first block once HEADER_BYTES is known; the
// new bytes join smv_header and the working copy, whose text end moves on.
// 1 on success, -1 after a message.
int extend_header(const char* path, int header_bytes, FILE* file, std::vector<char>& work,
                  size_t& text_end)
{
    int keep = header_bytes;
    if (header_bytes > max_header) {
        report_warning("warning: header too big (%d bytes, max=%d)\n", header_bytes, max_header);
        keep = max_header;
    }
    int64_t rest = 0;
    if (!checked_size({keep - first_block}, smv_header_capacity - first_block - 1, rest) ||
        !read_exact(file, smv_header + first_block, size_t(rest)) ||
        !skip_bytes(file, int64_t(header_bytes) - keep))
        return report_error("%s: Read error on %s\n", progname, path);
    smv_header[keep] = '\0';
    work.resize(size_t(keep) + 1);
    std::memcpy(work.data() + first_block, smv_header + first_block, size_t(keep - first_block));
    work[size_t(keep)] = '\0';
    text_end = strnlen(work.data(), size_t(keep));
    return 1;
}

// Processes the header lines after the "{" line up to the line that begins
// with "}", reading the rest of a header longer than the first block.
int parse_header(const char* path, image_record& record, FILE* file, smv_layout& layout)
{
    // The first block and its end; a longer header grows it (extend_header).
    // Not the whole capacity: every page of a fresh copy costs a first touch.
    std::vector<char> work(smv_header, smv_header + first_block + 1);
    size_t text_end = strnlen(work.data(), first_block);
    const char* first_newline = static_cast<const char*>(std::memchr(work.data(), '\n', text_end));
    size_t pos = first_newline ? size_t(first_newline - work.data()) + 1 : text_end;
    size_t text_length = strnlen(header_text, header_text_bytes - 1);

    while (pos < text_end) {
        const char* start = work.data() + pos;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', text_end - pos));
        size_t length = nl ? size_t(nl - start) : text_end - pos;
        pos += length + 1;
        if (length == 0) continue;
        if (start[0] == '}') break;
        std::string line(start, length);
        if (text_length + length <= size_t(header_text_lines)) {
            std::memcpy(header_text + text_length, line.data(), length);
            text_length += length;
            header_text[text_length++] = '\n';
            header_text[text_length] = '\0';
        }

        size_t eq = line.find('=');
        std::string key = without_spaces(line.substr(0, eq)).substr(0, max_field);
        std::string value;
        if (eq != std::string::npos) {
            value = line.substr(eq + 1, line.find(';', eq + 1) - (eq + 1)).substr(0, max_field);
            value = stripped(value);
        }
        if (is(key, "HEADER_BYTES")) {
            // Only the first HEADER_BYTES line sizes the header: a second one
            // would read pixel data as header text.
            int n = to_int(value);
            if (!layout.extended && n > first_block &&
                extend_header(path, n, file, work, text_end) != 1)
                return -1;
            layout.extended = true;
            continue;
        }
        apply_key(key, value, line, record, layout);
    }
    return 1;
}

// Beam centre in image pixels from the header's millimetres (x from the left
// edge, y from the bottom edge) or pixels, after the "-flip_beam" mirrors.
void place_beam_center(const image_record& record, const smv_layout& layout)
{
    if (fix_beam_center) return;
    if (!beam_center_known) {
        beam_x_px = beam_y_px = -1.0;
        return;
    }
    int w = record.total_pixels_x, h = record.total_pixels_y;
    if (layout.beam_in_pixels) {
        image_nx = w;
        image_ny = h;
        pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    }
    if (flip_beam & 1) beam_y_mm = float(h) * record.p_x - beam_y_mm;
    if (flip_beam & 2) beam_x_mm = float(w) * record.p_x - beam_x_mm;
    if (record.p_x > 0.001f) {
        beam_x_px = std::nearbyint(beam_x_mm / record.p_x - 0.5);
        beam_y_px = (h - 1) - std::nearbyint(beam_y_mm / record.p_x - 0.5);
    } else {
        beam_x_px = w / 2.0;
        beam_y_px = h / 2.0;
    }
}

// A detector swung by two-theta about the vertical axis: the axis becomes
// horizontal, the angle changes sign, the distance becomes its projection and
// the beam centre moves along x.
void correct_swung_detector(image_record& record)
{
    constexpr double degree = 3.14159265358979323846 / 180.0;
    twotheta_axis = 0;
    hooks.show_twotheta_axis();
    show_twotheta(-detector_twotheta);
    record.distance = float(record.distance * std::sin((90.0 - detector_twotheta) * degree));
    // Without a pixel size yet, the header's stands in (never divide by 0).
    double size = pixelsize > 0.0 ? pixelsize : record.p_x;
    if (size > 0.0) beam_x_px += std::tan(detector_twotheta * degree) * record.distance / size;
}

// Data into host byte order: the file's own order first, then the user's swaps.
void fix_byte_order(unsigned char* data, int64_t bytes, const smv_layout& layout)
{
    if (layout.big_endian) {
        report_warning("Swapping Bytes...\n");
        // Single bytes have no byte order: swapping pairs would exchange pixels.
        if (layout.size == 2) swap_bytes_16(data, bytes);
        if (layout.size == 4) swap_bytes_32(data, bytes);
    }
    if (swap_bytes) swap_bytes_16(data, bytes);
    if (swap_words) swap_halfwords_32(data, bytes);
    if (swap_dwords) swap_words_64(data, bytes);
}

// Unscaled unsigned 16-bit data of a single frame: the histogram and the
// statistics are made while the values are widened (fast_stats).
bool counted_while_widened(const smv_layout& layout)
{
    return layout.kind == element::u16 && verbose == 0 && iscale == 1.0 && ioffset == 0 && group_size <= 1;
}

void publish_fast_stats()
{
    fast_stats = 1;
    image_hist_offset = 0.0;
    image_hist_factor = 1.0;
}

void widen_data(image_record& record, int64_t count, const smv_layout& layout)
{
    int32_t* data = record.Idata;
    switch (layout.kind) {
    case element::u16:
        if (counted_while_widened(layout)) {
            widen_u16_histogram(data, count, &data_min, &data_max, &image_mean, image_histogram);
            publish_fast_stats();
        } else {
            widen_values<uint16_t>(data, count);
        }
        break;
    case element::s16:
        widen_values<int16_t>(data, count);
        break;
    case element::u8:
        widen_values<uint8_t>(data, count);
        break;
    case element::s8:
        widen_values<int8_t>(data, count);
        break;
    case element::s32:
        break;
    }
}

// The record's data buffer, sized for count values: a first frame's record
// grows its own; a further frame must match the first frame, whose size mar2 holds.
int prepare_buffer(image_record& record, int64_t count)
{
    if (grows_own_idata(record)) return alloc_record_idata(record, count) == 1 ? 1 : -1;
    if (debug) trace("marimage == mar2\n");
    const image_record& first = first_frame_record();
    if (record.total_pixels_x != first.total_pixels_x || record.total_pixels_y != first.total_pixels_y)
        return report_error("qelm: error: file1: %d x %d, file2: %d x %d\n",
                            first.total_pixels_x, first.total_pixels_y,
                            record.total_pixels_x, record.total_pixels_y);
    if (!record.Idata || idata_capacity_of(record) < count)
        return report_error("qelm: error: no buffer for a further frame of %d x %d pixels\n",
                            record.total_pixels_x, record.total_pixels_y);
    return 1;
}

// The descriptor of a regular file whose counted 16-bit data, in the host's
// order, can be read, widened and counted in one pass straight from the file
// (read_u16_histogram), and the data's offset in it; -1 otherwise (a pipe, a
// direct-I/O stream, packed or swapped data).
int one_pass_source(FILE* file, const smv_layout& layout, int64_t& offset)
{
    if (!counted_while_widened(layout) || layout.packed || layout.big_endian || swap_bytes || swap_words ||
        swap_dwords)
        return -1;
    const int fd = fileno(file);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    offset = ftello(file);
    return offset >= 0 ? fd : -1;
}

// Reads, widens and counts in one pass; the stream is left after the data.
int read_counted_pixels(image_record& record, FILE* file, int fd, int64_t offset, int64_t count)
{
    if (read_u16_histogram(fd, offset, record.Idata, count, &data_min, &data_max, &image_mean, image_histogram) != 1)
        return -1;
    publish_fast_stats();
    return fseeko(file, offset + 2 * count, SEEK_SET) == 0 ? 1 : -1;
}

int read_pixels(image_record& record, FILE* file, int64_t count, const smv_layout& layout)
{
    if (layout.packed)
        return read_packed_data(reinterpret_cast<uint16_t*>(record.Idata), record.total_pixels_x,
                                record.total_pixels_y, file);
    return std::fread(record.Idata, size_t(layout.size), size_t(count), file) == size_t(count) ? 1
                                                                                               : -1;
}

}  // namespace

int read_smv(const char* path, image_record& record, FILE* file, const char* ahead, int ahead_len)
{
    file_type = format_smv;
    smv_packed = 0;
    if (ahead_len < 0 || !ahead) ahead_len = 0;
    if (ahead_len > first_block) ahead_len = first_block;

    std::memset(smv_header, 0, sizeof smv_header);
    if (ahead_len > 0) std::memcpy(smv_header, ahead, size_t(ahead_len));
    if (!read_exact(file, smv_header + ahead_len, size_t(first_block - ahead_len)))
        return report_error("%s: read error  on %s\n", progname, path);
    if (smv_header[0] != '{' || !memmem(smv_header, first_block, "HEADER_BYTES", 12)) return -1;

    record.distance = fix_distance ? float(detector_distance) : 0.0f;
    record.lambda = fix_wavelength ? float(xray_wavelength) : 0.0f;
    record.p_x = fix_pixelsize ? float(pixelsize) : 0.0f;
    record.total_pixels_x = record.total_pixels_y = 0;
    record.phi_start = 0.0f;
    header_overload = 0;

    smv_layout layout;
    if (parse_header(path, record, file, layout) != 1) return -1;
    if (layout.big_endian) put_smv_value("BYTE_ORDER", "little_endian", smv_header);
    if (layout.packed) smv_packed = 1;

    if (layout.dim != 2) report_warning("Warning: DIM=%d, assuming DIM=2\n", layout.dim);
    place_beam_center(record, layout);
    if (layout.swung && !standalone_mode) correct_swung_detector(record);
    if (layout.size > 4)
        return report_error("Can't read %d byte data with QELM_TYPE of %d bytes.\n", layout.size,
                            4);
    record.overflow_pixels = 0;
    record.phi_end = float(record.phi_start + layout.osc_range);

    int64_t count = 0;
    if (!checked_pixels(record.total_pixels_x, record.total_pixels_y, count)) {
        if (record.total_pixels_x > 0 && record.total_pixels_y > 0)
            return report_error("%s: file %s is %d x %d pixels, more than can be held.\n",
                                progname, path, record.total_pixels_x, record.total_pixels_y);
        return report_error("%s: file %s is %d x %d pixels.\n", progname, path,
                            record.total_pixels_x, record.total_pixels_y);
    }
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    if (prepare_buffer(record, count) != 1) return -1;
    int64_t offset = 0;
    const int one_pass_fd = one_pass_source(file, layout, offset);
    if (one_pass_fd >= 0) {
        if (read_counted_pixels(record, file, one_pass_fd, offset, count) != 1) return -1;
    } else {
        if (read_pixels(record, file, count, layout) != 1) return -1;
        fix_byte_order(reinterpret_cast<unsigned char*>(record.Idata), count * layout.size, layout);
    }

    if (header_overload > 0 && !fix_overload) {
        take_header_overload(header_overload);
        record.overflow_pixels = 0;
    } else if (header_overload <= 0) {
        header_overload = ovf_value;
    }
    if (one_pass_fd < 0) widen_data(record, count, layout);
    return 1;
}
