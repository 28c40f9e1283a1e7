#include "formats/mar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "formats/frame_support.h"
#include "formats/pack.h"

namespace {

constexpr int mar_header_record_width = 1200;  // pixels whose 2-byte cells the first 2400 bytes are
constexpr int mar345_word = 1234;               // first word of a mar345 file

int32_t header_word(const char* header, int index)
{
    int32_t v;
    std::memcpy(&v, header + 4 * index, 4);
    return v;
}

float header_real(const char* header, int index)
{
    float v;
    std::memcpy(&v, header + 4 * index, 4);
    return v;
}

bool plausible_width(int32_t word) { return word >= 1 && word <= 20000; }

// One overflow record: the pixel's 1-based address in the file's row order
// and its true value.
struct overflow_record {
    int32_t address;
    int32_t value;
};

// The overflow records of one file, malloc'd so that a failed allocation can
// be reported and survived.
struct overflow_table {
    overflow_record* records = nullptr;
    int64_t count = 0;  // records read
    ~overflow_table() { std::free(records); }
};

// The file's geometry as stored: the header's width and height and how its
// words and pixels are to be taken.
struct mar_layout {
    int width;      // pixels per stored row
    int height;     // stored rows
    bool swapped;   // written in the other byte order
    bool mar345;    // mar345 (packed pixels, records before them)
    bool rotated;   // older format turned a quarter turn after reading
};

// Reads expected records (the header's count, at most one per pixel) into table.
// A short read only warns: the records read are used. -1 when the count cannot
// be right for the image.
int read_overflows(const char* path, image_stream& stream, const mar_layout& layout,
                   int64_t expected, const char* short_format, overflow_table& table)
{
    int64_t bytes = 0;
    if (expected <= 0) return 1;
    if (!checked_size({expected, int64_t(sizeof(overflow_record))},
                      int64_t(layout.width) * layout.height * int64_t(sizeof(overflow_record)), bytes)) {
        report_error("%s: %s holds %lld overflow records for %d x %d pixels.", progname, path,
                     static_cast<long long>(expected), layout.width, layout.height);
        return -1;
    }
    table.records = static_cast<overflow_record*>(std::malloc(size_t(bytes)));
    if (!table.records) {
        report_warning("qelm: not enough memory for overflows.\n");
        return 1;
    }
    int64_t got = read_stream(stream, table.records, bytes);
    table.count = got / int64_t(sizeof(overflow_record));
    if (table.count < expected)
        report_warning(short_format, progname, path, int(table.count), int(expected));
    if (layout.swapped) swap_u32_values(table.records, table.count * 2);
    return 1;
}

// Puts each record's value into its pixel. Addresses count from 1 in the
// file's row order; a turned image finds the pixel where the turn moved it.
void apply_overflows(int32_t* data, const overflow_table& table, const mar_layout& layout)
{
    const int64_t w = layout.width, h = layout.height;
    for (int64_t i = 0; i < table.count; i++) {
        int64_t at = int64_t(table.records[i].address) - 1;
        int64_t row = at / w, column = at % w;
        if (at < 0 || at >= w * h) {
            report_warning("%s: warning row: %d col: %d\n", progname, int(row), int(column));
            continue;
        }
        int64_t index = layout.rotated ? (w - 1 - column) * h + row : at;
        if (data[index] != 65535)
            report_warning("%s: warning, overflow pixel at [%d,%d] was %d, not %d\n", progname, int(row),
                           int(column), data[index], 65535);
        data[index] = table.records[i].value;
    }
}

// The packed pixels of a mar345 file into record's buffer as width x width
// 16-bit values. The decoder sizes a first frame's buffer from the packed
// image's own identifier; a further frame's buffer holds the first frame's pixels.
int decode_mar345_pixels(const char* path, image_stream& stream, image_record& record, int width)
{
    char line[8192] = "";
    int x = 0, y = 0;
    const bool grows = grows_own_idata(record);
    const int64_t capacity = grows ? 0 : idata_capacity_of(record) * 2;  // 16-bit values
    int decoded = read_packed_image(grows ? nullptr : reinterpret_cast<uint16_t*>(record.Idata),
                                    capacity, stream.file, &x, &y, grows ? &record : nullptr, line,
                                    int(sizeof line));
    if (decoded == 1 && x == width && y == width) return 1;
    // x and y of 0: the decoder has said why.
    if (decoded == 1 && (x != 0 || y != 0))
        report_error("%s: the packed image of %s is %d x %d, its header says %d x %d.", progname, path,
                     x, y, width, width);
    return -1;
}

int read_mar345(const char* path, image_stream& stream, image_record& record, mar_layout& layout)
{
    char* head = header_area(record);
    const int width = header_word(head, 1);
    layout.width = layout.height = width;
    image_nx = image_ny = width;
    is_mar345 = 1;
    char copy[image_header_area_bytes];
    std::memcpy(copy, head, sizeof copy);
    // The binary words in these places mean other things: only the text gives them.
    record.distance = record.lambda = record.p_x = 0.0f;
    parse_mar345_header(copy, record);

    if (!skip_stream(stream, mar345_header_bytes - image_header_area_bytes)) {
        report_error("%s:  read error  on %s", progname, path);
        return -1;
    }
    int64_t n = 0;
    if (size_frame(path, record, width, width, n, "marimage == mar2\n") < 0) return -1;
    record.overflow_pixels = header_word(copy, 2);
    record.lrecl = width;
    overflow_table overflows;
    if (read_overflows(path, stream, layout, record.overflow_pixels,
                       "%s: Read error on %s. %d overflows read (should be %d).\n", overflows) < 0)
        return -1;
    if (decode_mar345_pixels(path, stream, record, width) < 0) return -1;
    if (swap_bytes) swap_u16_values(record.Idata, n);
    widen_u16_pixels(record.Idata, n);
    apply_overflows(record.Idata, overflows, layout);
    return 1;
}

int read_older_mar(const char* path, image_stream& stream, image_record& record, mar_layout& layout)
{
    char* head = header_area(record);
    if (!check_mar_header(head)) convert_mar_header_floats(head);
    if (!plausible_width(header_word(head, 0))) return -1;
    const int w = header_word(head, 0), h = header_word(head, 1);
    layout.width = w;
    layout.height = h;
    if (w > mar_header_record_width && !skip_stream(stream, int64_t(w - mar_header_record_width) * 2)) {
        report_error("%s:  Read error on %s", progname, path);
        return -1;
    }
    if ((w != 1200 && w != 2000) || (h != 1200 && h != 2000))
        report_warning("%s: image %d x %d pixels.\n", progname, w, h);

    int64_t n = 0;
    // A turned image is as wide as the file's image is high.
    if (size_frame(path, record, layout.rotated ? h : w, layout.rotated ? w : h, n, "marimage == mar2\n") < 0)
        return -1;
    if (read_stream(stream, record.Idata, n * 2) != n * 2) {
        report_error("%s: Read  error on %s", progname, path);
        return -1;
    }
    if (layout.swapped) swap_u16_values(record.Idata, n);
    if (swap_bytes) swap_u16_values(record.Idata, n);
    if (layout.rotated && rotate_image_u16(reinterpret_cast<uint16_t*>(record.Idata), w, h) != 1) return -1;
    widen_u16_pixels(record.Idata, n);

    overflow_table overflows;
    if (read_overflows(path, stream, layout, record.overflow_pixels,
                       "%s: Read Error on %s. %d overflows read (should be %d).\n", overflows) < 0)
        return -1;
    apply_overflows(record.Idata, overflows, layout);
    return 1;
}

}  // namespace

