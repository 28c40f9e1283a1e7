#include "formats/smv_write.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/beam_center_file.h"
#include "core/checked_size.h"
#include "core/settings.h"
#include "display/messages.h"
#include "formats/pack.h"
#include "formats/report.h"
#include "formats/smv_header.h"
#include "formats/state.h"
#include "output/state.h"
#include "ui/image/coords.h"
#include "ui/image/state.h"

namespace {

constexpr int64_t chunk_values = 65536;  // values converted per write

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

bool has_32bit_type()
{
    static const char* const names[] = {"signed_int",      "signed_integer", "long_integer",
                                        "signed_long",     "unsigned_long",  "unsigned_int",
                                        "unsigned_integer"};
    char type[smv_value_size];
    get_smv_value("TYPE", type, smv_header);
    for (const char* name : names)
        if (strncasecmp(type, name, std::strlen(name)) == 0) return true;
    return false;
}

void store_le32(unsigned char* to, int32_t v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; i++) to[i] = static_cast<unsigned char>(u >> (8 * i));
}

bool write_32bit(const int32_t* data, int64_t count, FILE* out)
{
    std::vector<unsigned char> bytes(size_t(chunk_values) * 4);
    for (int64_t done = 0; done < count;) {
        int64_t n = count - done < chunk_values ? count - done : chunk_values;
        for (int64_t i = 0; i < n; i++) store_le32(&bytes[size_t(4 * i)], data[done + i]);
        if (std::fwrite(bytes.data(), 4, size_t(n), out) != size_t(n)) return false;
        done += n;
    }
    return true;
}

uint16_t clamp16(int32_t v) { return v > 65535 ? 65535 : v < 0 ? 0 : uint16_t(v); }

bool write_16bit(const uint16_t* pixels, int64_t count, FILE* out)
{
    std::vector<unsigned char> bytes(size_t(chunk_values) * 2);
    for (int64_t done = 0; done < count;) {
        int64_t n = count - done < chunk_values ? count - done : chunk_values;
        for (int64_t i = 0; i < n; i++) {
            bytes[size_t(2 * i)] = static_cast<unsigned char>(pixels[done + i] & 0xff);
            bytes[size_t(2 * i + 1)] = static_cast<unsigned char>(pixels[done + i] >> 8);
        }
        if (std::fwrite(bytes.data(), 2, size_t(n), out) != size_t(n)) return false;
        done += n;
    }
    return true;
}

bool write_header(FILE* out)
{
    size_t n = std::strlen(smv_header);
    return std::fwrite(smv_header, 1, n, out) == n;
}

// Header, then the data in the form the settings and the header choose.
int write_body(const char* name, FILE* out, const image_record& record, int64_t count)
{
    if (smv32bits) {
        put_smv_value("TYPE", "long_integer", smv_header);
        pad_smv_header(smv_header, 512);
        if (!write_header(out) || !write_32bit(record.Idata, count, out)) {
            report_failure("%s: write error on %s\n", progname, name);
            return -1;
        }
        return 1;
    }
    if (has_32bit_type()) {
        if (!write_header(out)) {
            report_failure("%s: write error on %s\n", progname, name);
            return -1;
        }
        if (!write_32bit(record.Idata, count, out)) {
            report_failure("%s: write error on  %s\n", progname, name);
            return -1;
        }
        return 1;
    }
    uint16_t* pixels = static_cast<uint16_t*>(std::malloc(size_t(count) * 2));
    if (!pixels) {
        print_message("Not enough memory.");
        return -1;
    }
    for (int64_t i = 0; i < count; i++) pixels[i] = clamp16(record.Idata[i]);
    // The packed image goes onto the same stream right after the header,
    // never through a second open of the path.
    bool ok =
        write_header(out) && (smv_packed ? write_packed_stream(pixels, record.total_pixels_x,
                                                               record.total_pixels_y, out) == 1
                                         : write_16bit(pixels, count, out));
    std::free(pixels);
    if (!ok) report_failure("%s: write error on %s\n", progname, name);
    return ok ? 1 : -1;
}

// Copies the w x h rectangle at (x0, y0) of the image; pixels outside it are 0.
void copy_crop(const int32_t* image, int width, int height, int32_t* out, int w, int h, int x0,
               int y0)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int64_t sx = int64_t(x0) + x, sy = int64_t(y0) + y;
            bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
            out[int64_t(y) * w + x] = inside ? image[sy * width + sx] : 0;
        }
}

