#include "ui/remote/commands.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/detect.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/header_print.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/paths.h"
#include "core/quit.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "display/display.h"
#include "display/state.h"
#include "display/xstate.h"
#include "hdf5/reader.h"
#include "peaks/predictions.h"
#include "remote/parse.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/image/rings.h"
#include "ui/load/callbacks.h"
#include "ui/load/load_path.h"
#include "ui/load/state.h"
#include "ui/remote/save_image.h"
#include "ui/remote/spots.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/text_fields.h"
#include "ui/views/state.h"

namespace {

void bad_input(const char* text) { report_warning("Bad Input: \"%s\"\n", printable_text(text).c_str()); }

void reload() { load_from_fields(); }

bool names_predictions(const std::string& path)
{
    const load_kind kind = classify(path);
    return kind == load_kind::denzo || kind == load_kind::qel || kind == load_kind::dps_peaks;
}

// The Load window's fields name path.
void name_in_fields(const std::string& path)
{
    std::string directory = path, name = path;
    directory_part(&directory[0]);
    directory.resize(std::strlen(directory.c_str()));
    file_basename(&name[0]);
    name.resize(std::strlen(name.c_str()));
    set_text_string(fcdir_textField, directory.c_str());
    set_text_string(fcfile_textField, name.c_str());
}

// "load_image": only a regular file that opens goes to the loaders; the
// path is taken literally. A name the Load window takes for predictions goes
// to their loader first: the image readers would only complain about it
// before it loads. The fields name what every reload reads (contrast, slab
// and group commands): after a failed image load they name the image shown
// again, so that no later command tries the failed file. A file an image
// reader recognised and then failed to read is a failed image, whose reader
// has said why: only a file no reader recognised is tried as predictions,
// and a name that fails as both never becomes the prediction file.
void load_image_command(const std::string& path)
{
    if (!opens_as_regular_file(path.c_str())) {
        report_warning("Warning: \"%s\" is not an image file.\n", printable_text(path.c_str()).c_str());
        return;
    }
    const bool predictions = names_predictions(path);
    if (predictions && load_pred_file_fallback(path.c_str()) != -1) return;
    const std::string directory = get_text_string(fcdir_textField), name = get_text_string(fcfile_textField);
    name_in_fields(path);
    if (load_image(path.c_str(), main_image) != -1) return;
    if (image_filename[0]) {
        name_in_fields(image_filename);
    } else {
        set_text_string(fcdir_textField, directory.c_str());
        set_text_string(fcfile_textField, name.c_str());
    }
    if (read_recognised) return;
    if (!predictions && load_pred_file_fallback(path.c_str()) != -1) return;
    report_message("Unknown file type: %s", printable_text(path.c_str()).c_str());
}

// "slab" and "slabs" reload the stack shown: slabs it does not hold are
// refused with the line before anything changes, so that the slabs in force
// stay and the next reload reads. Their "set_" forms choose the slabs of a
// load to come, of a stack not known yet: only values below 1 are refused
// here, the rest by the load (core/load.h puts the slabs shown back then).
// false when refused.
bool set_slabs(const parsed_command& c, const char* text, bool for_shown_stack)
{
    const slab_request r = requested_slabs(c, current_slab, slab_thickness);
    const std::string refusal = slab_refusal(r, for_shown_stack && image_loaded ? total_slabs : 0, text);
    if (!refusal.empty()) {
        report_warning("%s", refusal.c_str());
        return false;
    }
    current_slab = r.first_slab;
    slab_thickness = r.thickness;
    show_slab_settings();
    return true;
}

void set_contrast_limit(const parsed_command& c, int* limit, Widget field)
{
    *limit = c.number;
    set_text_int(field, *limit);
    apply_fix_contrast(1);
    reload();
}

void colors_command(const parsed_command& c)
{
    if (c.choice == unknown_colour) {
        report_warning("error unknown value: %s\nUsage: colors Gray|Rainbow|Heat|Invert\n",
                       printable_text(c.argument.c_str()).c_str());
        return;
    }
    if (c.choice == colour_invert) {
        int was = toggle_invert ? XmToggleButtonGetState(toggle_invert) : 0;
        flip_colour_inversion();
        set_toggle_quiet(toggle_invert, !was);
        return;
    }
    colorflag = c.choice;
    set_toggle_quiet(toggleButton_Color_Gray, colorflag == colour_gray);
    set_toggle_quiet(toggleButton_Color_Heat, colorflag == colour_heat);
    set_toggle_quiet(toggleButton_Color_Rainbow, colorflag == colour_rainbow);
    choose_colour_scheme(colorflag);
}

// The shell of a window the socket names. A switch, not a table in the
// order of the words: a word given a new choice fails the build (-Wswitch)
// until its window is named here.
Widget named_window(window_choice choice)
{
    switch (choice) {
    case window_control: return controlWindow;
    case window_image: return imageWindow;
    case window_line: return lineWindow;
    case window_load: return fc_dialog;
    case window_magnify: return magnifyWindow;
    case unknown_window: break;
    }
    return nullptr;
}

void window_command(const parsed_command& c, bool raise)
{
    if (c.choice == unknown_window) {
        report_warning("Unknown argument: %s\n", printable_text(c.argument.c_str()).c_str());
        return;
    }
    Widget w = named_window(window_choice(c.choice));
    if (!w) return;
    if (raise)
        show_window(w);
    else
        hide_window(w);
}

// Shows the rings after ring_mode became 1: straight into the picture, or by
// the whole redisplay when they were on already.
void show_rings(bool were_on)
{
    if (were_on) {
        ring_mode = 1;
        redisplay_main_image();
        return;
    }
    ring_mode = 1;
    draw_rings();
    if (image_in_pixmap && image_win) XClearWindow(display, image_win);
}

void rings_command(const parsed_command& c, const char* text)
{
    switch (c.rings) {
    case ring_request::on: show_rings(ring_mode != 0); return;
    case ring_request::off: ring_mode = 0; redisplay_main_image(); return;
    case ring_request::bad: bad_input(text); return;
    case ring_request::list: break;
    }
    user_rings = 1;
    ring_count = int(c.ring_values.size());
    std::copy(c.ring_values.begin(), c.ring_values.end(), ring_list);
    if (ring_mode == 1) {
        ring_mode = 0;
        redisplay_main_image();
    }
    show_rings(false);
}

// "print_header TEXT": every header line after the first that holds the text.
void print_header_lines(const std::string& text)
{
    const char* header = file_type == format_hdf5 ? hdf5_header_text() : image_header;
    if (!header) return;
    std::string copy = header;
    bool first = true;
    for (char* line = std::strtok(&copy[0], "\n\r"); line; line = std::strtok(nullptr, "\n\r")) {
        if (first) {
            first = false;
            continue;
        }
        if (std::strstr(line, text.c_str())) report_warning("%s\n", line);
    }
}

void run_command(const parsed_command& c, const char* text)
{
    if (c.refused) {
        report_warning("%s", c.refusal.c_str());
        return;
    }
    switch (c.command) {
    case socket_command::none:
    case socket_command::exec_token: break;
    case socket_command::bad_input: bad_input(text); break;
    case socket_command::load_image: load_image_command(c.argument); break;
    case socket_command::save_image: save_image_command(c.argument.c_str()); break;
    case socket_command::slab:
    case socket_command::slabs:
        if (set_slabs(c, text, true)) reload();
        break;
    case socket_command::set_slab:
    case socket_command::set_slabs: set_slabs(c, text, false); break;
    case socket_command::stride:
        step_stride = c.number;
        set_text_int(stride_textField, step_stride);
        break;
    case socket_command::colors: colors_command(c); break;
    case socket_command::set_contrast_min: set_contrast_limit(c, &contrast_min, cmin_textField); break;
    case socket_command::set_contrast_max: set_contrast_limit(c, &contrast_max, cmax_textField); break;
    case socket_command::set_increment_slabs:
    case socket_command::increment_files:
        increment_slabs = c.command == socket_command::set_increment_slabs;
        set_toggle_quiet(allslabstoggleButton, increment_slabs);
        break;
    case socket_command::group:
        group_size = requested_group(c.number);
        set_text_int(fcgroup_textField, group_size);
        reload();
        break;
    case socket_command::set_weak_data: apply_weak_data(c.number == 1); break;
    case socket_command::small_spots: apply_small_spots(c.number != 0); break;
    case socket_command::box: set_spot_box(c); break;
    case socket_command::define_type: define_spot_type(c); break;
    case socket_command::load_spots: start_spot_list(c); break;
    case socket_command::spot: add_spot(c); break;
    case socket_command::end_of_pack: end_spot_pack(); break;
    case socket_command::raise_window: window_command(c, true); break;
    case socket_command::lower_window: window_command(c, false); break;
    case socket_command::rings: rings_command(c, text); break;
    case socket_command::print_header:
        if (c.argument.empty())
            print_header(nullptr);
        else
            print_header_lines(c.argument);
        break;
    case socket_command::exit: quit(0);
    }
}

}  // namespace

bool replaced_by_next_load(const char* command)
{
    const parsed_command c = parse_command(command);
    return c.command == socket_command::load_image && !c.refused && !c.argument.empty() &&
           classify(c.argument) == load_kind::image;
}

void parse_input(const char* command)
{
    if (debug) trace("parse_input: %s\n", printable_text(command).c_str());
    run_command(parse_command(command), command);
}
