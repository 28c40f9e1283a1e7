// A click on the image or the Magnify window acting on the prediction list:
// show the nearest spot, remove it, or add one at the centroid of the bright
// feature under the pointer. Adding and removing rewrite the peak files.
#include "ui/predictions/spot_actions.h"

#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "display/display.h"
#include "display/readout.h"
#include "peaks/box_centroid.h"
#include "peaks/peak_files.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/predictions/overlay_x.h"
#include "ui/predictions/state.h"
#include "ui/views/views.h"    // draw_magnify

namespace {

constexpr double pick_radius = 10.0;     // pixels: a click farther from every spot finds none
constexpr double add_clearance = 2.0;    // pixels: an added spot at least this far from every other
constexpr int centroid_box = 7;          // pixels a side of the centroid box of an added spot

void clear_spot_info()
{
    for (Widget w : {h_textField, k_textField, l_textField, hkl_x_textField, hkl_y_textField}) set_text_string(w, "");
}

void show_spot_info(const prediction_item& p)
{
    set_text_int(h_textField, p.h);
    set_text_int(k_textField, p.k);
    set_text_int(l_textField, p.l);
    double x = p.x, y = p.y;
    if (spot_xy_pixels == 0) pixel_to_scan_mm(p.x, p.y, &x, &y);
    set_text_number(hkl_x_textField, x);
    set_text_number(hkl_y_textField, y);
}

// Shows (and with remove, removes) the spot nearest (x, y); -1 with the
// fields emptied when none lies within the pick radius.
int pick_spot(int x, int y, bool remove)
{
    double distance = 0;
    const int best = nearest_spot(pred_list, x, y, &distance);
    if (best < 0 || distance > pick_radius) {
        clear_spot_info();
        return -1;
    }
    prediction_item& p = pred_list.items[best];
    const prediction_item before = p;
    if (remove) p.x = p.y = removed_spot;
    show_spot_info(before);
    if (!remove) return best;
    if (image_loaded) {
        redisplay_main_image();
        draw_magnify(-1000, -1000, 0, 0, 1);
        draw_pixel_readout(0, 0, 0, 0.0, -1.0);
    }
    write_peaks_files();
    return best;
}

int add_spot(int x, int y)
{
    // Without an image there is nothing to look at: the spot goes where clicked.
    const int width = main_image.Idata ? image_nx : 0, height = main_image.Idata ? image_ny : 0;
    int mx = x, my = y;
    find_local_max(main_image.Idata, width, height, x, y, &mx, &my);
    double cx = mx, cy = my;
    box_centroid(main_image.Idata, width, height, mx, my, &cx, &cy, centroid_box, centroid_box);
    double nearest = 0;
    if (nearest_spot(pred_list, std::trunc(cx + 0.5), std::trunc(cy + 0.5), &nearest) >= 0 &&
        nearest < add_clearance)
        return -1;
    if (!make_room_for_one(pred_list)) {
        report_warning("Not enough memory for all reflections.\n");
        return pred_list.count;
    }
    prediction_item& p = pred_list.items[pred_list.count++];
    p = prediction_item{};
    p.x = float(cx);
    p.y = float(cy);
    draw_predictions(pred_list.count - 1);
    draw_magnify(-3000, -3000, 0, 0, 0);
    draw_pixel_readout(0, 0, 0, 0.0, -1.0);
    write_peaks_files();
    return pred_list.count - 1;
}

}  // namespace

int find_reflection(int x, int y)
{
    if (!preds_shown || !preds_loaded || pred_list.count <= 0) return -1;
    switch (spot_action) {
    case 1:
        return add_spot(x, y);
    case 2:
        return pick_spot(x, y, true);
    case 3:
        return pick_spot(x, y, false);
    default:
        report_warning("find_reflection: Bad data\n");
        return -1;
    }
}
