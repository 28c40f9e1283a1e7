#include "formats/smv_write.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/beam_center_file.h"
#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/crop.h"
#include "core/detect.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "core/parallel_blocks.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/text.h"
#include "formats/pack.h"
#include "formats/smv_header.h"
#include "formats/state.h"

namespace {

constexpr int64_t chunk_values = int64_t(1) << 20;  // values converted per write on a big-endian host

void put_number(const char* key, const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    put_smv_value(key, text, smv_header);
}

// Puts a geometry key only when the setting differs from the header's value.
void update_geometry_key(const char* key, const char* format, double setting)
{
    char value[smv_value_size];
    get_smv_value(key, value, smv_header);
    double in_header = value[0] ? std::atof(value) : 0.0;
    if (std::fabs(setting - in_header) > 0.001) put_number(key, format, setting);
}

bool has_smv_key(const char* key)
{
    char value[smv_value_size];
    get_smv_value(key, value, smv_header);
    return value[0] != '\0';
}

bool has_32bit_type()
{
    static const char* const names[] = {"signed_int",      "signed_integer", "long_integer",
                                        "signed_long",     "unsigned_long",  "unsigned_int",
                                        "unsigned_integer"};
    char type[smv_value_size];
    get_smv_value("TYPE", type, smv_header);
    for (const char* name : names)
        if (starts_with_any_case(type, name)) return true;
    return false;
}

// True when a type value, as the reader takes it (leading blanks dropped, any
// case), names unsigned 16-bit data, or is empty: no such line, the default.
bool names_16bit_data(const char* value)
{
    while (*value == ' ' || *value == '\t') value++;
    return !value[0] || strncasecmp(value, "unsigned_short", 14) == 0 ||
           strncasecmp(value, "unsigned short int", 18) == 0;
}

// 16-bit data under a header whose TYPE or d*TREK Data_type line names
// another type would be read back by that type; the line that does says
// what follows instead.
void declare_16bit_data()
{
    char type[smv_value_size], dtrek_type[smv_value_size];
    get_smv_value("TYPE", type, smv_header);
    get_smv_value("Data_type", dtrek_type, smv_header);
    if (names_16bit_data(type) && names_16bit_data(dtrek_type)) return;
    if (!names_16bit_data(type) || !type[0]) put_smv_value("TYPE", "unsigned_short", smv_header);
    if (!names_16bit_data(dtrek_type)) put_smv_value("Data_type", "unsigned short int", smv_header);
    pad_smv_header(smv_header, 512);
}

// The signed 32-bit data written, named both ways: readers that know only the
// d*TREK Data_type line (fabio) take data without one for 16-bit.
void declare_32bit_data()
{
    put_smv_value("TYPE", "long_integer", smv_header);
    put_smv_value("Data_type", "long int", smv_header);
    pad_smv_header(smv_header, 512);
}

// The values little-endian: on a little-endian host they go out as they lie,
// in one write the stream passes straight to the file; otherwise converted a
// chunk at a time.
template <typename T>
bool write_little_endian(const T* values, int64_t count, FILE* out)
{
    if (!is_big_endian()) return std::fwrite(values, sizeof(T), size_t(count), out) == size_t(count);
    std::vector<unsigned char> bytes(size_t(chunk_values) * sizeof(T));
    for (int64_t done = 0; done < count;) {
        int64_t n = count - done < chunk_values ? count - done : chunk_values;
        for (int64_t i = 0; i < n; i++) {
            const auto u = static_cast<std::make_unsigned_t<T>>(values[done + i]);
            for (size_t k = 0; k < sizeof(T); k++)
                bytes[size_t(i) * sizeof(T) + k] = static_cast<unsigned char>(u >> (8 * k));
        }
        if (std::fwrite(bytes.data(), sizeof(T), size_t(n), out) != size_t(n)) return false;
        done += n;
    }
    return true;
}

bool write_32bit(const int32_t* data, int64_t count, FILE* out) { return write_little_endian(data, count, out); }

uint16_t clamp16(int32_t v) { return v > 65535 ? 65535 : v < 0 ? 0 : uint16_t(v); }

bool write_16bit(const uint16_t* pixels, int64_t count, FILE* out) { return write_little_endian(pixels, count, out); }

bool write_header(FILE* out)
{
    size_t n = std::strlen(smv_header);
    return std::fwrite(smv_header, 1, n, out) == n;
}

// Header, then the data in the form the settings and the header choose.
int write_body(const char* name, FILE* out, const image_record& record, int64_t count)
{
    if (smv32bits) {
        declare_32bit_data();
        if (!write_header(out) || !write_32bit(record.Idata, count, out)) {
            report_error("%s: write error on %s\n", progname, name);
            return -1;
        }
        return 1;
    }
    if (has_32bit_type()) {
        declare_32bit_data();
        if (!write_header(out)) {
            report_error("%s: write error on %s\n", progname, name);
            return -1;
        }
        if (!write_32bit(record.Idata, count, out)) {
            report_error("%s: write error on  %s\n", progname, name);
            return -1;
        }
        return 1;
    }
    uint16_t* pixels = static_cast<uint16_t*>(allocate_image_memory(count * 2));
    if (!pixels) {
        print_message("Not enough memory.");
        return -1;
    }
    const int threads = image_pass_threads(count);
#pragma omp parallel for if (threads > 1) num_threads(threads) schedule(dynamic, image_pass_run)
    for (int64_t i = 0; i < count; i++) pixels[i] = clamp16(record.Idata[i]);
    declare_16bit_data();
    // The packed image goes onto the same stream right after the header,
    // never through a second open of the path.
    bool ok =
        write_header(out) && (smv_packed ? write_packed_stream(pixels, record.total_pixels_x,
                                                               record.total_pixels_y, out) == 1
                                         : write_16bit(pixels, count, out));
    std::free(pixels);
    if (!ok) report_error("%s: write error on %s\n", progname, name);
    return ok ? 1 : -1;
}

// A crop rectangle: width x height pixels with its top-left corner at (x, y).
// Header geometry from the loaded image, each unless the user fixed it.
void take_image_geometry()
{
    if (!fix_pixelsize) {
        pixelsize = main_image.p_x;
        if (pixelsize > 10.0) pixelsize /= 1000.0;
        if (pixelsize <= 0.0) pixelsize = file_type == format_mar ? 0.15 : 0.0707;
    }
    if (!fix_wavelength && main_image.lambda > 0.0f) xray_wavelength = main_image.lambda;
    if (!fix_distance && main_image.distance > 0.0f) detector_distance = main_image.distance;
}

// Replaces main_image by the crop rectangle, which lies inside it; the header
// follows the new size.
int crop_main_image(const crop_box& box, int32_t* region, int64_t count)
{
    copy_region(main_image.Idata, image_nx, image_ny, region, box.width, box.height, box.x, box.y);
    char text[32];
    std::snprintf(text, sizeof text, "%d", box.width);
    put_smv_value("SIZE1", text, smv_header);
    std::snprintf(text, sizeof text, "%d", box.height);
    put_smv_value("SIZE2", text, smv_header);
    main_image.total_pixels_x = image_nx = box.width;
    main_image.total_pixels_y = image_ny = box.height;
    if (alloc_idata(count) != 1) return -1;
    std::memcpy(main_image.Idata, region, size_t(count) * sizeof *region);
    return 1;
}

}  // namespace

