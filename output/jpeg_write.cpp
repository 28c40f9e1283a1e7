#include "output/jpeg_write.h"

// libjpeg's header needs FILE and size_t declared first.
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "core/checked_size.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/output_settings.h"
#include "output/rgb.h"
#include "output/writer_modules.h"

namespace {

// The standard error manager with an exit that returns here instead of
// ending the process: a full disk is an error like any other.
struct jpeg_failure {
    jpeg_error_mgr manager;  // libjpeg's standard manager (must come first)
    std::jmp_buf back;       // where error_exit returns to
};

// The library's message, in its own words, through the reporter.
void report_jpeg_message(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    report_warning("%s\n", text);
}

void return_on_error(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<jpeg_failure*>(cinfo->err)->back, 1);
}

// Compresses height rows of width pixels, each made by fill(row, y), into
// stream. False after the library's message. No object with a destructor
// lives in this frame, which the error exit jumps back into.
template <typename Fill>
bool compress_rows(FILE* stream, int width, int height, uint8_t* row, Fill& fill)
{
    jpeg_compress_struct cinfo{};
    jpeg_failure failure;
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = return_on_error;
    failure.manager.output_message = report_jpeg_message;
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, stream);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, jpeg_quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(row, int(cinfo.next_scanline));
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

constexpr int64_t stream_buffer_bytes = int64_t(2) << 20;  // the output stream's buffer: one huge page

void say_cannot_open(const char* path)
{
    report_warning("Error: can't open %s for writing.\n", path);
}


template <typename Fill>
int write_jpeg_file(const char* path, existing_output rule, int width, int height, Fill fill)
{
    int64_t bytes = 0;
    if (width < 1 || height < 1 || !checked_size({width, 3}, max_buffer_bytes, bytes)) {
        say_cannot_open(path);
        return -1;
    }
    std::vector<uint8_t> row(static_cast<size_t>(bytes));
    // The standard output is flushed and checked but never closed, so a later
    // save to it still works; an error on it is reported and cleared.
    if (std::strcmp(path, "stdout") == 0) {
        const bool compressed = compress_rows(stdout, width, height, row.data(), fill);
        const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
        if (compressed && flushed) return 1;
        if (!flushed) {
            report_warning("Error: can't write %s: %s\n", path, std::strerror(errno));
        }
        std::clearerr(stdout);
        return -1;
    }
    output_file out;
    if (open_output_file(out, path, rule) != 0) {
        say_cannot_open(path);
        return -1;
    }
    // The library hands its output over 4 KiB at a time; gathered in one huge
    // page, a picture goes out in a write or two instead of hundreds.
    void* gathered = allocate_image_memory(stream_buffer_bytes);
    if (gathered) std::setvbuf(out.stream, static_cast<char*>(gathered), _IOFBF, size_t(stream_buffer_bytes));
    const bool compressed = compress_rows(out.stream, width, height, row.data(), fill);
    const int error = compressed ? publish_output_file(out) : 0;
    if (!compressed) discard_output_file(out);
    std::free(gathered);  // the stream that used it is closed
    if (!compressed) return -1;
    if (error == 0) return 1;
    say_not_published(path, error);
    return -1;
}

}  // namespace

int write_jpeg_rgb(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                   existing_output rule)
{
    return write_jpeg_file(path, rule, width, height, [&](uint8_t* row, int y) {
        ximage_row_to_rgb(image, lookup, row, width, y);
    });
}

int write_jpeg_8bit(const uint8_t* data, int width, int height, const char* path, existing_output rule)
{
    // Red, green and blue of each index, and a fourth byte so that a pixel is
    // one 4-byte copy; the next pixel's copy overwrites that byte.
    uint8_t rgbx[256][4];
    for (int i = 0; i < 256; i++) {
        const colormap_entry& c = color_table[i];
        rgbx[i][0] = uint8_t(c.red >> 8);
        rgbx[i][1] = uint8_t(c.green >> 8);
        rgbx[i][2] = uint8_t(c.blue >> 8);
        rgbx[i][3] = 0;
    }
    return write_jpeg_file(path, rule, width, height, [&](uint8_t* row, int y) {
        const uint8_t* v = data + int64_t(y) * width;
        for (int x = 0; x < width - 1; x++) std::memcpy(row + 3 * x, rgbx[v[x]], 4);
        std::memcpy(row + 3 * (width - 1), rgbx[v[width - 1]], 3);
    });
}

// The module's table of entry points (output/writer_modules.h).
extern "C" const jpeg_writer_entries qelm_jpeg_writer_entries = {write_jpeg_rgb, write_jpeg_8bit};
