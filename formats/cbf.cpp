/*
 * Reads a CBF image through CBFlib into an image_record, with geometry from the CIF categories or
 * the header's comment lines. An input, on disk or in memory, is first parsed in a child process
 * and parsed again here only if that run finished. read_parsed then settles the size, fills the
 * geometry and fetches the pixels, and finish_read applies the outcome to the record. The library
 * handle is shared state: it holds a current category, column and row that the helpers move, so
 * each block selects its place before reading. Library errors are mostly just printed; the status
 * value decides success.
 */
#include "formats/cbf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cbflib/cbf.h>
#include <cbflib/cbf_simple.h>

#include "core/checked_size.h"
#include "core/float_to_int.h"
#include "core/isolate.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "formats/cbf_decode.h"
#include "formats/cbf_module.h"

namespace {

// --- decompressed input ---

constexpr size_t read_piece = size_t(1) << 20;  // decompressor output is read 1 MiB at a time

// Reads all of a decompressor's output into a buffer that doubles from 1 MiB,
// refusing more than max_pipe_bytes like every other piped format. nullptr
// with a message when memory runs out or the output is longer.
char* read_all(image_stream& stream, size_t* size)
{
    int64_t capacity = int64_t(read_piece), used = 0;
    char* data = static_cast<char*>(std::malloc(size_t(capacity)));
    for (;;) {
        // Checks the first malloc and, on later rounds, the realloc at the foot of the loop.
        if (!data) {
            report_warning("not enough memory.\n");
            return nullptr;
        }
        used += read_stream(stream, data + used, capacity - used);
        // A read that leaves room in the buffer means the output has ended; a full buffer leaves
        // that open. Output of 3.5 MiB fills 1 MiB, then 2 MiB, and comes up short in the 4 MiB
        // buffer.
        if (used < capacity || stream.pipe_limit_hit) break;
        if (capacity == max_pipe_bytes) {
            char probe;  // reports and sets pipe_limit_hit when the output goes on
            read_stream(stream, &probe, 1);
            break;
        }
        // Clamping makes capacity land exactly on max_pipe_bytes, which the equality test above
        // relies on to end the growth.
        capacity = std::min(capacity * 2, max_pipe_bytes);
        void* grown = std::realloc(data, size_t(capacity));
        // A failed realloc leaves the old block allocated, so it is freed here; the null then
        // reaches the message at the top of the loop.
        if (!grown) std::free(data);
        data = static_cast<char*>(grown);
    }
    if (stream.pipe_limit_hit) {
        std::free(data);
        return nullptr;
    }
    *size = size_t(used);
    // The buffer passes to the caller, who releases it with std::free.
    return data;
}

// --- CBFlib helpers ---

void report(int code)
{
    if (code) print_cbf_error(code);
}

// Succeeds by moving the handle to the category, so the column calls that follow act inside it.
bool find(cbf_handle h, const char* category) { return cbf_find_category(h, category) == 0; }
// Also selects the column when it exists, which is why a value can be fetched straight after a
// true result.
bool has_column(cbf_handle h, const char* column) { return cbf_find_column(h, column) == 0; }

// When the column is missing, *value keeps what the caller put there, so callers set a default
// first.
void column_int(cbf_handle h, const char* column, int* value)
{
    int code = cbf_find_column(h, column);
    if (code == 0) code = cbf_get_integervalue(h, value);
    report(code);
}

// A double column of the current row; false (reported) when it cannot be read.
bool column_double(cbf_handle h, const char* column, double* value)
{
    int code = cbf_find_column(h, column);
    if (code == 0) code = cbf_get_doublevalue(h, value);
    report(code);
    return code == 0;
}

void looking_in_comments(const char* what, const char* tail)
{
    if (verbose) trace("Warning: %s not found in CBF header\n%s", what, tail);
}

// "# Key value" comment lines of the header text.
bool comment_value(const char* header, const char* key, double* value)
{
    // The key is two words, "#" and a name, and the two %*s skip exactly those: "# Wavelength
    // 0.9793 A" gives 0.9793. The first occurrence in the header counts, and *value is untouched
    // on failure.
    const char* p = header ? std::strstr(header, key) : nullptr;
    return p && std::sscanf(p, "%*s%*s%lf", value) == 1;
}

// Sizes too large for an int are capped, not wrapped: 3000000000 becomes 2147483647.
int32_t size_to_int(size_t v) { return v > size_t(INT32_MAX) ? INT32_MAX : int32_t(v); }

// --- array identity, size and geometry ---

struct array_params {
    // The zeros matter: they stay when the array_data lookup fails, and read_parsed treats a zero
    // dimension as no size.
    unsigned int compression = 0;
    int id = 0;
    size_t elsize = 0;
    int elsigned = 0, elunsigned = 0;
    size_t nelem = 0;
    int minelem = 0, maxelem = 0, realarray = 0;
    const char* byteorder = nullptr;
    size_t dimfast = 0, dimmid = 0, dimslow = 0, padding = 0;
};

// The text returned belongs to the handle and must not be used after cbf_free_handle. Null is a
// valid outcome: structure_list_size then does nothing and select_data leaves the row alone.
const char* find_array_id(cbf_handle h)
{
    const char* id = nullptr;
    if (find(h, "diffrn_frame_data") || find(h, "diffrn_data_frame")) {
        int code = cbf_find_column(h, "array_id");
        if (code == 0) code = cbf_get_value(h, &id);
        report(code);
    } else {
        report_warning("Warning: Could not find diffrn_frame_data or diffrn_data_frame\n");
    }
    return id;
}

void structure_list_size(cbf_handle h, const char* array_id, int* width, int* height)
{
    if (!array_id || !find(h, "array_structure_list")) return;
    // The search below goes forward from the current row, so it has to start at the top.
    report(cbf_rewind_row(h));
    // The body leaves other columns selected, so array_id is selected again before each search;
    // the loop ends when no further row carries this array's id.
    while (has_column(h, "array_id") && cbf_find_nextrow(h, array_id) == 0) {
        int index = 0, dimension = 0, precedence = 0;
        const char* direction = nullptr;
        column_int(h, "index", &index);
        column_int(h, "dimension", &dimension);
        column_int(h, "precedence", &precedence);
        if (has_column(h, "direction")) report(cbf_get_value(h, &direction));
        // The index column, not the order of the rows, tells which side a dimension is: index 1
        // with 2463 and index 2 with 2527 give 2463 x 2527.
        if (index == 1) *width = dimension;
        if (index == 2) *height = dimension;
    }
}

array_params read_array_params(cbf_handle h)
{
    array_params a;
    // Each call runs only if the one before succeeded, so the code reported is that of the first
    // failure.
    int code = cbf_find_category(h, "array_data");
    if (code == 0) code = cbf_find_column(h, "data");
    if (code == 0) code = cbf_rewind_row(h);
    if (code == 0)
        code = cbf_get_arrayparameters_wdims(h, &a.compression, &a.id, &a.elsize, &a.elsigned,
                                             &a.elunsigned, &a.nelem, &a.minelem, &a.maxelem,
                                             &a.realarray, &a.byteorder, &a.dimfast, &a.dimmid,
                                             &a.dimslow, &a.padding);
    report(code);
    return a;
}

double wavelength_of(cbf_handle h, const char* header)
{
    double value = 0;
    // An existing category is final: its value is returned without the range check below, and
    // stays 0 if the column is missing.
    if (find(h, "diffrn_radiation_wavelength")) {
        column_double(h, "wavelength", &value);
        return value;
    }
    looking_in_comments("Wavelength", " looking for this in comments section...\n");
    // A comment value outside 0.01 to 100, or none, becomes 1.0.
    if (!comment_value(header, "# Wavelength", &value) || value < 0.01 || value > 100) value = 1.0;
    return value;
}

double distance_of(cbf_handle h, const char* header)
{
    double value = 0;
    if (!find(h, "diffrn_measurement")) {
        // Unlike the wavelength, a category whose column cannot be read still falls back to the
        // comments.
        looking_in_comments("Distance", " looking for this in comments section...\n");
    } else if (column_double(h, "sample_detector_distance", &value)) {
        return value;
    } else {
        looking_in_comments("Distance", " looking for this in comments section.\n");
    }
    if (!comment_value(header, "# Detector_distance", &value)) return 100.0;
    // Numbers below 10 are taken as metres and turned into millimetres: 0.25 becomes 250, while 12
    // stays 12. The range check comes after the conversion, so 0.0005 becomes 0.5 and is replaced
    // by 100.
    if (value < 10) value *= 1000.0;
    return value < 1 || value > 10000 ? 100.0 : value;
}

void oscillation_of(cbf_handle h, cbf_geometry* g)
{
    if (!find(h, "diffrn_scan_axis")) return;
    const char* axis = nullptr;
    int code = cbf_find_column(h, "axis_id");
    if (code == 0) code = cbf_get_value(h, &axis);
    report(code);
    // Only a scan about "phi" is used; for another axis the oscillation fields keep the caller's
    // values.
    if (!axis || std::strcmp(axis, "phi") != 0) return;
    column_double(h, "angle_start", &g->osc_start);
    double step = 0;
    if (has_column(h, "angle_range")) {
        report(cbf_get_doublevalue(h, &step));
        g->osc_end = g->osc_start + step;
    } else {
        report_warning("CBF: Can't find angle_range\n");
    }
    // Comes second so that the increment wins over the range when both exist: start 10, range 90
    // and increment 0.5 give an end of 100 first, then 10.5.
    if (has_column(h, "angle_increment")) {
        report(cbf_get_doublevalue(h, &step));
        g->osc_end = g->osc_start + step;
    } else {
        report_warning("CBF: Can't find angle_increment\n");
    }
}

void pixel_size_of(cbf_handle h, const char* header, cbf_geometry* g)
{
    if (find(h, "array_element_size")) {
        int index = 0;
        double size = 0;
        report(cbf_rewind_row(h));
        column_int(h, "index", &index);  // the first row is x whatever its index says
        // The category's sizes are in metres and the geometry's in millimetres: 0.000172 becomes
        // 0.172.
        if (column_double(h, "size", &size)) g->pixel_x = size * 1000.0;
        // The second row is y. With a single row this call fails, the code is reported and pixel_y
        // keeps its earlier value.
        int code = cbf_next_row(h);
        if (code == 0 && column_double(h, "size", &size)) g->pixel_y = size * 1000.0;
        report(code);
        return;
    }
    looking_in_comments("Pixelsize", " looking for this in comments section...\n");
    double value = 0;
    // One number serves both directions: "# Pixel_size 172e-6 m x 172e-6 m" gives 0.172 for x and
    // y. A missing comment yields 0, which the range check below turns into 0.1.
    value = comment_value(header, "# Pixel_size", &value) ? value * 1000.0 : 0;
    if (value < 0.001 || value > 10) value = 0.1;
    g->pixel_x = g->pixel_y = value;
}

void beam_center_of(cbf_handle h, const char* header, cbf_geometry* g)
{
    cbf_detector detector = nullptr;
    // Succeeds only when the file describes its detector well enough for CBFlib to build one; that
    // detector must be freed separately from the handle.
    if (cbf_construct_detector(h, &detector, 0) == 0) {
        double slow = 0, fast = 0, slow_mm = 0, fast_mm = 0;
        // CBFlib gives the slow coordinate first, whereas x here is the fast one, hence the
        // crossed assignments below.
        report(cbf_get_beam_center(detector, &slow, &fast, &slow_mm, &fast_mm));
        g->beam_x = fast;
        g->beam_y = slow;
        cbf_free_detector(detector);
        return;
    }
    // Set before the scan, so that a missing or unreadable comment leaves the marker in place.
    g->beam_x = g->beam_y = beam_not_given;
    looking_in_comments("Beam Center", " looking for this in comments section...\n");
    const char* p = header ? std::strstr(header, "# Beam_xy") : nullptr;
    // Skips to the first digit, sign or point, then reads a pair: "# Beam_xy (1231.50, 1263.50)
    // pixels" gives x 1231.5 and y 1263.5.
    if (p) std::sscanf(p, "%*[^0-9-+.]%lf, %lf", &g->beam_x, &g->beam_y);
    if (g->beam_x < -10000 || g->beam_x > 10000) g->beam_x = g->beam_y = beam_not_given;
}

int32_t overload_of(cbf_handle h)
{
    // 0 stands for no overload value, both here and when the column cannot be read.
    if (!find(h, "array_intensities")) return 0;
    double gain = 0, overload = 0;
    column_double(h, "gain", &gain);
    column_double(h, "overload", &overload);
    return truncate_to_int_or_min(overload);
}

void read_geometry(cbf_handle h, const char* header, cbf_array_info* info, cbf_geometry* g)
{
    const char* key = header ? std::strstr(header, "_array_data.header_convention") : nullptr;
    if (key) {
        key += std::strlen("_array_data.header_convention");
        // For these conventions the comment lines supply all the geometry, and the CIF categories
        // are not consulted.
        if (find_substring(key, "PILATUS", 16) || find_substring(key, "SLS", 16)) {
            parse_minicbf_header(header, info, g);
            return;
        }
    }
    g->wavelength = wavelength_of(h, header);
    g->distance = distance_of(h, header);
    oscillation_of(h, g);
    pixel_size_of(h, header, g);
    beam_center_of(h, header, g);
    if (!comment_value(header, "# Detector_2theta", &g->twotheta)) g->twotheta = 0;
    info->overload = overload_of(h);
}

// --- the array ---

void select_data(cbf_handle h, const char* array_id)
{
    // The geometry helpers have moved the handle to other categories, so the data item must be
    // selected again right before the pixels are read. Without an array_id no row search is made.
    report(cbf_find_category(h, "array_data"));
    if (array_id && has_column(h, "array_id")) report(cbf_find_row(h, array_id));
    report(cbf_find_column(h, "data"));
}

// Converts count elements read into record's buffer (4-byte elements in place,
// wider ones from wide) to 32-bit integers with "-iscale" and "-offset".
void convert_elements(int32_t* out, const void* wide, size_t count, const array_params& a)
{
    // With neither option in effect, 4-byte integers are already final and the pass over them is
    // skipped. Otherwise the offset is added before scaling: offset 10 and scale 2 turn 5 into 30.
    const bool plain = iscale == 1.0 && ioffset == 0;
    if (a.elsize <= 4 && a.realarray) {
        for (size_t i = 0; i < count; i++) {
            float v;
            // The 32-bit slot holds the bits of a float; memcpy reads them without breaking the
            // aliasing rules, and the integer result then replaces them in the same slot.
            std::memcpy(&v, out + i, 4);
            out[i] = plain ? truncate_to_int_or_min(v) : truncate_to_int_or_min(double(float(ioffset) + v) * iscale);
        }
    } else if (a.elsize <= 4) {
        if (plain) return;
        for (size_t i = 0; i < count; i++) {
            // The same bits mean different numbers by signedness: 0xFFFFFFFF is -1 when signed and
            // 4294967295 when not, which matters once it is scaled.
            double v = a.elsigned ? double(out[i]) : double(uint32_t(out[i]));
            out[i] = truncate_to_int_or_min((v + ioffset) * iscale);
        }
    } else if (a.realarray) {
        // No shortcut for plain here: the values must be narrowed into out in either case.
        const double* in = static_cast<const double*>(wide);
        for (size_t i = 0; i < count; i++) out[i] = truncate_to_int_or_min((ioffset + in[i]) * iscale);
    } else {
        // Just the low 32 bits of an element count, read as signed: 4294967301 (2^32 + 5) is taken
        // as 5.
        const int64_t* in = static_cast<const int64_t*>(wide);
        for (size_t i = 0; i < count; i++)
            out[i] = truncate_to_int_or_min((double(ioffset) + double(int32_t(uint32_t(in[i])))) * iscale);
    }
}

// Reads width x height elements into record. false (message printed) when
// the buffer cannot be had or the array holds fewer elements.
bool read_pixels(cbf_handle h, const char* path, image_record& record, const cbf_array_info& info,
                 const array_params& a)
{
    if (claim_image_buffer(path, record, info.width, info.height) != 1) return false;
    // Widened before multiplying, since two int sides can exceed 32 bits: 70000 x 70000 is
    // 4900000000.
    int64_t pixels = int64_t(info.width) * info.height;
    void* wide = nullptr;
    if (a.elsize > 4) {
        report_warning("WARNING: elsize=%d QELM_TYPE=%d\n", int(a.elsize), 4);
        int64_t bytes = 0;
        // wide stays null both when the size is refused and when malloc fails, so one test covers
        // the two.
        if (checked_size({pixels, 8}, max_buffer_bytes, bytes)) wide = std::malloc(bytes);
        if (!wide) {
            report_warning("not enough memory.\n");
            return false;
        }
    }
    size_t read = 0;
    int id = 0;
    report(cbf_get_integerarray(h, &id, wide ? wide : record.Idata, wide ? 8 : 4, a.elsigned,
                                size_t(pixels), &read));
    if (debug) trace("Read %d elements\n", int(read));
    // The library's code has only been printed; the element count decides. Conversion waits for a
    // full read because it goes over every pixel.
    bool complete = read >= size_t(pixels);
    if (complete) convert_elements(record.Idata, wide, size_t(pixels), a);
    else
        report_warning("%s: file %s: binary data end after %lld of %lld pixels.\n",
                     progname, path, static_cast<long long>(read), static_cast<long long>(pixels));
    std::free(wide);
    return complete;
}

// Everything after the parse: size checks, geometry, pixels.
void read_parsed(cbf_handle h, int* status, cbf_array_info* info, cbf_geometry* geometry,
                 const char* path, image_record& record, const char* header)
{
    report(cbf_rewind_datablock(h));
    const char* array_id = find_array_id(h);
    int width = 0, height = 0;
    structure_list_size(h, array_id, &width, &height);
    array_params a = read_array_params(h);
    // The structure list comes first; the dimensions stored with the binary array step in when it
    // lacks either side, and then replace both.
    if (width == 0 || height == 0) {
        width = size_to_int(a.dimfast);
        height = size_to_int(a.dimmid);
    }
    // Such a record must have as many pixels as the current image_nx x image_ny. Only the products
    // are compared, in 64 bits, and the check is skipped without a header.
    if (!grows_own_idata(record) && &record != &mar2 && header &&
        int64_t(image_nx) * image_ny != int64_t(width) * height) {
        report_warning("Error: different image sizes: %d x %d and %d x %d\n", image_nx, image_ny,
                     width, height);
        *status = -1;
        return;
    }
    // Still zero here means that neither source gave a size.
    if (width == 0 || height == 0) {
        report_warning("Error: Image size: %d x %d\n", width, height);
        *status = -1;
        return;
    }
    // read_pixels takes its dimensions from info, so these are set before it runs.
    info->width = width;
    info->height = height;
    read_geometry(h, header, info, geometry);
    select_data(h, array_id);
    if (!read_pixels(h, path, record, *info, a)) *status = -1;
}

// The text after a leading "path\n\n", which the loader puts before the header.
const char* own_header(const char* path, const char* header)
{
    if (!header) return nullptr;
    // For path "a.cbf" and header "a.cbf\n\n###CBF" the result points at "###CBF". It points into
    // header, nothing is copied, and a header without that prefix is returned whole.
    size_t n = std::strlen(path);
    if (std::strncmp(header, path, n) == 0 && std::strncmp(header + n, "\n\n", 2) == 0)
        return header + n + 2;
    return header;
}

// Parses a file held in memory into a new handle; status as cbfwrap's.
// CBFlib's parser is library code that damaged text can crash or hold: every
// file is parsed in a child first, and read only when that parse ended well.
constexpr int parse_deadline_ms = 5000;

// Handed through run_in_child's untyped context. It borrows its pointers, so they must outlive the
// call.
struct parse_probe {
    const char* path;  // the file, when data is null
    const char* data;  // the file in memory, or null
    size_t size;
};

// Answers one question, whether the parse comes to an end. Its result code is ignored, since a
// format error is found again, and handled, by the caller's own parse.
bool parse_in_child(void* context, int fd)
{
    const auto* probe = static_cast<const parse_probe*>(context);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);  // the parent prints the parse's messages itself
    cbf_handle h = nullptr;
    if (cbf_make_handle(&h) != 0) return false;
    FILE* file = probe->data ? nullptr : open_regular_file(probe->path);
    if (!probe->data && !file) return false;
    // Uses the same library calls and digest flag as the real parse, so that both go through the
    // same code.
    if (probe->data) cbf_read_buffered_file(h, nullptr, MSG_DIGESTNOW, probe->data, probe->size);
    else cbf_read_file(h, file, MSG_DIGESTNOW);
    // Sent only after the parser has returned, so a crash or a hang inside it leaves the answer
    // empty.
    const char done = 1;
    return write_all(fd, &done, 1);
}

