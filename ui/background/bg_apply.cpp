// Apply: the Background window's two buttons.
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "background/apply.h"
#include "background/estimate.h"
#include "core/after_load.h"
#include "core/background_settings.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/reader_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "display/histogram.h"
#include "display/state.h"
#include "display/xstate.h"
#include "display/zoom/zoom_kernels.h"
#include "ui/background/background_window.h"
#include "ui/background/state.h"
#include "ui/properties/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

constexpr size_t background_path_capacity = 1024;  // the path, its terminator included

// A background file is read only for its values: what reading it sets
// beyond its record goes back to the displayed image's own, and so does the
// overload field a header may have written.
struct displayed_state {
    reader_state read;
    int minval;
    std::string ovf_field;
};

displayed_state keep_displayed_state()
{
    return {keep_reader_state(), minval, ovf_textField ? get_text_string(ovf_textField) : std::string()};
}

void restore_displayed_state(const displayed_state& s)
{
    put_back_reader_state(s.read);
    minval = s.minval;
    if (ovf_textField) set_text_string(ovf_textField, s.ovf_field.c_str());
}

std::string field_text(Widget field)
{
    char* text = XmTextFieldGetString(field);
    std::string s = text ? text : "";
    XtFree(text);
    return s;
}

// Directory (or "."), a "/" unless it ends with one, and File.
std::string background_path()
{
    std::string dir = field_text(bgdir_textField), file = field_text(bgfile_textField);
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    return dir + file;
}

// What the percentage field takes: a number the estimate's single-precision
// fraction holds.
const number_rule percentage_rule = {"Percentage", number_form::real, -FLT_MAX, FLT_MAX};

// The percentage field's number into bg_percentage; false after its
// refusal, when the field shows the percentage in force again.
bool take_percentage()
{
    char in_force[32];
    std::snprintf(in_force, sizeof in_force, "%.10g", bg_percentage);
    double typed = bg_percentage;
    if (bgfract_textField && !take_number_field(bgfract_textField, percentage_rule, in_force, &typed)) return false;
    bg_percentage = typed;
    return true;
}

void free_work_array()
{
    std::free(background_image.Idata);
    background_image.Idata = nullptr;
}

// A background computed from the shown or the loaded data; false when the
// estimator failed. The loaded data are judged by the limits the load left
// (kept_minval), so that "Original" gives the same result every time.
bool apply_calculated(bool displayed, int64_t n, double fraction)
{
    int32_t* work = background_image.Idata;
    const int32_t* input = displayed ? main_image.Idata : main_image.orig_idata;
    const int shown_minval = minval;
    if (!displayed) minval = kept_minval;
    int result = XmToggleButtonGetState(toggle_bg_Local) ? local_background(input, image_nx, image_ny, work, bg_mode, fraction)
                                                         : radial_background(input, image_nx, image_ny, work, bg_mode, fraction);
    minval = shown_minval;
    if (result == -1) {
        free_work_array();
        return false;
    }
    std::memcpy(main_image.Idata, work, sizeof(int32_t) * size_t(n));
    free_work_array();
    return true;
}

// A background file applied to the shown or the loaded data; false when it
// could not be read or does not match the image.
bool apply_file(const std::string& path, bool displayed, int64_t n, double fraction)
{
    const displayed_state kept = keep_displayed_state();
    int read = load_image_group(path.c_str(), background_image);
    restore_displayed_state(kept);
    if (read == -1) return false;
    if (background_image.total_pixels_x != main_image.total_pixels_x ||
        background_image.total_pixels_y != main_image.total_pixels_y) {
        report_message("\nError:\n%s: %d x %d pixels\n%s: %d x %d pixels.\n",
                      image_filename, main_image.total_pixels_x, main_image.total_pixels_y, path.c_str(),
                      background_image.total_pixels_x, background_image.total_pixels_y);
        free_work_array();
        return false;
    }
    if (log_pixels) log_scale_data(background_image.Idata, n);
    apply_background(main_image.Idata, displayed ? main_image.Idata : main_image.orig_idata, background_image.Idata,
                     image_nx, image_ny, bg_mode, fraction);
    free_work_array();
    return true;
}

// Everything derived from the image data, as after a load.
void refresh_after_correction()
{
    if (weak_data && image_nx > 256 && image_ny > 256) {
        tile_noise_stats(current_idata, image_nx, image_ny, tile_sigma, tile_mean);
    } else {
        tile_sigma[tile_stale_index] = 0.0f;
        padsmooth_sigma = 0.0f;
    }
    process_loaded_image(main_image, 1);
    if (image_loaded) draw_magnify(-1000, -1000, 0, 0, 1);
    if (plot_source == 0) {
        int range = histogram_plot_bins(contrast_max, hist_offset, hist_factor);
        draw_histogram(display, line_win, line_gc, line_font, current_histogram, range < 1 ? 1 : range, -1, -1,
                       -1000);
    }
    if (statWindow && XtIsManaged(statWindow)) update_statistics(main_image.Idata, -1000, -1000, 0);
}

// The correction itself, between showing and clearing the busy indicator.
void correct(Widget pressed)
{
    const int64_t n = int64_t(image_nx) * image_ny;
    const std::string path = background_path();
    const double fraction = bg_percentage / 100.0;
    const bool calculate = XmToggleButtonGetState(toggle_bg_Auto);
    bg_mode = 0;
    if (XmToggleButtonGetState(toggle_show_spots)) bg_mode = 9;
    if (XmToggleButtonGetState(toggle_div_spots)) bg_mode = 10;
    const bool displayed = user_data_of(pressed) == 1;
    if (!calculate && path.size() >= background_path_capacity) {
        report_message("Background path too long (%zu characters, at most %zu): nothing changed.", path.size(),
                      background_path_capacity - 1);
        return;
    }
    free_work_array();
    background_image.Idata = static_cast<int32_t*>(allocate_image_memory(n * int64_t(sizeof(int32_t))));
    if (!background_image.Idata) {
        report_warning("%s: not enough memory (tried to allocate %lld bytes).\n", progname,
                     static_cast<long long>(4 * n));
        return;
    }
    bool changed = calculate ? apply_calculated(displayed, n, fraction) : apply_file(path, displayed, n, fraction);
    if (changed) refresh_after_correction();
}

}  // namespace

void bgapply_activateCb(Widget w, XtPointer, XtPointer)
{
    if (!image_loaded || !take_percentage()) return;
    bg_applying = 1;
    const int64_t n = int64_t(image_nx) * image_ny;
    if (!main_image.orig_idata) {
        main_image.orig_idata = static_cast<int32_t*>(allocate_image_memory(n * int64_t(sizeof(int32_t))));
        if (!main_image.orig_idata) {
            print_message("qelm: bgsub: Not enough memory...");
            bg_applying = 0;
            return;
        }
        std::memcpy(main_image.orig_idata, main_image.Idata, sizeof(int32_t) * size_t(n));
        kept_minval = minval;  // no correction since the load: its own limit
    }
    set_busy(qelmworking_text, 1);
    correct(w);
    set_busy(qelmworking_text, 0);
    bg_applying = 0;
}
