#include "ui/properties/properties.h"

#include <cmath>

#include "core/settings.h"
#include "display/xstate.h"
#include "ui/image/overlays.h"
#include "ui/views/state.h"

namespace {

bool circle_tool() { return rb_mode == 0 || rb_mode == 1 || rb_mode == 3; }

}  // namespace

void redraw_rubberband()
{
    if (plot_source == 2) {
        int width = int(std::nearbyint(linewidth * scale_factor));
        if (circle_tool())
            draw_circle_overlay(image_win, image_gc, 0, 0, 0, width, 4, 1, nullptr, 0, 0);
        else
            draw_line_overlay(image_win, image_gc, 0, 0, 0, 0, width, 1, nullptr, 0, 0, 4);
    } else if (plot_source == 3) {
        if (circle_tool())
            draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 1);
        else
            draw_line_tool(magnify_win, magnify_gc, 0, 0, 0, 0, linewidth == 1 ? 1 : linewidth * magnification, 1,
                           4);
    }
}
