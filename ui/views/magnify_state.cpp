/*
 * Defines the shared state of the Magnify window with its start values and can put that state
 * back. A snapshot records the variables during static initialisation; the reset frees the heap
 * buffers and then restores the record.
 */
#include "ui/views/magnify_state.h"
#include "core/start_values.h"
#include <cstdlib>

#include <cstdlib>

int mag_nx = 0;
int mag_ny = 0;
int mag_x0 = 0;
int mag_y0 = 0;
int mag_cell_width = 0;
int32_t* idata = nullptr;
size_t idata_size = 0;
unsigned char* cdata = nullptr;
size_t cdata_size = 0;
int mag_box_x = -100;
int mag_box_y = -100;
double mag_box_fx = -100;
double mag_box_fy = -100;
int mag_anchor_x = 0;
int mag_anchor_y = 0;
double mag_anchor_fx = 0;
double mag_anchor_fy = 0;
double mag_last_scale = 0;
int mag_placed = 0;
int mag_pixel_x = 0;
int mag_pixel_y = 0;
int mag_move_in_flight = 0;
int mag_move_kept = 0;
int mag_kept_x = 0;
int mag_kept_y = 0;
int mag_kept_dx = 0;
int mag_kept_dy = 0;
double gl_zoom = 0;
double gl_zscale = 0;
double mesh_rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
trackball_record trackball = {};
mesh_point* mesh_points = nullptr;
size_t mesh_points_size = 0;
mesh_point* mesh_lines = nullptr;
size_t mesh_lines_size = 0;
int mesh_last_height = 0;
void* (*magnify_alloc)(size_t) = std::malloc;

namespace {
// Built once the variables above have their start values. A new state variable has to join this
// list too, or a reset leaves it as it is.
const start_snapshot starts(mag_nx, mag_ny, mag_x0, mag_y0, mag_cell_width, idata, idata_size, cdata, cdata_size,
                            mag_box_x, mag_box_y, mag_box_fx, mag_box_fy, mag_anchor_x, mag_anchor_y, mag_anchor_fx,
                            mag_anchor_fy, mag_last_scale, mag_placed, mag_pixel_x, mag_pixel_y, mag_move_in_flight,
                            mag_move_kept, mag_kept_x, mag_kept_y, mag_kept_dx, mag_kept_dy, gl_zoom, gl_zscale,
                            mesh_rot, trackball, mesh_points, mesh_points_size, mesh_lines, mesh_lines_size,
                            mesh_last_height, magnify_alloc);
}  // namespace

void reset_magnify_state()
{
    // Freed before the restore, which overwrites the pointers with null. An allocator put into
    // magnify_alloc must return memory that std::free can release.
    std::free(idata);
    std::free(cdata);
    std::free(mesh_points);
    std::free(mesh_lines);
    starts.restore();
}