void swap_mar_header(char* header)
{
    swap_bytes_32(header, 4 * mar_header_words);
    header[124] = 0;
}

int check_mar_header(const char* header)
{
    const float distance = header_real(header, 20), lambda = header_real(header, 19);
    return distance >= 1.0f && distance <= 2000.0f && lambda >= 0.1f && lambda <= 100.0f ? 1 : 0;
}

void convert_mar_header_floats(char* header)
{
    for (int i = 10; i < mar_header_words; i++) {
        char* word = header + 4 * i;
        swap_halfwords(word);
        float v;
        std::memcpy(&v, word, 4);
        v *= 0.25f;
        std::memcpy(word, &v, 4);
    }
    header[124] = 0;
}

int read_mar(const char* path, image_stream& stream, image_record& record, int rotate)
{
    char* head = header_area(record);
    if (read_from_start(stream, head, image_header_area_bytes) != image_header_area_bytes) {
        report_error("%s:  read  error on %s", progname, path);
        return -1;
    }
    mar_layout layout = {0, 0, false, false, false};
    if (!plausible_width(header_word(head, 0))) {
        swap_mar_header(head);
        layout.swapped = true;
    }
    layout.mar345 = header_word(head, 0) == mar345_word;
    layout.rotated = !layout.mar345 && rotate != 0;
    if (layout.mar345) return read_mar345(path, stream, record, layout);
    return read_older_mar(path, stream, record, layout);
}
