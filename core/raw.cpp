#include "core/raw.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/detect.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_impl.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/run_modes.h"
#include "formats/pack.h"

namespace {

struct raw_type {
    int code;                 // format code
    int element_bytes;        // bytes per element in the file
    const char* description;  // first words of the header_text line
};

const raw_type raw_types[] = {
    {format_raw_ushort, 2, "Binary Unsigned Short"}, {format_raw_int, 4, "Binary Signed Int"},
    {format_raw_uchar, 1, "Binary Unsigned Char"},   {format_raw_short, 2, "Binary Signed Short"},
    {format_raw_long, 8, "Binary Long"},             {format_raw_float, 4, "Binary Float"},
    {format_raw_double, 8, "Binary Double"},         {format_raw_char, 1, "Binary Signed Char"},
    {format_raw_uint, 4, "Binary Unsigned Int"},
};

const raw_type* raw_type_of(int code)
{
    for (const raw_type& t : raw_types)
        if (t.code == code) return &t;
    return nullptr;
}

int fail(const char* path, image_stream& stream)
{
    close_image_stream(path, stream);
    return -1;
}

int read_error(const char* path, image_stream& stream)
{
    report_message("Read error on %s.", path);
    return fail(path, stream);
}

// Drops count bytes from the stream in reads of at most 512 bytes.
bool skip_bytes(image_stream& stream, int64_t count)
{
    unsigned char scratch[512];
    while (count > 512) {
        if (read_stream(stream, scratch, 512) != 512) return false;
        count -= 512;
    }
    return count <= 0 || read_stream(stream, scratch, count) == count;
}

// The swap options in their fixed order over the data as read. The byte-order
// routines count bytes in 32 bits, so large buffers go in pieces of whole
// 64-bit units; every swap is local to its unit, so the result is the same.
void apply_swap_options(void* data, int64_t bytes)
{
    constexpr int64_t piece = int64_t(1) << 30;
    unsigned char* p = static_cast<unsigned char*>(data);
    for (int64_t at = 0; at < bytes; at += piece) {
        int32_t n = int32_t(bytes - at < piece ? bytes - at : piece);
        if (swap_bytes) swap_bytes_16(p + at, n);
        if (swap_words) swap_halfwords_32(p + at, n);
        if (swap_dwords) swap_words_64(p + at, n);
    }
}

// Gives record the size width x height and a buffer that holds it: a first
// frame's record grows its own; a further frame must match the first frame,
// whose size its buffer has.
int size_record(const char* path, image_record& record, int width, int height, int64_t& n)
{
    if (!checked_pixels(width, height, n)) {
        report_warning("%s: file %s is %d x %d pixels.\n", progname, path, width, height);
        return -1;
    }
    record.total_pixels_x = width;
    record.total_pixels_y = height;
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    if (grows_own_idata(record)) return alloc_record_idata(record, n);
    if (debug) trace("marimage == mar2\n");
    const image_record& first = first_frame_record();
    if (width != first.total_pixels_x || height != first.total_pixels_y || idata_capacity_of(record) < n) {
        report_warning("qelm: error: file1: %d x %d, file2: %d x %d\n",
                     first.total_pixels_x, first.total_pixels_y, width, height);
        return -1;
    }
    return 1;
}

bool scale_or_offset() { return iscale != 1.0 || ioffset != 0; }

int32_t from_long(int64_t v)
{
    if (!scale_or_offset()) return int32_t(uint32_t(uint64_t(v)));  // the low 32 bits
    int64_t sum = int64_t(uint64_t(v) + uint64_t(int64_t(ioffset)));  // wraps, never traps
    return truncate_to_int(double(sum) * iscale);
}

int32_t from_float(float v)
{
    if (!scale_or_offset()) return truncate_to_int(v);
    return truncate_to_int(double(v + float(ioffset)) * iscale);
}

int32_t from_double(double v)
{
    if (!scale_or_offset()) return truncate_to_int(v);
    return truncate_to_int((v + ioffset) * iscale);
}

// 64-bit elements do not fit the 32-bit buffer: they go through a temporary array.
int read_wide(const char* path, image_record& record, image_stream& stream, int64_t n)
{
    const int64_t bytes = n * 8;
    unsigned char* wide = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
    if (!wide) {
        report_message("not enough memory: %lld bytes.",
                      static_cast<long long>(bytes));
        return fail(path, stream);
    }
    if (read_from_start(stream, wide, bytes) != bytes) {
        std::free(wide);
        return read_error(path, stream);
    }
    apply_swap_options(wide, bytes);
    if (file_type == format_raw_long) convert_elements<int64_t>(wide, record.Idata, n, from_long);
    else convert_elements<double>(wide, record.Idata, n, from_double);
    std::free(wide);
    return 1;
}

// Elements of up to 4 bytes are read straight into the record's buffer and widened there.
int read_narrow(const char* path, image_record& record, image_stream& stream, int64_t n,
                int element_bytes)
{
    const int64_t bytes = n * element_bytes;
    if (read_from_start(stream, record.Idata, bytes) != bytes) return read_error(path, stream);
    apply_swap_options(record.Idata, bytes);
    int32_t* data = record.Idata;
    switch (file_type) {
    case format_raw_ushort:
        if (fuji) {
            int32_t table[1024];
            build_fuji_table(table);
            widen_in_place<uint16_t>(data, n, [&](uint16_t v) { return v <= 1022 ? table[v] : 9910; });
        } else {
            widen_in_place<uint16_t>(data, n, [](uint16_t v) { return int32_t(v); });
        }
        break;
    case format_raw_uchar: widen_in_place<uint8_t>(data, n, [](uint8_t v) { return int32_t(v); }); break;
    case format_raw_short: widen_in_place<int16_t>(data, n, [](int16_t v) { return int32_t(v); }); break;
    case format_raw_char: widen_in_place<int8_t>(data, n, [](int8_t v) { return int32_t(v); }); break;
    case format_raw_float:
        convert_elements<float>(reinterpret_cast<unsigned char*>(data), data, n, from_float);
        break;
    default: break;  // 32-bit integers keep their bit patterns
    }
    return 1;
}

// Reads the packed file's own size from its identifier line without
// decoding: a further frame must be known to fit before it is decoded.
bool packed_size(const char* path, int& width, int& height)
{
    FILE* file = open_regular_file(path);
    if (!file) return false;
    char line[8192];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
        int64_t x = 0, y = 0;
        if (parse_packed_identifier(line, &x, &y) != 0 && x != 0 && y != 0) {
            // At most max_image_pixels + 1 each: an int, refused later when too large.
            width = int(x);
            height = int(y);
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

int read_packed_raw(const char* path, image_record& record, image_stream& stream)
{
    const bool grows = grows_own_idata(record);
    int64_t n = 0;
    if (!grows) {
        int w = 0, h = 0;
        packed_size(path, w, h);
        if (size_record(path, record, w, h, n) < 0) return fail(path, stream);
    }
    std::free(record.orig_idata);
    record.orig_idata = nullptr;
    char line[8192] = "";
    int width = 0, height = 0;
    FILE* from_start = open_from_start(stream);
    if (!from_start) return fail(path, stream);
    int decoded = read_packed_image(grows ? nullptr : reinterpret_cast<uint16_t*>(record.Idata),
                                    grows ? 0 : idata_capacity_of(record) * 2, from_start, &width,
                                    &height, grows ? &record : nullptr, line, int(sizeof line));
    std::fclose(from_start);
    // The decoder has said why when it found no image or no memory for it.
    if (decoded != 1 || !checked_pixels(width, height, n) || idata_capacity_of(record) < n)
        return fail(path, stream);
    record.total_pixels_x = image_nx = width;
    record.total_pixels_y = image_ny = height;
    apply_swap_options(record.Idata, n * 2);
    widen_in_place<int16_t>(record.Idata, n, [](int16_t v) { return int32_t(v); });
    append_header_text(line);
    append_header_text("\n");
    return 1;
}

// Geometry a raw file cannot hold comes from the settings, else the defaults.
void fill_raw_geometry(image_record& record)
{
    record.overflow_pixels = 0;
    record.distance = detector_distance > 0 ? float(detector_distance) : 100.0f;
    record.lambda = xray_wavelength > 0 ? float(xray_wavelength) : 1.5418f;
    record.p_x = pixelsize > 0 ? float(pixelsize) : 0.0707f;
}

int read_elements(const char* path, image_record& record, image_stream& stream)
{
    const raw_type* type = raw_type_of(file_type);
    if (!type) {
        report_warning("bad data format: %d\n", file_type);
        return fail(path, stream);
    }
    // What -nx, -ny and -skip announce must be in the file before the buffer is sized for it.
    int64_t n = 0, bytes = 0;
    if (checked_pixels(image_nx, image_ny, n) && checked_size({n, type->element_bytes}, max_buffer_bytes, bytes) &&
        !stream_can_hold(path, stream, bytes + (raw_skip > 0 ? raw_skip : 0)))
        return read_error(path, stream);
    if (size_record(path, record, image_nx, image_ny, n) < 0) return fail(path, stream);
    int rc = type->element_bytes == 8 ? read_wide(path, record, stream, n)
                                      : read_narrow(path, record, stream, n, type->element_bytes);
    if (rc != 1) return -1;
    char line[128];
    std::snprintf(line, sizeof line, "%s, %d x %d pixels.\n", type->description, record.total_pixels_x,
                  record.total_pixels_y);
    append_header_text(line);
    return 1;
}

}  // namespace

void build_fuji_table(int32_t table[1024])
{
    for (int i = 0; i < 1024; i++) table[i] = int32_t(std::pow(10.0, i / 256.0) + 0.5);
}

int read_raw_image(const char* path, image_record& record, image_stream& stream)
{
    if (raw_skip > 0 && !skip_bytes(stream, raw_skip)) return read_error(path, stream);
    int rc = file_type == format_raw_short && raw_is_packed ? read_packed_raw(path, record, stream)
                                                            : read_elements(path, record, stream);
    if (rc != 1) return -1;
    close_image_stream(path, stream);
    fill_raw_geometry(record);
    return 1;
}
