// Pixel circles: the midpoint circle of any radius, and the tables of the
// circles of radius 0 to 24 that the thorough peak search grows its rings on.
#pragma once
#include <cstdint>

// One circle point, x (column) first: the layout of a window point.
struct circle_point {
    int16_t x;
    int16_t y;
};

constexpr int circle_table_radii = 25;  // radii 0..24 in qelm_circle

// Writes the points of the circle of radius r about (cx, cy) to points and
// returns their number: (cx, cy + r), (cx, cy - r), then the first quadrant
// walked from (0, r) to (r, 0), each step mirrored into the other quadrants.
// Radius 0 gives the single point (cx, cy). The caller provides room for
// 8r + 4 points.
int make_circle_points(int cx, int cy, int r, circle_point* points);

// Builds qelm_circle and qelm_ncircle (peaks/state.h) for radii 0 to 24.
void init_circle_tables();
