/*
 * Joins the loader and the display pipeline to the widgets: small local routines move values
 * between the shared image state and the text fields, toggles and drawings, and
 * install_window_hooks puts them in the tables hooks and display_hooks. The redraws of a load are
 * split in three. show_image does the contrast, the picture, the Magnify window and a plotted
 * histogram; refresh_after_header does the header text, a line profile and the colour bar;
 * image_shown does the statistics, border, icon and slab widgets.
 */
#include "ui/hooks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/after_load.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/hooks.h"
#include "core/image.h"
#include "core/load_rules.h"
#include "core/load_state.h"
#include "core/paths.h"
#include "core/raw_layout.h"
#include "display/colors.h"
#include "display/contrast.h"
#include "display/display.h"
#include "display/hooks.h"
#include "display/icon.h"
#include "display/map.h"
#include "display/messages.h"
#include "display/picture_buffers.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/image/beam_center.h"
#include "ui/image/image_window.h"
#include "ui/image/rings.h"
#include "ui/load/callbacks.h"
#include "ui/load/file_list.h"
#include "ui/load/load_window.h"
#include "ui/load/state.h"
#include "ui/predictions/hooks.h"
#include "ui/predictions/overlay_x.h"
#include "ui/properties/properties.h"
#include "ui/properties/rules.h"
#include "ui/properties/state.h"
#include "ui/save/state.h"
#include "ui/settings/geometry.h"
#include "ui/settings/info.h"
#include "ui/settings/leave.h"
#include "ui/settings/rules.h"
#include "ui/settings/state.h"
#include "ui/support/busy.h"
#include "ui/support/text_fields.h"
#include "ui/views/plot_axes.h"
#include "ui/views/state.h"
#include "ui/views/views.h"

