#include "output/tiff_write.h"

#include <tiffio.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/settings.h"
#include "formats/tiff.h"
#include "output/writer_modules.h"
#include "output/rgb.h"

namespace {

constexpr int strip_bytes = 8192;  // a strip holds the whole rows that fit in this many bytes

// The tags that tell the three forms apart.
struct tiff_form {
    int samples;                   // samples a pixel: 1, or 4 for RGB
    int bits;                      // bits a sample: 8 or 32
    const colormap_entry* colors;  // palette source (entries 0..255), or null
    int photometric;               // PHOTOMETRIC_PALETTE, _RGB or _MINISBLACK
    bool signed_samples;           // SampleFormat 2
    bool strips;                   // RowsPerStrip set to whole rows of strip_bytes
    int display_bytes;             // bytes a pixel of the caller's buffer, for the debug line
};

void set_palette(TIFF* tif, const colormap_entry* colors)
{
    uint16_t red[256], green[256], blue[256];
    for (int i = 0; i < 256; i++) {
        red[i] = colors[i].red;
        green[i] = colors[i].green;
        blue[i] = colors[i].blue;
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
}

void set_tags(TIFF* tif, const tiff_form& form, int width, int height)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, form.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (form.colors) set_palette(tif, form.colors);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, form.photometric);
    // Without ExtraSamples readers take a fourth sample as alpha, and the
    // lookup's colours carry 0 there: the picture would open transparent.
    if (form.samples == 4) {
        const uint16_t unspecified = EXTRASAMPLE_UNSPECIFIED;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &unspecified);
    }
    if (form.signed_samples) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (debug) {
        trace("linebytes=%d image_width=%d scanline=%d\n", width * form.display_bytes, width,
                     int(scanline));
    }
    if (form.strips) {
        const tmsize_t rows = scanline > 0 ? strip_bytes / scanline : 0;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rows > 0 ? rows : 1));
    }
}

// The common course: the tags, then row(y) for every row handed over as it
// comes, into a temporary file published once the library has flushed it.
template <typename Row>
int write_tiff_file(const char* path, existing_output rule, const tiff_form& form, int width, int height,
                    Row row)
{
    output_file out;
    if (width < 1 || height < 1 || open_output_file(out, path, rule) != 0) {
        report_warning("error: can not open file: %s\n", path);
        return -1;
    }
    // The library closes its own descriptor; ours stays for the checked close.
    route_tiff_messages(false);
    const int fd = dup(fileno(out.stream));
    TIFF* tif = fd >= 0 ? TIFFFdOpen(fd, path, "w") : nullptr;
    if (!tif) {
        if (fd >= 0) close(fd);
        discard_output_file(out);
        report_warning("error: can not open file: %s\n", path);
        return -1;
    }
    set_tags(tif, form, width, height);
    errno = 0;
    bool written = true;
    for (int y = 0; y < height && written; y++) written = TIFFWriteScanline(tif, row(y), uint32_t(y), 0) >= 0;
    written = TIFFFlush(tif) == 1 && written;
    int error = written ? 0 : errno ? errno : EIO;
    TIFFClose(tif);
    if (written)
        error = publish_output_file(out);
    else
        discard_output_file(out);
    if (error == 0) return 1;
    say_not_published(path, error);
    return -1;
}

// A row buffer of count bytes; false (after a message) when it cannot be had.
bool row_buffer(std::vector<uint8_t>& row, int width, int bytes_each, const char* path)
{
    int64_t bytes = 0;
    if (width >= 1 && checked_size({width, bytes_each}, max_buffer_bytes, bytes)) {
        row.resize(size_t(bytes));
        return true;
    }
    report_warning("error: can not open file: %s\n", path);
    return false;
}

}  // namespace

int write_tiff_rgb(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                   existing_output rule)
{
    const bool palette = bytes_per_pixel == 1 && !readonly_colormap;
    std::vector<uint8_t> row;
    if (!row_buffer(row, width, palette ? 1 : 4, path)) return -1;
    if (palette) {
        const tiff_form form{1, 8, lookup, PHOTOMETRIC_PALETTE, false, true, bytes_per_pixel};
        return write_tiff_file(path, rule, form, width, height, [&](int y) {
            for (int x = 0; x < width; x++) row[size_t(x)] = uint8_t(XGetPixel(image, x, y));
            return row.data();
        });
    }
    const tiff_form form{4, 8, nullptr, PHOTOMETRIC_RGB, false, true, bytes_per_pixel};
    return write_tiff_file(path, rule, form, width, height, [&](int y) {
        uint8_t* p = row.data();
        for (int x = 0; x < width; x++, p += 4)
            p[3] = capture_pixel_rgb(int32_t(XGetPixel(image, x, y)), lookup, p, false);
        return row.data();
    });
}

// The library takes rows as void*; uncompressed rows in the host's byte
// order are written as they are, never modified.
int write_tiff_8bit(const uint8_t* data, int width, int height, const char* path, existing_output rule)
{
    const tiff_form form{1, 8, color_table, PHOTOMETRIC_PALETTE, false, true, bytes_per_pixel};
    return write_tiff_file(path, rule, form, width, height, [&](int y) {
        return const_cast<uint8_t*>(data + int64_t(y) * width);
    });
}

int write_tiff_raw(const int32_t* data, int width, int height, const char* path, existing_output rule)
{
    const tiff_form form{1, 32, nullptr, PHOTOMETRIC_MINISBLACK, true, false, 4};
    return write_tiff_file(path, rule, form, width, height, [&](int y) {
        return const_cast<int32_t*>(data + int64_t(y) * width);
    });
}

// The module's table of entry points (output/writer_modules.h).
extern "C" const tiff_writer_entries qelm_tiff_writer_entries = {write_tiff_rgb, write_tiff_8bit, write_tiff_raw};
