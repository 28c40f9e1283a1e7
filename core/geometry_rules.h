// Rules for the geometry: which values are kept against the headers (the Fix
// flags), the command line's beam centre and the coordinate conventions.
// Written from outside core only by the Settings window and the image window's
// beam-centre commands (and the socket's commands for them). Flags hold 0 or 1.
#pragma once
#include <cstdint>

extern int fix_distance;           // 1: distance kept against every header
extern int fix_wavelength;         // 1: wavelength kept against every header
extern int fix_pixelsize;          // 1: pixel size kept against every header
extern int fix_twotheta;           // 1: two-theta kept against every header
extern int fix_beam_center;        // 1: beam centre kept against every header and the beam-centre file
extern float cmdline_beam_x;       // "-beam_center": beam x, image pixels; -1000 = none
extern float cmdline_beam_y;       // "-beam_center": beam y, image pixels; -1000 = none
extern int swap_beam_center;       // "-swap_beam_center": exchange x and y of header beam centres
extern int flip_beam;              // "-flip_beam": bit 0 mirrors header beam y, bit 1 beam x
extern int use_beam_center_file;   // 1 reads and writes ".qelm_beam_center"; 0 by option or environment
extern int scan_origin_px;         // pixel readout origin: 1 UL, 2 UR, 3 LL, 4 LR
extern int scan_origin_mm;         // millimetre readout origin: 1 UL, 2 UR, 3 LL, 4 LR
extern int scan_mm_given;          // 1 when the millimetre conventions were given on the command line
extern int fast_scan_px;           // pixel readout fast direction: 1 horizontal, 0 vertical
extern int fast_scan_mm;           // millimetre readout fast direction: 1 horizontal, 0 vertical
extern uint8_t spindle_orient_h;   // "-spindle_orient": 1 horizontal spindle (DPS), 0 vertical
extern uint8_t spindle_rot_clock;  // "-spindle_rot": 1 clockwise spindle rotation (DPS), 0 anti
extern int genfile_layout;         // genfile records: 0 decide per file, 1 old ("-oldgen"), 2 new ("-newgen")
extern int beam_in_pixels;         // 1: the Settings window shows the beam centre in pixels, 0 in mm

// Writes the start values of every variable above.
void reset_geometry_rules();
