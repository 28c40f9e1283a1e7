// DENZO ".x" prediction files: the reflections predicted on one image, then
// the spot-shape mask and a trailer with the geometry used.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "peaks/number_fields.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

namespace {

constexpr int line_bytes = 4096;         // longer lines are read as several
constexpr int item_step = 1024;          // items of a fresh array
constexpr int position_column = 49;      // a record's position starts at this character
constexpr int spot_shape_code = 999;     // first integer of the spot-shape record
constexpr int max_mask_side = 1024;      // a larger mask is not DENZO's: the read fails
constexpr float no_beam = -10000.0f;     // trailer beam coordinate not given
constexpr double max_wavelength = 1000;  // Angstrom: a longer trailer wavelength is refused
constexpr double max_distance = 10000;   // mm: farther trailer distances and beam coordinates are refused

struct denzo_file {
    FILE* file;
    char line[line_bytes];
    bool busy;  // the busy indicator is shown
};

bool next_line(denzo_file& d) { return std::fgets(d.line, sizeof d.line, d.file) != nullptr; }

int close_with(denzo_file& d, int result)
{
    std::fclose(d.file);
    if (d.busy) hooks.clear_busy();
    return result;
}

// A line that begins with exactly six numbers.
bool six_numbers(const char* line)
{
    float v[7];
    return std::sscanf(line, "%f%f%f%f%f%f%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) == 6;
}

// The leading line (two with "HEADER"), the three six-number lines and the
// separator (two after "HEADER"); false at the end of the file or on a bad line.
bool read_preamble(denzo_file& d)
{
    if (!next_line(d)) return false;
    const bool header = std::strncmp(d.line, "HEADER", 6) == 0;
    if (header && !next_line(d)) return false;
    for (int i = 0; i < 3; i++)
        if (!next_line(d) || !six_numbers(d.line)) return false;
    for (int i = 0; i < (header ? 2 : 1); i++)
        if (!next_line(d)) return false;
    return true;
}

// DENZO's (X, Y) as image pixels of the displayed image: detector axes,
// the rotation and flips applied when it was read, pixel centres at integers.
void denzo_to_pixel(float X, float Y, float& out_x, float& out_y)
{
    const float w = float(image_nx), h = float(image_ny);
    float x = X, y = h - 1 - Y + 1;
    if (fuji || is_mar345 || file_type == format_marccd || file_type == format_smv || file_type == format_cbf ||
        file_type == format_minicbf || file_type == format_edf || file_type == format_bruker ||
        file_type == format_tiff) {
        x = Y, y = X;
    } else if (file_type == format_raxis2 || file_type == format_raxis4) {
        x = Y, y = h - 1 - X + 1;
    }
    const float ox = x, oy = y;
    if (rotate_degrees == -90) {
        x = oy, y = float(double(image_ny - 1) - ox) + 1;
    } else if (rotate_degrees == 90) {
        x = w - 1 - oy + 1, y = ox;
    } else if (rotate_degrees == 180 || rotate_degrees == -180) {
        x = w - 1 - ox + 1, y = h - 1 - oy + 1;
    }
    if (flip_flags & 1) y = h - 1 - y + 1;
    if (flip_flags & 2) x = w - 1 - x + 1;
    out_x = x - 0.5f;
    out_y = y - 0.5f;
}

// One reflection record: false when it holds no position.
bool read_reflection(const char* line, prediction_item& p)
{
    p = prediction_item{};
    int32_t hkl[3] = {0, 0, 0};
    scan_fields(line, nullptr, 0, hkl, 3);
    p.h = hkl[0], p.k = hkl[1], p.l = hkl[2];
    float X = 0, Y = 0;
    if (std::strlen(line) <= size_t(position_column) || std::sscanf(line + position_column, "%f%f", &X, &Y) != 2)
        return false;
    denzo_to_pixel(X, Y, p.x, p.y);
    return true;
}

// Cell m of a mask row: one digit from character m + 1 on; 0 past the line's end.
int32_t mask_cell(const char* row, int m)
{
    int v = 0;
    if (std::strlen(row) > size_t(m) + 1 && std::sscanf(row + m + 1, "%1d", &v) == 1) return v;
    return 0;
}

// The spot-shape mask after a record w x h: read, mirrored left to right and
// turned as the image was. false (after a message) when it cannot be had.
bool read_mask(denzo_file& d, prediction_list& list, int w, int h)
{
    std::free(list.spot_shape);
    list.spot_shape = nullptr;
    int64_t cells = 0;
    if (!checked_pixels(w, h, cells) || w > max_mask_side || h > max_mask_side) {
        report_warning("bad spot shape size: %d x %d\n", w, h);
        return false;
    }
    list.box_width = w;
    list.box_height = h;
    list.spot_shape = static_cast<int32_t*>(std::calloc(size_t(cells), sizeof(int32_t)));
    if (!list.spot_shape) {
        report_warning("spot memory allocation error.\n");
        return false;
    }
    for (int j = 0; j < h; j++) {
        if (!next_line(d)) break;  // rows missing at the end stay 0
        for (int m = 0; m < w; m++) list.spot_shape[size_t(j) * w + m] = mask_cell(d.line, m);
    }
    for (int j = 0; j < h; j++) {
        int32_t* row = list.spot_shape + size_t(j) * w;
        for (int i = 0; i < w / 2; i++) std::swap(row[i], row[w - 1 - i]);
    }
    if (rotate_degrees == -90 || rotate_degrees == 90) {
        if (rotate_image_i32(list.spot_shape, w, h, rotate_degrees) != 1) {
            std::free(list.spot_shape);
            list.spot_shape = nullptr;
            return false;
        }
        std::swap(list.box_width, list.box_height);
    }
    print_spot_mask(list.spot_shape, list.box_width, list.box_height);
    return true;
}

// The geometry a trailer gives: collected over its lines, applied at its end.
struct denzo_trailer {
    float wavelength = 0;
    float distance = 0;
    float beam_x = no_beam;
    float beam_y = no_beam;
};

void read_trailer_line(const char* line, denzo_trailer& t, prediction_list& list)
{
    char word[line_bytes] = "";
    std::sscanf(line, "%s", word);
    if (std::strcmp(word, "wavelength") == 0) std::sscanf(line, "%*s%f", &t.wavelength);
    if (std::strcmp(word, "distance") == 0) std::sscanf(line, "%*s%f", &t.distance);
    if (std::strncmp(line, "x beam", 6) == 0) std::sscanf(line, "%*s%*s%f%*s%*s%f", &t.beam_x, &t.beam_y);
    if (std::strncmp(line, "spot elliptical", 15) == 0)
        std::sscanf(line, "%*s%*s%f%f%f", &list.spot_ellipse[0], &list.spot_ellipse[1], &list.spot_ellipse[2]);
    if (std::strncmp(line, "background elliptical", 21) == 0)
        std::sscanf(line, "%*s%*s%f%f%f", &list.background_ellipse[0], &list.background_ellipse[1],
                    &list.background_ellipse[2]);
}

// A trailer number taken over: finite and inside (low, high); otherwise, when
// the trailer gave it, a line says it was refused and what stays in force.
bool usable(const char* path, const char* name, float v, double low, double high, bool given)
{
    if (std::isfinite(v) && v > low && v < high) return true;
    if (given)
        report_warning("%s: %s %g is refused (not a number between %g and %g); the %s in force is kept\n",
                       path, name, double(v), low, high, name);
    return false;
}

void apply_trailer(const char* path, const denzo_trailer& t)
{
    if (usable(path, "wavelength", t.wavelength, 0, max_wavelength, t.wavelength != 0)) {
        xray_wavelength = t.wavelength;
        hooks.show_trailer_field(trailer_field::wavelength);
    }
    if (usable(path, "distance", t.distance, 0, max_distance, t.distance != 0)) {
        detector_distance = t.distance;
        hooks.show_trailer_field(trailer_field::distance);
    }
    if (!scan_mm_given) {
        scan_origin_mm = 1;
        fast_scan_mm = 0;
    }
    // Both coordinates or neither: half a refused centre is no centre.
    const bool x_given = t.beam_x != no_beam, y_given = t.beam_y != no_beam;
    const bool x_ok = !x_given || usable(path, "x beam", t.beam_x, -max_distance, max_distance, true);
    const bool y_ok = !y_given || usable(path, "y beam", t.beam_y, -max_distance, max_distance, true);
    if (!x_ok || !y_ok) return;
    if (x_given) {
        beam_x_mm = t.beam_x;
        scan_mm_to_pixel(beam_x_mm, beam_y_mm, &beam_x_px, &beam_y_px);
        hooks.show_trailer_field(trailer_field::beam_x);
    }
    if (y_given) {
        beam_y_mm = t.beam_y;
        scan_mm_to_pixel(beam_x_mm, beam_y_mm, &beam_x_px, &beam_y_px);
        hooks.show_trailer_field(trailer_field::beam_y);
    }
}

// The reflection records up to the spot-shape record or a record without a
// position: 1 on to the trailer, -1 at the end of the file or when the mask
// cannot be had, 0 when the array could not grow.
int read_reflections(denzo_file& d, prediction_list& list)
{
    while (next_line(d)) {
        int32_t shape[3] = {0, 0, 0};  // the code, then the mask's width and height
        if (scan_fields(d.line, nullptr, 0, shape, 3) >= 1 && shape[0] == spot_shape_code)
            return read_mask(d, list, shape[1], shape[2]) ? 1 : -1;
        prediction_item p;
        if (!read_reflection(d.line, p)) {
            report_warning("error reading .x file\n");
            return 1;
        }
        if (!append_prediction(list, p)) return 0;
    }
    return -1;
}

}  // namespace

void print_spot_mask(const int32_t* cells, int width, int height)
{
    for (int j = 0; j < height; j++) {
        for (int i = 0; i < width; i++) std::printf("%d", cells[size_t(j) * width + i]);
        std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

int load_denzo_x(const char* path, prediction_list& list)
{
    // The array keeps its own capacity until it is replaced: a socket list's
    // may be smaller than a loader's.
    list.count = 0;
    spot_open how;
    denzo_file d{open_spot_file(path, how), {}, false};
    if (!d.file) return -1;
    if (image_loaded && preds_shown && preds_loaded) erase_predictions();
    preds_loaded = 0;
    std::free(list.items);
    list.capacity = 0;
    list.items = static_cast<prediction_item*>(std::calloc(item_step, sizeof(prediction_item)));
    if (!list.items) {
        report_warning("not enought memory\n");
        return close_with(d, -1);
    }
    list.capacity = item_step;
    if (!read_preamble(d)) return close_with(d, -1);
    std::memset(list.spot_ellipse, 0, sizeof list.spot_ellipse);
    std::memset(list.background_ellipse, 0, sizeof list.background_ellipse);
    list.box_width = list.box_height = 0;
    d.busy = !movie_playing();
    if (d.busy) hooks.show_busy();
    const int read = read_reflections(d, list);
    if (read <= 0) return close_with(d, read < 0 ? -1 : list.count);
    report_warning("Read %d reflections\n", list.count);
    denzo_trailer t;
    while (next_line(d)) read_trailer_line(d.line, t, list);
    apply_trailer(path, t);
    if (list.count > 0) {
        if (!loading_next_pred) {
            hooks.set_show_predictions_toggle();
            preds_shown = 1;
        }
        preds_loaded = 1;
        pred_type = 3;
    }
    if (image_loaded && preds_shown && list.count > 0) hooks.draw_loaded_predictions();
    return close_with(d, list.count);
}
