// State of the Magnify window's region, box and 3-D view, owned by the
// Magnify code (ui/views/magnify_*, mesh, trackball). The image window's
// handlers write gl_zoom, gl_zscale and trackball through the drag routines.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/views/trackball.h"

// A mesh point in window pixels, laid out like an X point.
struct mesh_point {
    int16_t x, y;
};

extern int mag_nx;               // region width, image pixels (odd in Pixels and 3-D views)
extern int mag_ny;               // region height, image pixels
extern int mag_x0;               // region's left column (may lie outside the image)
extern int mag_y0;               // region's top row
extern int mag_cell_width;       // Values view: side of a value cell, pixels (set by each Values draw)
extern int32_t* idata;           // region values, row-major, mag_nx per row; null until grown
extern size_t idata_size;        // capacity of idata, values
extern unsigned char* cdata;     // region display pixels, bytes_per_pixel each; null until grown
extern size_t cdata_size;        // capacity of cdata, bytes
extern int mag_box_x;            // box centre last drawn, image-window pixels; 0 and 0 = no box
extern int mag_box_y;
extern double mag_box_fx;        // the same, fractional
extern double mag_box_fy;
extern int mag_anchor_x;         // base of relative (-3000) moves, image-window pixels
extern int mag_anchor_y;
extern double mag_anchor_fx;     // the same, fractional
extern double mag_anchor_fy;
extern double mag_last_scale;    // display scale at the last completed draw; 0 = none yet
extern int mag_placed;           // 1 once a region was drawn about a position; redraws before draw nothing
extern int mag_pixel_x;          // image pixel under the box centre
extern int mag_pixel_y;
extern int mag_move_in_flight;   // 1 from a pointer move's drawing until the server's word that it took it
extern int mag_move_kept;        // 1 while a pointer move waits for that word
extern int mag_kept_x;           // the waiting move's draw_magnify arguments (x -3000: relative)
extern int mag_kept_y;
extern int mag_kept_dx;
extern int mag_kept_dy;
extern double gl_zoom;           // 3-D zoom, window pixels of vertical drag
extern double gl_zscale;         // 3-D height scale, window pixels of vertical drag
extern double mesh_rot[9];       // 3-D rotation, row-major 3 x 3 (upper left of the trackball matrix)
extern trackball_record trackball;  // the 3-D view's trackball
extern mesh_point* mesh_points;  // projected region pixels, row-major; null until grown
extern size_t mesh_points_size;  // capacity of mesh_points, points
extern mesh_point* mesh_lines;   // mesh_points in drawing order (rows, then columns)
extern size_t mesh_lines_size;   // capacity of mesh_lines, region pixels (two points each)
extern int mesh_last_height;     // window height at the last projection; 0 = none yet

// Allocator of the Magnify buffers (std::malloc); tests put in one that fails.
extern void* (*magnify_alloc)(size_t bytes);

// Frees the Magnify buffers and writes the start values of the state above.
void reset_magnify_state();