bool parse_survives(const char* path, const char* data, size_t size)
{
    parse_probe probe{path, data, size};
    std::string answer;
    // A child that could not make a handle or open the file sends no byte either, and ends in the
    // same message.
    if (run_in_child(parse_in_child, &probe, parse_deadline_ms, answer) && answer.size() == 1) return true;
    report_warning("qelm: the CBF file %s could not be parsed (damaged file?)\n", path);
    return false;
}

void parse_memory(cbf_handle h, int* status, const char* data, size_t size)
{
    // Only a plain format error counts as a failed parse. After other codes read_parsed still
    // tries, and its size and pixel-count checks decide.
    int code = cbf_read_buffered_file(h, nullptr, MSG_DIGESTNOW, data, size);
    *status = code == CBF_FORMAT ? -1 : 1;
}

void read_memory_image(int* status, cbf_array_info* info, cbf_geometry* geometry,
                       const char* path, image_record& record, const char* header,
                       const char* data, size_t size)
{
    // data is borrowed for the whole call and stays the caller's to free.
    if (!parse_survives(path, data, size)) {
        *status = -1;
        return;
    }
    cbf_handle h = nullptr;
    if (cbf_make_handle(&h) != 0) {
        *status = 0;
        return;
    }
    parse_memory(h, status, data, size);
    if (*status == 1) read_parsed(h, status, info, geometry, path, record, header);
    // Comes last on both outcomes: the array id and the pixels are reached through the handle.
    cbf_free_handle(h);
}

