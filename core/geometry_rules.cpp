#include "core/geometry_rules.h"

int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_twotheta = 0;
int fix_beam_center = 0;
float cmdline_beam_x = -1000.0f;
float cmdline_beam_y = -1000.0f;
int swap_beam_center = 0;
int flip_beam = 0;
int use_beam_center_file = 1;
int scan_origin_px = 1;
int scan_origin_mm = 3;
int scan_mm_given = 0;
int fast_scan_px = 1;
int fast_scan_mm = 1;
uint8_t spindle_orient_h = 1;
uint8_t spindle_rot_clock = 1;
int genfile_layout = 0;
int beam_in_pixels = 1;

void reset_geometry_rules()
{
    fix_distance = 0;
    fix_wavelength = 0;
    fix_pixelsize = 0;
    fix_twotheta = 0;
    fix_beam_center = 0;
    cmdline_beam_x = -1000.0f;
    cmdline_beam_y = -1000.0f;
    swap_beam_center = 0;
    flip_beam = 0;
    use_beam_center_file = 1;
    scan_origin_px = 1;
    scan_origin_mm = 3;
    scan_mm_given = 0;
    fast_scan_px = 1;
    fast_scan_mm = 1;
    spindle_orient_h = 1;
    spindle_rot_clock = 1;
    genfile_layout = 0;
    beam_in_pixels = 1;
}
