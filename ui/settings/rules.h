// The Settings and Info windows' rules that need no display: what the
// geometry fields take, the Small Spots mode sequence, the beam-centre
// steps and unit switches, and the object a header-list line names.
#pragma once
#include <string>

#include "core/number_check.h"

// The quantities a Settings field holds.
enum class geometry_quantity { distance, wavelength, pixel_size, twotheta, beam_x, beam_y };

// What a field of q takes: distance, wavelength and pixel size a number
// above 0, the angle -180 ... 180 degrees, a beam centre within +-1e6 (pixels or mm).
number_rule geometry_rule(geometry_quantity q);

// What switching Small Spots off restores: taken from the mode at the first switch.
struct small_spots_memory {
    int taken; // 1 once saved holds the mode
    int saved; // the smooth_mode that switching off restores
};

// The smooth_mode after Small Spots becomes on (or off), given the current
// mode and whether the smoothing was already chosen; remembers the mode to
// restore at the first call.
int small_spots_mode(small_spots_memory& memory, int smooth_mode, int smoothing_set, bool on);

// A beam centre both in image pixels and as its two fields show it.
struct beam_position {
    double x_px, y_px;       // image pixels
    double field_x, field_y; // the fields' values in their unit
};

// One image pixel along the image's x axis (axis 0) or y axis (1) from the
// centre the fields show: user pixels (rounded to whole pixels, halves to
// even) when in_pixels, else user millimetres.
beam_position step_beam(double field_x, double field_y, bool in_pixels, int axis, int step);

// The fields' values converted to the other unit: from user pixels to user
// millimetres when to_mm, else from millimetres to whole user pixels.
beam_position switch_beam_units(double field_x, double field_y, bool to_mm);

// The centre the fields show, in image pixels.
beam_position beam_from_fields(double field_x, double field_y, bool in_pixels);

// The object a line of the HDF5 header list names: the text before " =", or
// for a link line the link's own path before " ->" (its target may lie in
// another file, where this file has no such dataset); a group line is kept whole.
std::string chosen_object_name(const std::string& line);
