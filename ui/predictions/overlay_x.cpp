// The prediction overlay on screen: the drawing requests of peaks/overlay.h
// replayed with Xlib into the image window and the Magnify window.
#include "ui/predictions/overlay_x.h"

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "display/marks.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/overlay.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/image/coords.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

constexpr int socket_kind = 6;
constexpr int magnify_pixels_mode = 3;

bool managed(Widget w) { return w && XtIsManaged(w); }

// Whether what op draws with lines line_width wide lies wholly outside
// bounds (a box of the drawable), so that drawing it clipped to them draws
// nothing; never for ops that only set the GC.
bool outside(const overlay_op& op, int line_width, const area_rect& bounds)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    switch (op.kind) {
    case overlay_op_kind::rectangle:
    case overlay_op_kind::arc: x0 = op.x, y0 = op.y, x1 = op.x + op.w, y1 = op.y + op.h; break;
    case overlay_op_kind::cross:
        x0 = op.x - op.w / 2, y0 = op.y - op.w / 2, x1 = op.x + op.w / 2, y1 = op.y + op.w / 2;
        line_width = std::max(line_width, op.h);
        break;
    case overlay_op_kind::segments:
        if (op.segments.empty()) return true;
        x0 = x1 = op.segments[0].x1, y0 = y1 = op.segments[0].y1;
        for (const outline_segment& s : op.segments) {
            x0 = std::min({x0, int(s.x1), int(s.x2)}), x1 = std::max({x1, int(s.x1), int(s.x2)});
            y0 = std::min({y0, int(s.y1), int(s.y2)}), y1 = std::max({y1, int(s.y1), int(s.y2)});
        }
        break;
    default: return false;
    }
    const int margin = line_width + 2;
    return x1 + margin < bounds.x || y1 + margin < bounds.y || x0 - margin >= bounds.x + bounds.width ||
           y0 - margin >= bounds.y + bounds.height;
}

// Replays ops; with bounds (a part of the picture drawn again, the GC clipped
// to them) the ops that would draw nothing inside them are not sent.
void replay(Drawable drawable, GC gc, Window window, const overlay_ops& ops, const area_rect& bounds = {0, 0, 0, 0})
{
    int line_width = 1;
    for (const overlay_op& op : ops) {
        if (bounds.width > 0 && outside(op, line_width, bounds)) continue;
        switch (op.kind) {
        case overlay_op_kind::line_style:
            line_width = std::max(1, op.w);
            XSetLineAttributes(display, gc, unsigned(op.w), op.h ? LineSolid : LineDoubleDash, CapProjecting,
                               JoinMiter);
            break;
        case overlay_op_kind::foreground: XSetForeground(display, gc, op.pixel); break;
        case overlay_op_kind::rectangle: XDrawRectangle(display, drawable, gc, op.x, op.y, unsigned(op.w), unsigned(op.h)); break;
        case overlay_op_kind::arc:
            XDrawArc(display, drawable, gc, op.x, op.y, unsigned(op.w), unsigned(op.h), 0, 360 * 64);
            break;
        case overlay_op_kind::segments: {
            static_assert(sizeof(outline_segment) == sizeof(XSegment), "outline segments are drawn as X segments");
            auto* s = reinterpret_cast<XSegment*>(const_cast<outline_segment*>(op.segments.data()));
            XDrawSegments(display, drawable, gc, s, int(op.segments.size()));
            break;
        }
        case overlay_op_kind::cross: draw_cross(display, drawable, gc, op.x, op.y, op.w, op.h); break;
        case overlay_op_kind::clear_window:
            if (window) XClearWindow(display, window);
            break;
        }
    }
}

void draw_image_ops(const overlay_ops& ops)
{
    if (!display || !image_drawable || !image_gc) return;
    replay(image_drawable, image_gc, image_win, ops, overlay_bounds);
}

void draw_magnify_ops(const overlay_ops& ops)
{
    // The Magnify picture and its overlays go into its background pixmap.
    if (!display || !magnify_drawable || !magnify_gc) return;
    magnify_pixmap_overdrawn();
    replay(magnify_drawable, magnify_gc, magnify_win, ops);
}

}  // namespace

void draw_predictions(int index)
{
    if (pred_list.count < 1) return;
    if (managed(imageWindow)) {
        if (pred_type == socket_kind) draw_spot_list_image();
        else draw_predictions_image(index);
    }
    if (managed(magnifyWindow) && magnify_mode == magnify_pixels_mode) {
        if (pred_type == socket_kind) draw_spot_list_magnify();
        else draw_predictions_magnify(index);
    }
}

void draw_predictions_image(int index)
{
    if (pred_type == socket_kind) return draw_spot_list_image();
    if (pred_list.items) draw_image_ops(image_prediction_ops(pred_list, pred_type, index));
}

void draw_predictions_magnify(int index)
{
    if (pred_list.count < 1 || !managed(magnifyWindow) || !pred_list.items) return;
    if (pred_type == socket_kind) return draw_spot_list_magnify();
    draw_magnify_ops(magnify_prediction_ops(pred_list, pred_type, index, current_magnify_view()));
}

void draw_spot_list_image()
{
    if (pred_list.items) draw_image_ops(image_spot_list_ops(pred_list));
}

void draw_spot_list_magnify()
{
    if (pred_list.items) draw_magnify_ops(magnify_spot_list_ops(pred_list, current_magnify_view()));
}
