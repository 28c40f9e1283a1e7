// The geometry settings the resolution routines read, set for one test and
// put back afterwards, so that tests running later see the program's own.
#pragma once
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "display/state.h"

namespace geometry_test {

struct geometry {
    double wavelength = 1.0, distance = 100.0, pixelsize = 0.1, twotheta = 0.0;
    int axis = 1, rotate = 0, flip = 0, pilatus = 0, nx = 2000, ny = 2000;
    double beam_x = 1000.0, beam_y = 1000.0;
};

inline void apply(const geometry& g)
{
    ::xray_wavelength = g.wavelength;
    ::detector_distance = g.distance;
    ::pixelsize = g.pixelsize;
    ::detector_twotheta = g.twotheta;
    ::twotheta_axis = g.axis;
    ::rotate_degrees = g.rotate;
    ::flip_flags = g.flip;
    ::pilatus12m = g.pilatus;
    ::image_nx = g.nx;
    ::image_ny = g.ny;
    ::beam_x_px = g.beam_x;
    ::beam_y_px = g.beam_y;
}

// Keeps the settings (and the window placement the ring routines read) as
// they were when it was made, and restores them when it goes.
struct saved_settings {
    geometry g{::xray_wavelength, ::detector_distance, ::pixelsize, ::detector_twotheta, ::twotheta_axis, ::rotate_degrees, ::flip_flags,
               ::pilatus12m, ::image_nx, ::image_ny, ::beam_x_px, ::beam_y_px};
    double scale = ::scale_factor;
    int xoff = ::image_xoff, yoff = ::image_yoff;
    ~saved_settings()
    {
        apply(g);
        ::scale_factor = scale;
        ::image_xoff = xoff;
        ::image_yoff = yoff;
    }
};

}  // namespace geometry_test