namespace {

// Runs a routine that edits its argument in place on a private copy, so text itself stays
// unchanged. The copy has room for just the text and its terminator: a routine may shorten the
// string but must not lengthen it.
std::string copy_through(const char* text, void (*routine)(char*))
{
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    routine(copy.data());
    return std::string(copy.data());
}

// The first load names the file in the Load window and lists its directory.
void fill_load_window(const char* path)
{
    std::string name = path;
    // /data/run/a.img gives a.img; a path without a slash is the name as it stands.
    if (const char* slash = std::strrchr(path, '/')) name = slash + 1;
    set_text_string(fcfile_textField, name.c_str());
    const std::string directory = copy_through(path, directory_part);
    if (directory.empty()) return;
    // Compared before the field is written, since afterwards the two would be equal and a new
    // directory would not be listed.
    const bool changed = get_text_string(fcdir_textField) != directory;
    set_text_string(fcdir_textField, directory.c_str());
    if (changed) list_files();
}

// The statistics are computed at once only with weak_data on and both sides over 256 pixels.
// Otherwise a zero in the tile_stale_index entry marks the values of the previous image as stale;
// without it they could be taken for this image's.
void update_tile_statistics(const image_record& record)
{
    if (weak_data && image_nx > 256 && image_ny > 256)
        tile_noise_stats(record.Idata, image_nx, image_ny, tile_sigma, tile_mean);
    else
        tile_sigma[tile_stale_index] = 0.0f;  // computed when the weak-data display next needs them
}

Widget field_of(setting_field field)
{
    switch (field) {
    case setting_field::pixel_size: return pixelsize_textField;
    case setting_field::wavelength: return wavelength_textField;
    case setting_field::distance: return distance_textField;
    case setting_field::twotheta: return theta_textField;
    case setting_field::overload: return ovf_textField;
    }
    return nullptr;
}

// Each field keeps the form its window shows it in.
void show_setting(setting_field field, double value)
{
    Widget w = field_of(field);
    switch (field) {
    case setting_field::pixel_size:
    case setting_field::wavelength:
    case setting_field::distance: set_text_fixed(w, value, 6); break;
    case setting_field::twotheta: set_text_number(w, value); break;
    case setting_field::overload: show_overload_field(int(value)); break;
    }
}

void show_twotheta_axis()
{
    set_toggle_quiet(twotheta_horiz_toggleButton, twotheta_axis == 0);
    set_toggle_quiet(twotheta_vert_toggleButton, twotheta_axis == 1);
}

void follow_save_window_name(const char* previous, const char* path)
{
    std::string name;
    if (follow_save_name(get_text_string(savefile_textField), previous, path, name))
        set_text_string(savefile_textField, name.c_str());
}

// A negative result means there was not enough memory, as imageWindow_resizeCallback also reads
// it.
int size_picture_buffers(int width, int height) { return alloc_zoom_buffers(width, height, 1); }

void prepare_picture()
{
    create_image_pixmap();  // without one the image is drawn straight into the window
}

void map_and_show(image_record& record)
{
    // The pixel values must be ready before display_main_image draws them. Without a read-only
    // colour map, a record lacking its data or its pixel buffer skips the mapping.
    if (readonly_colormap)
        scale_image_truecolor();
    else if (record.Idata && record.pixel_image)
        data_to_pixel(record.Idata, record.pixel_image, record.total_pixels_x, record.total_pixels_y,
                      contrast_min, contrast_max, color_pixels, ncolors);
    display_main_image();
    draw_pixel_readout(0, 0, 0, 0.0, -1.0);
}

void refresh_line_histogram()
{
    // Source 1 is the Magnify window's histogram, which has its own routine; the caller has
    // checked histogram_plotted, so what goes on from here is source 0, the whole image.
    if (plot_source == 1) {
        refresh_magnify_histogram();
        return;
    }
    int bins = whole_histogram_bins(contrast_max, hist_offset, hist_factor);
    hist_offset = image_hist_offset;
    hist_factor = image_hist_factor;
    current_histogram = image_histogram;
    draw_line_histogram(bins);
}

bool histogram_plotted() { return plot_source == 0 || plot_source == 1; }

// The contrast, the picture and the views that show the new values.
void show_image(image_record& record, int background_call)
{
    // The contrast comes first because the mapping in map_and_show reads contrast_min and
    // contrast_max.
    auto_contrast(&record, data_max, background_call);
    image_loaded = 1;
    map_and_show(record);
    if (magnify_window_shown()) draw_magnify(-1000, -1000, 0, 0, 1);
    if (line_window_shown() && histogram_plotted()) refresh_line_histogram();
}

// The windows that show the header, a profile in the Line window, the colour bar.
void refresh_after_header()
{
    if (info_window_shown()) {
        if (file_type == format_hdf5)
            update_header_list();
        else
            show_info_text(image_header);
    }
    // The opposite test to the one in show_image, so a histogram is not drawn twice and a profile
    // is not left out.
    if (line_window_shown() && !histogram_plotted()) redraw_rubberband();
    draw_colorscale();
}

void image_shown(image_record& record)
{
    if (statistics_window_shown()) update_statistics(record.Idata, -1000, -1000, 0);
    // Only the lowest bit counts: border_flags 3 gives a border of 1, 2 gives none.
    set_image_window_border(border_flags & 1 ? 1 : 0);
    // A window that is open needs no icon picture yet: imageShell_mapCallback makes it when the
    // window is iconified.
    if (image_iconified) make_icon_pixmap();
    show_slab_widgets(total_slabs > 1);
}

}  // namespace

void install_window_hooks()
{
    hooks.append_message = append_message_text;
    hooks.show_busy = [] { show_busy(); };
    hooks.clear_busy = [] { clear_busy(); };
    hooks.name_first_file = fill_load_window;
    hooks.new_image_values = update_tile_statistics;
    hooks.take_typed_settings = take_typed_settings;
    hooks.show_setting = show_setting;
    hooks.show_twotheta_axis = show_twotheta_axis;
    hooks.size_picture_buffers = size_picture_buffers;
    hooks.set_window_title = set_image_window_title;
    hooks.follow_save_name = follow_save_window_name;
    hooks.show_beam_center = show_beam_center_fields;
    hooks.prepare_picture = prepare_picture;
    hooks.show_image = show_image;
    hooks.refresh_after_header = refresh_after_header;
    hooks.image_shown = image_shown;
    hooks.follow_prediction = [](const char* previous, const char*) { next_pred_file(previous); };
    hooks.show_image_header = show_info_window;
    hooks.show_slabs = show_slab_settings;
    install_prediction_hooks();

    display_hooks.draw_rings = draw_rings;
    display_hooks.draw_beam_center = draw_beam_center;
    display_hooks.draw_predictions = draw_predictions_image;
    display_hooks.draw_magnify_predictions = draw_predictions_magnify;
    display_hooks.magnify_window_shown = magnify_window_shown;
    display_hooks.draw_magnify = draw_magnify;
    display_hooks.draw_plot_axes = draw_plot_axes;
}
