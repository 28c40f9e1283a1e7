// Geometry of the interactive outlines drawn over the pictures, without X:
// point lists, the pixel a point is restored with, the beam-centre cross.
#pragma once
#include <cstdint>

// One window point, laid out as the X point record (x, then y).
struct overlay_point {
    int16_t x;
    int16_t y;
};

// The points of Bresenham's line from (x0, y0) to (x1, y1), both ends
// included, written to out (room for max(|x1 - x0|, |y1 - y0|) + 1 points).
// Returns the number written; 1 when the ends coincide.
int make_line_points(int x0, int y0, int x1, int y1, overlay_point* out);

// qsort comparator putting points in the order of their screen angle about
// the centre given to sort_points_by_angle: first the points below the centre
// (by decreasing x), then those at or above it (by increasing x).
int compare_points_by_angle(const void* a, const void* b);
// Sorts n points with compare_points_by_angle about (cx, cy).
void sort_points_by_angle(overlay_point* points, int n, int cx, int cy);

// Corners of the band of the given width (pixels) along (x0, y0)-(x1, y1):
// A-, A+ about the start, B-, B+ about the end, half a width less one pixel
// to each side, rounded by adding 0.5 and truncating.
void band_corners(int x0, int y0, int x1, int y1, int width, int corners[4][2]);

// A display picture as it lies in memory: rows of width pixels of
// bytes_per_pixel (1, 2 or 4) bytes, in the X server's byte order.
struct overlay_picture {
    const uint8_t* pixels;  // null = no picture: every point is outside
    int width;              // pixels per row
    int height;             // rows
    int bytes_per_pixel;    // 1, 2 or 4
    int swapped;            // 1 when the server's byte order differs from the host's
    int xoff;               // window x of the picture's left edge
    int yoff;               // window y of the picture's top edge
};

// The pixel value that repaints window point (x, y): the picture's own pixel,
// in host order, or outside when the point lies off the picture.
unsigned long restore_pixel(const overlay_picture& picture, int x, int y, unsigned long outside);

// The beam-centre cross of the image window, placed at the top-left corner
// (x, y) of the beam pixel's cell at display scale s.
struct cross_shape {
    int cx;    // window x of the cross centre
    int cy;    // window y of the cross centre
    int size;  // length of each arm, pixels (odd)
};
cross_shape cross_geometry(int x, int y, double s);
