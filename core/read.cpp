/*
 * Takes a path through opening, format detection and the matching row of format_readers, then
 * finishes the record that the reader filled. read_frame first resets several globals, because
 * detection and the readers pass results through them as well as through the record. After a
 * successful read it runs the row's finishing step, then the geometry defaults, then scale and
 * offset; read_image adds rotation and flips. A failing step ends the read with -1, and what the
 * reader had written by then is not rolled back here.
 */
#include "core/read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/byte_order.h"
#include "core/files.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/text.h"
#include "core/window_start.h"

namespace {

bool directory_reported = false;  // a directory was named once this run

// Standard error, and the message area outside standalone mode.
void report(const char* format, const char* path)
{
    report_message(format, path);
}

// In window mode the first directory of a run only means "choose a file": the
// Load window is the answer to it, so it gets no message.
void report_directory(const char* path)
{
    if (standalone_mode) {
        report_warning("error: %s is a directory.\n", path);
        return;
    }
    if (!directory_reported) {
        directory_reported = true;
        return;
    }
    report("error: %s is a directory.", path);
}

void report_error(const format_reader& reader, const char* path)
{
    switch (reader.on_failure) {
    case failure_line::own: break;
    case failure_line::format:
    case failure_line::hdf5: report("read error on: %s", path); break;
    case failure_line::header: report("Read error on: %s.", path); break;
    case failure_line::cbf:
        report("Read error on CBF file: %s.", path);
        // Copies sizeof image_header bytes whatever the text's length, so header_text must be at
        // least that large.
        std::memcpy(image_header, header_text, sizeof image_header);
        break;
    }
}

// A decompressor that failed has delivered a damaged or partial file, even
// when the bytes the reader wanted were all there.
int report_decompressor_failure(const char* path)
{
    report("error: decompressing %s failed.", path);
    return -1;
}

int not_supported(const format_reader& reader, const char* path)
{
    report_message("%s images are not supported yet: %s",
                  reader.name, path);
    return -1;
}

// A zero field counts as not given by the file. For HDF5 a nonzero pixelsize setting replaces even
// a size the file gave: file 0.075 with setting 0.1 ends as 0.1, with setting 0 it stays 0.075,
// and start_pixelsize is used only when both are 0. The wavelength setting, by contrast, only
// fills a gap.
void fill_defaults(read_defaults defaults, image_record& record)
{
    if (defaults == read_defaults::none) return;
    if (record.distance == 0.0f) record.distance = float(start_distance);
    if (defaults == read_defaults::hdf5) {
        // The settings hold the user's values or the start values here, never
        // another image's: every load starts them afresh (core/user_values.h).
        if (record.lambda == 0.0f) record.lambda = float(xray_wavelength != 0.0 ? xray_wavelength : start_wavelength);
        if (pixelsize != 0.0) record.p_x = float(pixelsize);
    } else if (record.lambda == 0.0f) {
        record.lambda = float(start_wavelength);
    }
    if (record.p_x == 0.0f) record.p_x = float(start_pixelsize);
}

// v -> trunc((v + ioffset) * iscale): the sum in 32-bit integers (unsigned with
// -uint, whose data keep their bit patterns until here), the product in double.
void apply_scale_offset(image_record& record)
{
    if (iscale == 1.0 && ioffset == 0) return;
    int64_t n = int64_t(record.total_pixels_x) * record.total_pixels_y;
    int32_t* data = record.Idata;
    for (int64_t i = 0; i < n; i++) {
        // Adding as unsigned makes an overflow wrap, where a signed overflow would be undefined.
        // The same bits are then read either way: 0xFFFFFFFF with offset 0 counts as 4294967295
        // under -uint and as -1 otherwise. Plain case: pixel 5, offset 10, scale 2 gives 30.
        uint32_t sum = uint32_t(data[i]) + uint32_t(ioffset);
        double value = force_uint ? double(sum) : double(int32_t(sum));
        data[i] = truncate_to_int(value * iscale);
    }
}

}  // namespace

int orient_image(image_record& record)
{
    int w = record.total_pixels_x, h = record.total_pixels_y;
    if (rotate_degrees != 0) {
        if (rotate_image_i32(record.Idata, w, h, rotate_degrees) != 1) return -1;
        if (rotate_degrees == 90 || rotate_degrees == -90 || rotate_degrees == 270 || rotate_degrees == -270) {
            std::swap(w, h);
            record.total_pixels_x = w;
            record.total_pixels_y = h;
            image_nx = w;
            image_ny = h;
        }
    }
    // Flips come after the turn and use the exchanged sizes: a 2048 x 2560 image turned by 90
    // degrees is mirrored as 2560 x 2048. Swapping the two steps would change the result of a
    // quarter turn with one flip.
    if (flip_flags & 1) flip_image(record.Idata, w, h, 1);
    if (flip_flags & 2) flip_image(record.Idata, w, h, 2);
    return 1;
}

