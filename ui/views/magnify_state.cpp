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
const start_copy<decltype(mesh_rot)> start_mesh_rot(mesh_rot);
}  // namespace

void reset_magnify_state()
{
    mag_nx = 0;
    mag_ny = 0;
    mag_x0 = 0;
    mag_y0 = 0;
    mag_cell_width = 0;
    std::free(idata);
    idata = nullptr;
    idata_size = 0;
    std::free(cdata);
    cdata = nullptr;
    cdata_size = 0;
    mag_box_x = -100;
    mag_box_y = -100;
    mag_box_fx = -100;
    mag_box_fy = -100;
    mag_anchor_x = 0;
    mag_anchor_y = 0;
    mag_anchor_fx = 0;
    mag_anchor_fy = 0;
    mag_last_scale = 0;
    mag_placed = 0;
    mag_pixel_x = 0;
    mag_pixel_y = 0;
    gl_zoom = 0;
    gl_zscale = 0;
    start_mesh_rot.restore(mesh_rot);
    reset_value(trackball);
    std::free(mesh_points);
    mesh_points = nullptr;
    mesh_points_size = 0;
    std::free(mesh_lines);
    mesh_lines = nullptr;
    mesh_lines_size = 0;
    mesh_last_height = 0;
    magnify_alloc = std::malloc;
}
