/*
 * Gives core code a table of functions to call for display work, filled with ones that do nothing
 * until others are installed. Callers can therefore use a hook without testing for null.
 */
#include "core/hooks.h"

namespace {

void no_text(const char*) {}
void nothing() {}
void no_values(const image_record&) {}
void no_field(setting_field, double) {}
void no_names(const char*, const char*) {}
void no_image(image_record&, int) {}
// The one hook here with a result; it reports 1 without doing anything.
int no_buffers(int, int) { return 1; }
void no_record(image_record&) {}
void no_trailer_field(trailer_field) {}

core_hooks do_nothing_hooks()
{
    // Each hook added to core_hooks needs an assignment here to keep the table complete.
    core_hooks h;
    h.append_message = no_text;
    h.show_busy = nothing;
    h.clear_busy = nothing;
    h.name_first_file = no_text;
    h.new_image_values = no_values;
    h.take_typed_settings = nothing;
    h.show_setting = no_field;
    h.show_twotheta_axis = nothing;
    h.size_picture_buffers = no_buffers;
    h.set_window_title = no_text;
    h.follow_save_name = no_names;
    h.show_beam_center = nothing;
    h.prepare_picture = nothing;
    h.show_image = no_image;
    h.refresh_after_header = nothing;
    h.image_shown = no_record;
    h.follow_prediction = no_names;
    h.show_image_header = nothing;
    h.show_slabs = nothing;
    h.redisplay_picture = nothing;
    h.draw_loaded_predictions = nothing;
    h.set_show_predictions_toggle = nothing;
    h.show_trailer_field = no_trailer_field;
    return h;
}

}  // namespace

// Each thread has its own table, so hooks installed or reset in one thread leave the others
// unchanged.
thread_local core_hooks hooks = do_nothing_hooks();

void reset_hooks() { hooks = do_nothing_hooks(); }