namespace {

// Opens and recognises path; on failure the message is printed and the stream closed.
int open_and_detect(const char* path, image_stream& stream)
{
    if (is_directory(path)) {
        report_directory(path);
        return -1;
    }
    int opened = open_image_stream(path, stream);
    if (opened < 0) {
        // errno still has to be the one the open left, so no other call may come between the open
        // and this message.
        report_message("%s: %s", path,
                      opened == not_regular_file ? "not a regular file" : std::strerror(errno));
        return -1;
    }
    if (detect_file_type(path, stream) < 0) {
        report("Unknown File type: %s", path);
        // read_frame returns at once when this function fails, so the stream has to be closed
        // here.
        close_image_stream(path, stream);
        return -1;
    }
    return 1;
}

}  // namespace

void append_header_text(const char* text)
{
    append_bounded(header_text, sizeof header_text, text);
}

void append_header_line(const char* line)
{
    constexpr size_t longest_lines = 79998;  // header_text the lines may make, before the newline
    // The newline makes the 79999th character: 79990 characters of text take a line of 8, but a
    // line of 9 is dropped.
    if (std::strlen(header_text) + std::strlen(line) > longest_lines) return;
    append_bounded(header_text, sizeof header_text, line);
    append_bounded(header_text, sizeof header_text, "\n");
}

void print_mar_header(const image_record& record)
{
    // The path and blank line that read_frame puts first count towards these 100 characters.
    if (std::strlen(header_text) > 100) return;
    static const char* const int_names[] = {
        "total_pixels_x", "total_pixels_y", "lrecl", "max_rec", "overflow_pixels",
        "overflow_records", "counts_per_sec_start", "counts_per_sec_end", "exposure_time_sec",
        "programmed_exp_time_units"};
    static const char* const float_names[] = {
        "programmed_exposure_time", "r_min", "r_max", "p_r", "p_l", "p_x", "p_y", "centre_x",
        "centre_y", "lambda", "distance", "phi_start", "phi_end", "omega", "multiplier"};
    // The fields are fetched by byte offset, so the record must begin with ten 32-bit integers and
    // then fifteen floats, in the order of the two name tables. "lambda", float number 9, is read
    // at byte 40 + 4 * 9 = 76. Reordering the record's members would print values under wrong
    // names.
    const char* area = reinterpret_cast<const char*>(&record);
    char line[128];
    for (int i = 0; i < 10; i++) {
        int32_t v;
        std::memcpy(&v, area + 4 * i, 4);
        std::snprintf(line, sizeof line, "%26s %6d\n", int_names[i], v);
        append_header_text(line);
    }
    for (int i = 0; i < 15; i++) {
        float v;
        std::memcpy(&v, area + 40 + 4 * i, 4);
        std::snprintf(line, sizeof line, "%26s %6.4g\n", float_names[i], double(v));
        append_header_text(line);
    }
    // One byte more than the field, so that the text ends even when all 24 bytes are used.
    char date[25] = {};
    std::memcpy(date, record.scanning_date_time, 24);
    std::snprintf(line, sizeof line, "%26s %24s\n", "scanning_date_time", date);
    append_header_text(line);
}

void after_mar_read(image_record& record)
{
    file_type = format_mar;
    print_mar_header(record);
}

int read_frame(const char* path, image_record& record)
{
    image_reads++;
    fast_stats = 0;
    pilatus12m = 0;
    // Put back on the exits where no reader has run; once a reader has been called, its value
    // stands, even if it failed.
    const int previous_mar345 = is_mar345;
    is_mar345 = 0;
    std::snprintf(header_text, sizeof header_text, "%s\n\n", path);
    slabs_refused = 0;
    read_recognised = 0;

    image_stream stream;
    if (open_and_detect(path, stream) < 0) {
        is_mar345 = previous_mar345;
        return -1;
    }
    read_recognised = 1;
    total_slabs = 1;
    // Guards the table lookups below against a code outside the table.
    const bool known = file_type >= 0 && file_type < format_code_count;
    if (!known) report_warning("Input is BAD.\n");
    else if (format_readers[file_type].input_line_always || verbose)
        report_warning("%s", format_readers[file_type].input_line);
    if (!fix_twotheta) detector_twotheta = 0.0;
    if (!known || file_type == format_none) {
        report_message("bad data format: %d", file_type);
        close_image_stream(path, stream);
        is_mar345 = previous_mar345;
        return -1;
    }

    const format_reader& reader = format_readers[file_type];
    reader_applied_scale = 0;
    std::string reason;  // what the reader says on stderr alone
    // Collection must be switched off again before this function returns, since reason is a local
    // string.
    collect_warnings(&reason);
    int rc = reader.read ? reader.read(path, record, stream) : not_supported(reader, path);
    collect_warnings(nullptr);
    // The TIFF and CBF readers have closed the stream already, so a second close must remain
    // harmless.
    close_image_stream(path, stream);
    if (!reader.read) is_mar345 = previous_mar345;
    if (rc != 1) {
        show_in_message_area(reason);  // the window says why, in the same words
        report_error(reader, path);
        return -1;
    }
    if (stream.decompressor_failed) return report_decompressor_failure(path);
    if (reader.after_success) reader.after_success(record);
    fill_defaults(reader.defaults, record);
    // A reader that has scaled the pixels itself sets reader_applied_scale, which keeps the factor
    // and offset from being applied twice.
    if (reader.scale_after && !reader_applied_scale) apply_scale_offset(record);
    return 1;
}

int read_image(const char* path, image_record& record)
{
    if (read_frame(path, record) != 1) return -1;
    return orient_image(record);
}
