/*
 * Prints image values, profiles and histograms as text with stdio. Single prints go untested: a
 * failure stays in the stream's error flag, which is read once at the end. The caller opens the
 * stream and still has to close it.
 */
#include "output/save_text.h"

#include "core/float_to_int.h"
#include "core/messages.h"

namespace {

// The flush comes first, since buffered bytes may fail only on their way out.
int stream_result(FILE* out) { return std::fflush(out) != 0 || std::ferror(out) ? -1 : 0; }

}  // namespace

int write_values_text(FILE* out, const int32_t* values, int width, int height)
{
    for (int y = 0; y < height; y++) {
        const int32_t* row = values + size_t(y) * size_t(width);
        for (int x = 0; x < width; x++) std::fprintf(out, "%d ", row[x]);
        std::fputc('\n', out);
    }
    // No flush here, so 0 does not yet mean the bytes left the buffer; write_ascii_image drops
    // this result and asks stream_result instead.
    return std::ferror(out) ? -1 : 0;
}

int write_ascii_image(FILE* out, const image_record& record)
{
    write_values_text(out, record.Idata, record.total_pixels_x, record.total_pixels_y);
    return stream_result(out);
}

int write_profile_text(FILE* out, const char* image_name, int rb_mode, const profile_text& p)
{
    switch (rb_mode) {
    case 4:
        std::fprintf(out, "# Line from image: %s\n# Start: %d %d\n# End: %d %d\n", image_name, p.x0, p.y0,
                     p.x1, p.y1);
        break;
    case 0:
    case 1:
    case 3:
        std::fprintf(out, "# %s from image: %s\n# Center: %d %d\n# Radius: %d\n",
                     rb_mode == 3 ? "Q plot" : "Circle", image_name, p.x0, p.y0, p.x1);
        break;
    default:
        report_warning("Bad rb_mode: %d\n", rb_mode);
        return 1;
    }
    std::fprintf(out, "# Linewidth: %d\n# Interpolation: %d\n# \n", p.linewidth, p.interp);
    for (int i = 0; i < p.npoints; i++) std::fprintf(out, "%d %f\n", i, double(p.values[i]));
    return stream_result(out);
}

int write_histogram_text(FILE* out, const char* image_name, const int32_t* bins, double offset, double factor)
{
    int last = -1;
    if (bins) {
        last = 65535;
        // Bins 5, 0, 3, 0, -1 stop the scan with last at 3, and trimming makes it 2; the empty bin
        // 1 is still printed.
        for (int b = 0; b <= 65535; b++)
            if (bins[b] == -1) {
                last = b - 1;
                break;
            }
        while (last >= 0 && bins[last] == 0) last--;
    }
    std::fprintf(out, "# Histogram from image: %s\n# \n", image_name);
    const bool bin_numbers = (factor == 1.0 && offset == 0.0) || factor == 0.0;
    for (int b = 0; b <= last; b++) {
        // Undoes bin = (value + offset) * factor: with factor 0.5 and offset 10, bin 20 prints as
        // 30.
        const int value = bin_numbers ? b : round_even_to_int(b / factor - offset);
        std::fprintf(out, "%d %d\n", value, bins[b]);
    }
    return stream_result(out);
}