// Header geometry from the loaded image, each unless the user fixed it.
void take_image_geometry()
{
    if (!fix_pixelsize) {
        pixelsize = main_image.p_x;
        if (pixelsize > 10.0) pixelsize /= 1000.0;
        if (pixelsize <= 0.0) pixelsize = file_type == 2 ? 0.15 : 0.0707;
    }
    if (!fix_wavelength && main_image.lambda > 0.0f) wavelength = main_image.lambda;
    if (!fix_distance && main_image.distance > 0.0f) distance = main_image.distance;
}

// Replaces main_image by its crop rectangle; the header follows the new size.
int crop_main_image(int32_t* region, int64_t count)
{
    copy_crop(main_image.Idata, nx, ny, region, sa_crop_w, sa_crop_h, sa_crop_x, sa_crop_y);
    char text[32];
    std::snprintf(text, sizeof text, "%d", sa_crop_w);
    put_smv_value("SIZE1", text, smv_header);
    std::snprintf(text, sizeof text, "%d", sa_crop_h);
    put_smv_value("SIZE2", text, smv_header);
    main_image.total_pixels_x = nx = sa_crop_w;
    main_image.total_pixels_y = ny = sa_crop_h;
    if (alloc_idata(count) != 1) return -1;
    std::memcpy(main_image.Idata, region, size_t(count) * sizeof *region);
    return 1;
}

}  // namespace

int write_smv(const char* path, FILE* out, image_record& record)
{
    const char* name = path && path[0] ? path : "stdout";
    update_geometry_key("DISTANCE", "%1.3f", distance);
    update_geometry_key("PIXEL_SIZE", "%1.6f", pixelsize);
    update_geometry_key("WAVELENGTH", "%1.6f", wavelength);

    read_beam_center_file(&beam_x_px, &beam_y_px);
    if (beam_x_px == -1.0 && beam_y_px == -1.0) {
        beam_x_px = nx / 2;
        beam_y_px = ny / 2;
    }
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    put_number("BEAM_CENTER_X", "%1.2f", beam_x_mm);
    put_number("BEAM_CENTER_Y", "%1.2f", beam_y_mm);
    pad_smv_header(smv_header, 512);

    int64_t count = 0;
    int result = -1;
    if (!checked_pixels(record.total_pixels_x, record.total_pixels_y, count) || !record.Idata)
        report_failure("%s: nothing to write on %s\n", progname, name);
    else
        result = write_body(name, out, record, count);
    if (std::fclose(out) != 0 && result == 1) {
        report_failure("%s: write error on %s\n", progname, name);
        result = -1;
    }
    return result;
}

int convert_to_smv(const char* input_path, const char* output_path)
{
    nx = main_image.total_pixels_x;
    ny = main_image.total_pixels_y;
    if (nx < 1 || ny < 1) {
        std::fprintf(stderr, "qelm: error loading %s (%d x %d pixels)\n", input_path, nx, ny);
        std::fflush(stderr);
        return -1;
    }
    take_image_geometry();

    // The crop buffer comes first, so that a failure leaves no empty output behind.
    std::vector<int32_t> region;
    int64_t crop_count = 0;
    bool crop = int64_t(sa_crop_w) * sa_crop_h > 0;
    if (crop) {
        if (!checked_pixels(sa_crop_w, sa_crop_h, crop_count)) crop_count = -1;
        try {
            if (crop_count > 0) region.resize(size_t(crop_count));
        } catch (const std::bad_alloc&) {
            crop_count = -1;
        }
        if (crop_count < 0) {
            std::fprintf(stderr, "qelm: memory allocation error (%lld bytes)\n",
                         static_cast<long long>(int64_t(sa_crop_w) * sa_crop_h * 4));
            std::fflush(stderr);
            return -1;
        }
    }

    // O_EXCL: an existing file or link is never replaced or followed, and no
    // other process can slip one in between a check and the creation.
    // No output written is a failed job (status 1), never reported as success.
    int fd = open(output_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            std::fprintf(stderr, "Qelm will not overwrite existing file %s\n", output_path);
        else
            std::fprintf(stderr, "qelm: can not open output file %s\n", output_path);
        std::fflush(stderr);
        return 1;  // the job failed: never reported as success
    }
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        std::fprintf(stderr, "qelm: can not open output file %s\n", output_path);
        std::fflush(stderr);
        return 1;
    }

    if (file_type != 3) make_smv_header();
    if (crop && crop_main_image(region.data(), crop_count) != 1) {
        std::fclose(out);
        return -1;
    }
    return write_smv(output_path, out, main_image) == 1 ? 0 : 1;
}
