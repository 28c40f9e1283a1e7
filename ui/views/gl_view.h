// The Magnify window's OpenGL 3-D view: set-up entries and drawing.
#pragma once
#include <cstddef>
#include <cstdint>

// Prepares the OpenGL context of the Magnify window when use_gl is set; turns
// use_gl off when the display has no GLX extension or no context can be made.
void init_gl();

// Puts the 3-D view back to its start orientation.
void reset_trackball();

// The region's display pixels into cdata for the 3-D view's colours, for 1-,
// 2- and 4-byte pixels; in colour-index mode in the host's byte order.
void mag_czoom_gl();
void mag_szoom_gl();
void mag_izoom_gl();

// Sets the current colour (RGB mode) or colour index from cdata pixel pos.
void set_mesh_color(size_t pos);

// Compiles display list 1 from the nx x ny region values.
void build_mesh(const int32_t* values, int nx, int ny);

// Multiplies the current matrix by the gluLookAt viewing transform.
void look_at(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz);

// Draws the view of the nx x ny values in a W x H window; rebuild 1 compiles
// the display list again. Nothing without a GL context or region.
void draw_gl_view(const int32_t* values, int nx, int ny, int W, int H, int rebuild);
