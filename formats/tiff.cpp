/*
 * Reads the first directory of a TIFF file through libtiff into an image record of 32-bit
 * integers. read_tiff routes the library's messages, opens the file and hands it to
 * read_open_tiff, which appends the directory printout, gathers the deciding tags, refuses layouts
 * it cannot convert before it asks for pixel memory, and then converts row by row. A negative
 * result from the checks, the buffer or a row ends the read, and the file is closed either way.
 * libtiff's message handlers are global, so the choice made in route_tiff_messages holds until the
 * next call.
 */
#include "formats/tiff.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/messages.h"
#include "core/open.h"
#include "core/run_modes.h"
#include "formats/array_convert_impl.h"
#include "formats/array_read.h"
#include "formats/tiff_module.h"

namespace {

// The tags that decide how the image is read; an absent tag reads as 0.
struct tiff_layout {
    uint32_t width = 0;       // ImageWidth, samples per row
    uint32_t height = 0;      // ImageLength, rows
    uint16_t samples = 0;     // SamplesPerPixel
    uint16_t bits = 0;        // BitsPerSample
    bool ieee_float = false;  // 32 bits with SampleFormat 3
};

tiff_layout layout_of(TIFF* tif)
{
    tiff_layout layout;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    uint16_t format = 0;
    // The format stays 0 when the tag is absent, so 32-bit samples without SampleFormat are read
    // as signed integers.
    layout.ieee_float = layout.bits == 32 && TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &format) &&
                        format == SAMPLEFORMAT_IEEEFP;
    return layout;
}

int check_layout(const tiff_layout& layout)
{
    if (layout.width > tiff_max_width) {
        report_warning("Error: IMAGEWIDTH=%d, MAXROWSIZE=%d.\n", printable(layout.width),
                       int(tiff_max_width));
        return -1;
    }
    // An absent SamplesPerPixel reads as 0 and passes as one sample, whereas an absent
    // BitsPerSample is refused by the next test.
    if (layout.samples > 1) {
        report_warning("Error: Samples/Pixel=%d (must be 1 to display with Qelm).\n", layout.samples);
        return -1;
    }
    if (layout.bits != 8 && layout.bits != 16 && layout.bits != 32) {
        report_warning("Error: Bits/Sample=%d (must be 8, 16 or 32 to display with Qelm).\n", layout.bits);
        return -1;
    }
    return 1;
}

// One row of samples into width values: bytes and 16-bit samples unsigned,
// 32-bit ones as signed integers or IEEE floats.
void convert_row(const tiff_layout& layout, const unsigned char* row, int32_t* out)
{
    if (layout.bits == 8) convert_values_from<uint8_t>(row, out, layout.width);
    else if (layout.bits == 16) convert_values_from<uint16_t>(row, out, layout.width);
    else if (layout.ieee_float) convert_values_from<float>(row, out, layout.width);
    else convert_values_from<int32_t>(row, out, layout.width);
}

int read_rows(const char* path, TIFF* tif, const tiff_layout& layout, int32_t* data)
{
    uint64_t row_bytes = uint64_t(layout.width) * (layout.bits / 8);
    uint64_t scanline = TIFFScanlineSize64(tif);
    if (scanline == 0) return -1;  // libtiff has said why
    // libtiff fills scanline bytes and convert_row reads row_bytes, so the buffer takes the
    // larger. A row of 1000 16-bit samples needs 2000 bytes.
    std::vector<unsigned char> row(size_t(std::max(scanline, row_bytes)));
    for (uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
            report_warning("%s: read error in row %u of %s\n", progname, y, path);
            return -1;
        }
        // Widening y first keeps the product out of 32-bit arithmetic, where 131072 rows of 32768
        // samples would wrap to 0.
        convert_row(layout, row.data(), data + int64_t(y) * layout.width);
    }
    return 1;
}

int read_open_tiff(const char* path, TIFF* tif, image_record& record, char* header,
                   size_t header_size)
{
    // The printout comes before the layout check, so the header text describes a refused image
    // too.
    print_tiff_directory(tif, header, header_size, 0);
    tiff_layout layout = layout_of(tif);
    if (check_layout(layout) < 0) return -1;
    int64_t count = 0;
    if (check_image_size(path, layout.width, layout.height, count) < 0) return -1;
    record.total_pixels_x = int32_t(layout.width);
    record.total_pixels_y = int32_t(layout.height);
    record.overflow_pixels = 0;
    if (prepare_image_buffer(record, count) < 0) return -1;
    return read_rows(path, tif, layout, record.Idata);
}

}  // namespace

namespace {

// libtiff passes these handlers no argument of the caller's, so the choice reaches tiff_error
// through this flag.
bool tiff_errors_shown = true;  // route_tiff_messages' choice for the library's errors

void tiff_line(const char* module, const char* kind, const char* format, va_list args, bool shown)
{
    // A hidden line still goes to trace in a debug or verbose run.
    if (!shown && !debug && !verbose) return;
    char text[1024];
    // Longer messages are cut at 1023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    void (*say)(const char*, ...) = shown ? report_warning : trace;
    if (module)
        say("%s: %s%s.\n", module, kind, text);
    else
        say("%s%s.\n", kind, text);
}

void tiff_error(const char* module, const char* format, va_list args)
{
    tiff_line(module, "", format, args, tiff_errors_shown);
}

void tiff_warning(const char* module, const char* format, va_list args)
{
    tiff_line(module, "Warning, ", format, args, true);
}

}  // namespace

void route_tiff_messages(bool errors_shown)
{
    tiff_errors_shown = errors_shown;
    TIFFSetErrorHandler(tiff_error);
    TIFFSetWarningHandler(tiff_warning);
}

int read_tiff(const char* path, image_record& record, char* header, size_t header_size)
{
    // The handlers must be in place before TIFFOpen, which can already report errors.
    route_tiff_messages(true);
    // libtiff opens the name itself: a FIFO put there since the file was recognised would stall it.
    TIFF* tif = opens_as_regular_file(path) ? TIFFOpen(path, "r") : nullptr;
    if (!tif) {
        std::puts("Can not open file.");
        std::fflush(stdout);
        return -1;
    }
    // read_open_tiff has several early returns; closing here covers them all.
    int result = read_open_tiff(path, tif, record, header, header_size);
    TIFFClose(tif);
    return result;
}

// The module's table of entry points (formats/tiff_module.h).
extern "C" const tiff_reader_entries qelm_tiff_reader_entries = {read_tiff};
