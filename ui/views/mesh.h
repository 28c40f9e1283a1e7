// The 3-D view's arithmetic without X or OpenGL: the base level of the height
// field, the X mesh's projection and drawing order, the camera matrix and the
// trackball's start orientation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/views/magnify_state.h"

// Most frequent histogram bin of the nx x ny values among bins first..limit-1
// other than the bin of the value 0, with the binning in force; *count its
// count (0 when there is none). Returns the bin's value.
int mesh_histogram_mode(const int32_t* values, int nx, int ny, int first, int* count);

// Base level and range of the OpenGL height field: heights (v - base) / range.
// A region of one value gets base v and range 1, a flat mesh at height 0.
void gl_mesh_base(const int32_t* values, int nx, int ny, double* base, double* range);

// Projects the nx x ny values into mesh_points for a W x H window with the view
// state (mesh_rot, gl_pan_*, gl_zoom, gl_zscale, magnification); 1, or -1 when
// the points cannot be stored.
int project_mesh(const int32_t* values, int nx, int ny, int W, int H);
int grow_mesh_lines(size_t count);
void order_mesh_points(int nx, int ny, mesh_point* lines);

// The viewing matrix of gluLookAt, column-major as OpenGL takes it.
void look_at_matrix(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
                    double uy, double uz, double m[16]);
