/*
 * Stores the spot list that a socket client sends and draws it over the image. start_spot_list
 * makes room for the announced number of spots, add_spot fills it one data line at a time, and
 * end_spot_pack compares the two counts and shows the result. The list lives in pred_list, and
 * pred_type 6 marks it as one from the socket. Size and colour are looked up in spot_types while
 * drawing, so redefining a type also changes spots already listed at their next drawing.
 */
#include "remote/spots.h"

#include <X11/Xlib.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/messages.h"
#include "core/settings.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "remote/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/text_fields.h"
#include "ui/views/views.h"

namespace {

constexpr int default_box = 28;  // box side drawn when the list's box size is negative
constexpr double x_coordinate_limit = 32767;  // X draws 16-bit coordinates and sizes

void say_refusal(const parsed_command& c) { report_warning("%s", c.refusal.c_str()); }

// A window coordinate in X's range, or false when the value lies beyond it.
bool window_coordinate(double v, int* out)
{
    // Written as a negated test so that NaN is refused too, before lround would have to convert
    // it.
    if (!(std::fabs(v) <= x_coordinate_limit)) return false;
    *out = int(std::lround(v));
    return true;
}

// A half side or radius about window coordinate c, cut so that the shape's
// corners stay within X's coordinate range.
int window_extent(double v, int c)
{
    // With c at 32000 there is room for 767. c must already have passed window_coordinate, or room
    // could become negative.
    double room = x_coordinate_limit - std::abs(c);
    return int(std::min(std::max(v, 0.0), room));
}

void draw_spot(GC gc, const prediction_item& spot, int box_w, int box_h)
{
    const spot_type& type = spot_types[spot.spot_class];
    int sx = 0, sy = 0;
    // The 0.5 aims at the pixel's centre: at scale 2, pixel 10 lands 21 window pixels from the
    // image offset.
    if (!window_coordinate(image_xoff + (spot.x + 0.5) * scale_factor, &sx) ||
        !window_coordinate(image_yoff + (spot.y + 0.5) * scale_factor, &sy))
        return;
    XSetForeground(display, gc, type.pixel);
    if (box_w != 0 && box_h != 0) {
        int half_w = window_extent(box_w * scale_factor / 2, sx), half_h = window_extent(box_h * scale_factor / 2, sy);
        XDrawRectangle(display, image_drawable, gc, sx - half_w, sy - half_h, unsigned(2 * half_w),
                       unsigned(2 * half_h));
    }
    // The smaller of the two limits is used so that the circle stays round near the coordinate
    // limit. An undefined type has size 0 and gets no circle.
    int r = std::min(window_extent(std::round(type.size) * scale_factor, sx),
                     window_extent(std::round(type.size) * scale_factor, sy));
    if (r > 0) XDrawArc(display, image_drawable, gc, sx - r, sy - r, unsigned(2 * r), unsigned(2 * r), 0, 360 * 64);
}

}  // namespace

void set_spot_box(const parsed_command& c)
{
    if (c.has_number) pred_list.box_width = c.number;
    if (c.has_second) pred_list.box_height = c.second;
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
    // The number indexes the table directly, so it must already lie within 0 to spot_type_limit.
    spot_types[c.number].size = c.size;
    spot_types[c.number].pixel = spot_colour_pixel(c.colour_word.c_str());
}

void start_spot_list(const parsed_command& c)
{
    if (c.refused) return say_refusal(c);
    pred_type = 6;
    // Count and capacity drop to 0 before anything can return, so after "load_spots 0" or a failed
    // allocation the list is empty and add_spot turns every data line away.
    pred_list.count = pred_list.capacity = 0;
    std::free(pred_list.items);
    pred_list.items = nullptr;
    if (c.number == 0) return;
    // Allocated with calloc because the list is released with std::free above.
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
    // Capacity is the announced count. The pred_type test keeps data lines out of a list of
    // another kind.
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

void end_spot_pack()
{
    if (pred_list.count == pred_list.capacity)
        report_warning("Read %d spots.\n", pred_list.count);
    else
        report_warning("Warning: Expected %d but Read %d spots.\n", pred_list.capacity, pred_list.count);
    // Tests preds_shown as it was before this pack, so this has to come before the flag is set
    // below.
    if (image_loaded && preds_shown) {
        erase_predictions();
        draw_pixel_readout(0, 0, 0, 0.0, -1.0);
        draw_magnify(-1000, -1000, 0, 0, 1);
    }
    preds_shown = preds_loaded = 1;
    set_toggle_quiet(showPredtoggleButton, 1);
    if (image_loaded) draw_predictions(-1);
}

void draw_socket_spots()
{
    if (pred_type != 6 || !display || !image_drawable || !pred_list.items) return;
    int box_w = pred_list.box_width, box_h = pred_list.box_height;
    // One negative side replaces both: 40 by -1 is drawn as 28 by 28. A side of 0 is kept and
    // turns boxes off.
    if (box_w < 0 || box_h < 0) box_w = box_h = default_box;
    GC gc = XCreateGC(display, image_drawable, 0, nullptr);
    for (int i = 0; i < pred_list.count; i++) {
        const prediction_item& spot = pred_list.items[i];
        // The class is checked before draw_spot uses it as an index. Removed spots keep their
        // place in the list, marked by their x.
        if (spot.spot_class < 0 || spot.spot_class >= spot_type_count || spot.x == removed_spot) continue;
        draw_spot(gc, spot, box_w, box_h);
    }
    XFreeGC(display, gc);
}