int finish_read(const char* path, image_record& record, int status, const cbf_array_info& info,
                const cbf_geometry& geometry)
{
    if (debug) trace("cbfwrap: ierr[0] = %d\n", status);
    // Callers see only 1 or -1, so status 0 (nothing could be started) and -1 both end here,
    // before the geometry is applied.
    if (status != 1) return -1;
    if (apply_cbf_geometry(path, record, info, geometry) != 1) return -1;
    // Freed and cleared together, so the record keeps no dangling pointer and a second free does
    // no harm.
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    // Works on the final pixels, after scaling and after the geometry has been applied.
    apply_swap_options(record.Idata, int64_t(info.width) * info.height);
    return 1;
}

}  // namespace

void cbfwrap(int* status, cbf_array_info* info, cbf_geometry* geometry, const char* path,
             image_record& record, const char* header_out)
{
    *status = 0;
    const char* header = own_header(path, header_out);
    if (decompressor_for(path).program) {
        image_stream stream;
        if (open_image_stream(path, stream) < 0) return;  // the read fails without a message
        size_t size = 0;
        char* data = read_all(stream, &size);
        // Closed before data is tested, so the stream is released on failure too.
        close_image_stream(path, stream);
        if (!data) return;
        read_memory_image(status, info, geometry, path, record, header, data, size);
        std::free(data);
        return;
    }
    // Null data makes the child open the path itself; the stream opened further down is a separate
    // one.
    if (!parse_survives(path, nullptr, 0)) {
        *status = -1;
        return;
    }
    cbf_handle h = nullptr;
    if (cbf_make_handle(&h) != 0) return;
    FILE* file = open_regular_file(path);
    if (!file) {
        report_warning(" Couldn't open the CBF file %s\n", path);
        *status = -1;
    } else {
        // The handle owns the stream from here on and closes it when freed.
        int code = cbf_read_file(h, file, MSG_DIGESTNOW);
        *status = code == CBF_FORMAT ? -1 : 1;
        if (*status == 1) read_parsed(h, status, info, geometry, path, record, header);
    }
    cbf_free_handle(h);
}

