/*
 * Keeps the user's settings apart from the values an image header supplied, so that one image's
 * header does not leak into the next load. user_sets copies a setting in force into its
 * user_value; start_image_values saves all values in force and then resets those not fixed to the
 * user's value or the start value. continue_shown_image_values undoes that reset when the read
 * turns out to continue the shown file, so it must run after start_image_values.
 */
#include "core/user_values.h"

#include <cstdint>

#include "core/beam_center_file.h"
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/start_values.h"

user_value user_distance = {};
user_value user_wavelength = {};
user_value user_pixelsize = {};
user_value user_twotheta = {};
user_value user_beam_x = {};
user_value user_beam_y = {};
user_value user_overload = {};

namespace {

// The header values of the image shown, kept while another load runs.
struct image_values {
    double distance, wavelength, pixelsize, twotheta, beam_x_px, beam_y_px, beam_x_mm, beam_y_mm;
    int overload, header_overload, beam_center_known;
};

image_values shown_values = {};  // as start_image_values found them
int64_t started_at_read = -1;    // image_reads when start_image_values ran; -1 never

// A variable of this file missing from this list would keep its value through reset_user_values.
const start_snapshot starts(user_distance, user_wavelength, user_pixelsize, user_twotheta, user_beam_x, user_beam_y,
                            user_overload, shown_values, started_at_read);

void keep(user_value& kept, double value) { kept = {1, value}; }

// Tests set and not the value, so a user value of 0 counts as given.
double user_or(const user_value& user, double start) { return user.set ? user.value : start; }

image_values values_in_force()
{
    // The order must match the members of image_values; two swapped doubles would compile
    // unnoticed.
    return {detector_distance, xray_wavelength, pixelsize, detector_twotheta, beam_x_px, beam_y_px, beam_x_mm,
            beam_y_mm, ovf_value, header_overload, beam_center_known};
}

// The values start_image_values kept aside back in force.
void restore_shown_image_values()
{
    const image_values& v = shown_values;
    detector_distance = v.distance;
    xray_wavelength = v.wavelength;
    pixelsize = v.pixelsize;
    detector_twotheta = v.twotheta;
    beam_x_px = v.beam_x_px;
    beam_y_px = v.beam_y_px;
    beam_x_mm = v.beam_x_mm;
    beam_y_mm = v.beam_y_mm;
    ovf_value = v.overload;
    header_overload = v.header_overload;
    beam_center_known = v.beam_center_known;
}

}  // namespace

void user_sets(header_value which)
{
    switch (which) {
    case header_value::distance: keep(user_distance, detector_distance); break;
    case header_value::wavelength: keep(user_wavelength, xray_wavelength); break;
    case header_value::pixel_size: keep(user_pixelsize, pixelsize); break;
    case header_value::twotheta: keep(user_twotheta, detector_twotheta); break;
    case header_value::beam_center:
        // Both coordinates are kept together, since one fix flag governs the pair.
        keep(user_beam_x, beam_x_px);
        keep(user_beam_y, beam_y_px);
        write_beam_center_file(beam_x_px, beam_y_px);
        break;
    case header_value::overload: keep(user_overload, ovf_value); break;
    }
}

void note_command_line_values()
{
    // A value the walk changed, or one it fixed at its start value, was given.
    if (fix_distance || detector_distance != start_distance) user_sets(header_value::distance);
    if (fix_wavelength || xray_wavelength != start_wavelength) user_sets(header_value::wavelength);
    if (fix_pixelsize || pixelsize != start_pixelsize) user_sets(header_value::pixel_size);
    // The start value is 0.0 here, as in start_image_values; the two must agree.
    if (fix_twotheta || detector_twotheta != 0.0) user_sets(header_value::twotheta);
    if (fix_overload || ovf_value != start_overload) user_sets(header_value::overload);
}

void start_image_values()
{
    // Has to come before the resets below, or the start values would be saved in place of the
    // shown image's.
    shown_values = values_in_force();
    started_at_read = image_reads;
    beam_center_known = 0;
    if (!fix_distance) detector_distance = user_or(user_distance, start_distance);
    if (!fix_wavelength) xray_wavelength = user_or(user_wavelength, start_wavelength);
    if (!fix_pixelsize) pixelsize = user_or(user_pixelsize, start_pixelsize);
    if (!fix_twotheta) detector_twotheta = user_or(user_twotheta, 0.0);
    if (!fix_beam_center) {
        beam_x_px = user_or(user_beam_x, -1.0);
        beam_y_px = user_or(user_beam_y, -1.0);
    }
    // The double holds a 32-bit count exactly, so 60000 comes back as 60000.
    if (!fix_overload) ovf_value = int(user_or(user_overload, start_overload));
}

bool continue_shown_image_values()
{
    // Saved at 7, the count must now be 8; at 9 another read has come between.
    if (image_reads != started_at_read + 1) return false;
    restore_shown_image_values();
    return true;
}

void reset_user_values()
{
    starts.restore();
}
