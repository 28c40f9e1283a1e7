// The searches and the bookkeeping behind resolution rings that are not plain
// circles: the point of a resolution on a ray, the visible arcs of an ellipse
// cut at the picture's edge, rings traced point by point, and the label
// line's crossing. Pure: they read the geometry (ui/image/resolution.h) and
// the window placement (scale_factor, image_xoff, image_yoff) and return what
// is to be drawn; the X calls are in ui/image/rings.cpp.
//
// Azimuths are degrees, counter-clockwise from the image's +x direction with
// y counted upwards on the screen (azimuth 90 points to smaller rows).
#pragma once
#include <cstdint>

// A position in image pixels.
struct ring_xy {
    double x, y;
};

// An X arc record: bounding box in window pixels, angles in 64ths of a degree.
struct ring_arc {
    int16_t x, y;
    uint16_t width, height;
    int16_t angle1, angle2;
};

// An X point, window pixels.
struct ring_point {
    int16_t x, y;
};

// A rectangle of window positions; a position is inside when
// left <= x <= right and top <= y <= bottom.
struct ring_rect {
    double left, top, right, bottom;
};

constexpr int max_ring_arcs = 180;    // at most one visible run per two azimuths
constexpr int traced_azimuths = 121;  // every 3 degrees, the first repeated at the end

// The displayed picture in window pixels, one pixel wider on the top and left.
ring_rect displayed_picture_rect();

// The point of resolution d on the ray leaving image point (x0, y0) at the
// azimuth, found by bisection (the cylindrical geometry walks from the beam
// centre instead).
ring_xy find_ring_point(double azimuth, double d, double x0, double y0);

// The cylindrical geometry's walk from the beam centre along the azimuth, a
// pixel at a time for at most 5000 steps, to the first point below d.
ring_xy step_to_ring(double azimuth, double d);

// Narrows a run of visible azimuths, first inside *start and last inside
// *end (searched from (x0, y0)), to where the ring leaves rect.
void refine_arc_ends(double* start, double* end, double d, double x0, double y0, const ring_rect& rect);

// The X arc angle (degrees) of polar azimuth a on an ellipse of the given size.
double x_arc_angle(double a, double width, double height);

// The visible arcs of the ring of resolution d whose bounding box is (x, y,
// width, height) window pixels. whole: the box lies inside the displayed
// picture and arcs[0] is the box with the given angles, for one XDrawArc;
// otherwise arcs[0 .. count) are the visible parts, for one XDrawArcs.
struct clipped_arcs {
    bool whole;
    int count;
    ring_arc arcs[max_ring_arcs];
};
void clip_ring_arc(double d, int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                   clipped_arcs* out);

// The polylines of a ring traced from the beam centre: count pieces, piece i
// being length[i] points from points[start[i]].
struct traced_lines {
    int count;
    int start[traced_azimuths + 1];
    int length[traced_azimuths];
    ring_point points[traced_azimuths];
};
void trace_ring(double d, traced_lines* out);

// Drops the interior points of points[0 .. *count) that lie on a straight
// line with their neighbours; the ends stay. *count is updated.
void remove_collinear_points(ring_point* points, int* count);

// The label line's crossing with the ring of resolution d: walks whole pixels
// from the beam centre (bx, by) along the line towards (line_x, line_y),
// within the bounds the target (bound_x, bound_y) sets, to the first point
// whose resolution is not 9999 and not above d + tolerance. *ix, *iy are the
// last point tried (unchanged when the range is empty). Returns whether the
// crossing was found.
bool find_label_crossing(double bx, double by, double line_x, double line_y, double bound_x, double bound_y,
                         double d, double tolerance, int* ix, int* iy);
