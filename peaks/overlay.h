// The prediction overlay as drawing requests: boxes, circles, outline
// segments and crosses in window coordinates, computed from the prediction
// list, the display scale and the Magnify geometry without touching X. The
// windows (draw_predictions and its routines) replay them; tests read them.
#pragma once
#include <vector>

#include "display/magnify_view.h"
#include "peaks/predictions.h"
#include "peaks/spot_outline.h"

enum class overlay_op_kind {
    line_style,    // w: line width; h: 1 solid, 0 double-dashed (caps projecting, joins mitred)
    foreground,    // pixel
    rectangle,     // outline of the w x h box at corner x, y
    arc,           // full circle in the w x h square at corner x, y
    segments,      // segments, drawn together
    cross,         // plus sign centred on x, y: arms of w / 2, line width h
    clear_window,  // clear the window so that its background pixmap shows
};

struct overlay_op {
    overlay_op_kind kind;
    int x, y;
    int w, h;
    unsigned long pixel;
    std::vector<outline_segment> segments;
};

using overlay_ops = std::vector<overlay_op>;

// Width of the Magnify overlay's lines at magnification m: m / 4 held to 2..3.
int magnify_line_width(int m);

// The image window's drawing of list (kind: pred_type), other than a socket
// list: every item (index -1) or item index alone, from scale_factor,
// image_xoff, image_yoff and pixelsize.
overlay_ops image_prediction_ops(const prediction_list& list, int kind, int index);

// The image window's drawing of a socket spot list: boxes of the list's size
// and circles of each spot type's radius, in the spot type's colour.
overlay_ops image_spot_list_ops(const prediction_list& list);

// The Magnify window's drawing of list (other than a socket list) in view.
overlay_ops magnify_prediction_ops(const prediction_list& list, int kind, int index, const magnify_view& view);

// The Magnify window's drawing of a socket spot list in view.
overlay_ops magnify_spot_list_ops(const prediction_list& list, const magnify_view& view);
