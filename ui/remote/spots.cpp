/*
 * Turns parsed client commands into the spot types and the prediction list that the overlay draws.
 * A pack runs in order: start_spot_list empties the list and reserves room for the announced
 * number, add_spot fills one slot per call, and end_spot_pack reports the count and redraws. These
 * three share pred_list, with pred_type 6 marking it as filled from here. A refused type, start or
 * spot prints its refusal text and changes nothing.
 */
#include "ui/remote/spots.h"

#include <strings.h>

#include <cstdlib>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "remote/state.h"
#include "ui/predictions/overlay_x.h"
#include "ui/predictions/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/text_fields.h"
#include "ui/views/views.h"

namespace {

void say_refusal(const parsed_command& c) { report_warning("%s", c.refusal.c_str()); }

}  // namespace

// Each side changes only when its number came with the command, so one number alone sets the width
// and keeps the height.
void set_spot_box(const parsed_command& c)
{
    const int width = pred_list.box_width, height = pred_list.box_height;
    if (c.has_number) pred_list.box_width = c.number;
    if (c.has_second) pred_list.box_height = c.second;
    // A spot-shape mask is as large as the box it came with: once the box
    // changes it would be traced past its end.
    if (pred_list.box_width != width || pred_list.box_height != height) {
        std::free(pred_list.spot_shape);
        pred_list.spot_shape = nullptr;
    }
}

unsigned long spot_colour_pixel(const char* word)
{
    if (strcasecmp(word, "red") == 0) return red_pixel;
    if (strcasecmp(word, "green") == 0) return green_pixel;
    if (strcasecmp(word, "blue") == 0) return pred_color_full;
    return pred_color_partial;
}

void define_spot_type(const parsed_command& c)
{
    if (c.refused) return say_refusal(c);
    spot_types[c.number].size = c.size;
    spot_types[c.number].pixel = spot_colour_pixel(c.colour_word.c_str());
}

void start_spot_list(const parsed_command& c)
{
    if (c.refused) return say_refusal(c);
    pred_type = 6;
    // Count and capacity drop to zero before the allocation, so a zero number or a failed calloc
    // leaves an empty list to which add_spot adds nothing.
    pred_list.count = pred_list.capacity = 0;
    std::free(pred_list.items);
    pred_list.items = nullptr;
    if (c.number == 0) return;
    pred_list.items = static_cast<prediction_item*>(std::calloc(size_t(c.number), sizeof(prediction_item)));
    if (!pred_list.items) {
        report_warning("not enough memory for reflections.\n");
        set_busy(qelmworking_text, 0);
        return;
    }
    pred_list.capacity = c.number;
}

void add_spot(const parsed_command& c)
{
    if (c.refused) return say_refusal(c);
    if (pred_type != 6 || pred_list.count >= pred_list.capacity) {
        report_warning("Warning: sending too many spots...\n");
        return;
    }
    prediction_item& item = pred_list.items[pred_list.count++];
    item = prediction_item{};
    item.x = c.x;
    item.y = c.y;
    item.spot_class = c.number;
}

// Spots beyond the capacity were turned away by add_spot, so the count can fall short but not
// exceed it: 98 spots after an announced 100 give "Expected 100 but Read 98".
void end_spot_pack()
{
    if (pred_list.count == pred_list.capacity)
        report_warning("Read %d spots.\n", pred_list.count);
    else
        report_warning("Warning: Expected %d but Read %d spots.\n", pred_list.capacity, pred_list.count);
    if (image_loaded && preds_shown) {
        erase_predictions();
        draw_pixel_readout(0, 0, 0, 0.0, -1.0);
        draw_magnify(-1000, -1000, 0, 0, 1);
    }
    // Both flags are set even without an image; only the drawing is skipped then.
    preds_shown = preds_loaded = 1;
    set_toggle_quiet(showPredtoggleButton, 1);
    if (image_loaded) draw_predictions(-1);
}
