/*
 * Holds the conventions and Fix flags for the geometry, with a snapshot that reset_geometry_rules
 * restores. A new rule must be added to the snapshot list too.
 */
#include "core/geometry_rules.h"

#include "core/start_values.h"

int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_twotheta = 0;
int fix_beam_center = 0;
// -1000 marks "none given", since 0 is a possible beam position.
float cmdline_beam_x = -1000.0f;
float cmdline_beam_y = -1000.0f;
int swap_beam_center = 0;
int flip_beam = 0;
int use_beam_center_file = 1;
// Pixel coordinates start at the upper left, millimetre coordinates at the lower left, so the two
// vertical directions differ by default.
int scan_origin_px = 1;
int scan_origin_mm = 3;
int scan_mm_given = 0;
int fast_scan_px = 1;
int fast_scan_mm = 1;
uint8_t spindle_orient_h = 1;
uint8_t spindle_rot_clock = 1;
int genfile_layout = 0;
int beam_in_pixels = 1;

namespace {
const start_snapshot starts(fix_distance, fix_wavelength, fix_pixelsize, fix_twotheta, fix_beam_center,
                            cmdline_beam_x, cmdline_beam_y, swap_beam_center, flip_beam, use_beam_center_file,
                            scan_origin_px, scan_origin_mm, scan_mm_given, fast_scan_px, fast_scan_mm,
                            spindle_orient_h, spindle_rot_clock, genfile_layout, beam_in_pixels);
}  // namespace

void reset_geometry_rules()
{
    starts.restore();
}