int write_smv(const char* path, FILE* out, image_record& record, smv_beam_center centre)
{
    const char* name = path && path[0] ? path : "stdout";
    update_geometry_key("DISTANCE", "%1.3f", detector_distance);
    update_geometry_key("PIXEL_SIZE", "%1.6f", pixelsize);
    update_geometry_key("WAVELENGTH", "%1.6f", xray_wavelength);

    const double read_x = beam_x_px, read_y = beam_y_px;
    read_beam_center_file(&beam_x_px, &beam_y_px);
    // The pixel centre is whole pixels for the display; the header's own
    // millimetres stay unless the beam-centre file gave another centre.
    const bool keep = centre == smv_beam_center::as_read && beam_x_px == read_x && beam_y_px == read_y &&
                      has_smv_key("BEAM_CENTER_X") && has_smv_key("BEAM_CENTER_Y");
    if (!keep) {
        if (beam_x_px == -1.0 && beam_y_px == -1.0) {
            beam_x_px = image_nx / 2;
            beam_y_px = image_ny / 2;
        }
        pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
        put_number("BEAM_CENTER_X", "%1.2f", beam_x_mm);
        put_number("BEAM_CENTER_Y", "%1.2f", beam_y_mm);
    }
    pad_smv_header(smv_header, 512);

    int64_t count = 0;
    int result = -1;
    if (!checked_pixels(record.total_pixels_x, record.total_pixels_y, count) || !record.Idata)
        report_error("%s: nothing to write on %s\n", progname, name);
    else
        result = write_body(name, out, record, count);
    if (std::fclose(out) != 0 && result == 1) {
        report_error("%s: write error on %s\n", progname, name);
        result = -1;
    }
    return result;
}

int convert_to_smv(const char* input_path, const char* output_path)
{
    // The crop is clipped to the image and its buffer made first, so that a
    // refusal or a failure leaves no empty output behind. The output is written
    // beside its name and published only when complete (never over an existing
    // file or link, also one that appeared meanwhile).
    std::vector<int32_t> region;
    crop_box box{};
    crop_state crop = crop_state::none;
    if (int status = begin_conversion(input_path, output_path, box, region, crop)) return status;
    take_image_geometry();
    output_file out;
    if (open_output_file(out, output_path, existing_output::refuse) != 0) {
        report_warning("qelm: can not open output file %s\n", output_path);
        return 1;  // the job failed: never reported as success
    }
    // A conversion changes no geometry: an SMV file's own centre lines stay
    // as read unless the user gave or moved the centre or the image is turned,
    // flipped or cropped.
    const bool centre_as_read = file_type == format_smv && beam_center_known && !fix_beam_center &&
                                !swap_beam_center && !flip_beam && rotate_degrees == 0 && flip_flags == 0 &&
                                crop == crop_state::none;
    if (file_type != format_smv) make_smv_header();
    if (crop == crop_state::ready && crop_main_image(box, region.data(), int64_t(region.size())) != 1) {
        discard_output_file(out);
        return -1;
    }
    const bool written = write_smv(output_path, out.stream, main_image,
                                   centre_as_read ? smv_beam_center::as_read : smv_beam_center::from_settings) == 1;
    out.stream = nullptr;  // write_smv has closed it, checking the close
    if (!written) {
        discard_output_file(out);
        return 1;
    }
    const int error = publish_output_file(out);
    if (error == 0) return 0;
    if (error == EEXIST) {
        say_not_published(output_path, error);
    } else {
        report_warning("qelm: can not open output file %s\n", output_path);
    }
    return 1;
}