int read_cbf(const char* path, image_record& record, const char* header_out)
{
    // A diagnostic only: reading goes on with whichever decoder is linked in.
    if (debug && !fast_cbf_decoders_attached())
        trace("Warning: CBFlib's own decoders are in use, not the fast ones\n");
    int status = 0;
    // Zeroed because the readers below leave fields alone when the file has no value for them.
    cbf_array_info info = {};
    cbf_geometry geometry = {};
    cbfwrap(&status, &info, &geometry, path, record, header_out);
    return finish_read(path, record, status, info, geometry);
}

int read_cbf_memory(const char* path, image_record& record, const char* header_out,
                    const char* data, size_t size)
{
    int status = 0;
    cbf_array_info info = {};
    cbf_geometry geometry = {};
    // Goes straight to the memory reader: no decompressor is chosen from the name, so data must
    // already be decompressed.
    read_memory_image(&status, &info, &geometry, path, record, own_header(path, header_out),
                      data, size);
    return finish_read(path, record, status, info, geometry);
}

void print_cbf_error(int code)
{
    // The position is the bit number in CBFlib's code, so the order must not change, and the loop
    // bound below must match the number of entries.
    static const char* const lines[] = {
        "The file format is invalid.",
        "Memory allocation failed.",
        "Invalid function argument.",
        "The value is ASCII (not binary).",
        "The value is binary (not ASCII).",
        "The expected number of bits does not match the actual number written.",
        "The end of the data was reached before the end of the array.",
        "File close error.",
        "File open error.",
        "File read error.",
        "File seek error.",
        "File tell error.",
        "File write error.",
        "A data block with the new name already exists.",
        "The data block, category, column or row does not exist.",
        ("The number read cannot fit into the destination argument.\n        The destination has "
         "been set to the nearest value."),
        "The requested number is not defined (e.g. 0/0).",
        "The requested functionality is not yet implemented.",
    };
    // A code can combine several errors: 3 has bits 0 and 1 set and prints the format and the
    // memory line, both showing 3. A code of 0 prints nothing.
    for (int bit = 0; bit < 18; bit++)
        if (code & (1 << bit))
            report_warning(" Warning, CBFlib error %d: %s\n", code, lines[bit]);
}

// The module's table of entry points (formats/cbf_module.h).
extern "C" const cbf_entries qelm_cbf_entries = {read_cbf, cbf_content_md5};
