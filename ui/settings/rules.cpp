/*
 * Works out what the geometry fields accept, which smooth_mode follows a Small Spots switch, and
 * how a beam centre moves between units. The beam functions turn the fields into image pixels with
 * beam_from_fields and convert back from there. Small Spots keeps its state in the memory its
 * caller passes in.
 */
#include "ui/settings/rules.h"

#include <cmath>

#include "core/scan_coords.h"

namespace {

// Whole user pixels as the pixel fields show them.
double whole(double v) { return std::nearbyint(v); }

}  // namespace

number_rule geometry_rule(geometry_quantity q)
{
    constexpr double beam_limit = 1e6;  // pixels or mm: far beyond any detector
    switch (q) {
    // The final true shuts out the lower bound itself, so 0 is refused here, while the angle may
    // be exactly -180.
    case geometry_quantity::distance: return {"Distance", number_form::real, 0, HUGE_VAL, true};
    case geometry_quantity::wavelength: return {"Wavelength", number_form::real, 0, HUGE_VAL, true};
    case geometry_quantity::pixel_size: return {"Pixel size", number_form::real, 0, HUGE_VAL, true};
    case geometry_quantity::twotheta: return {"Two-theta", number_form::real, -180, 180};
    case geometry_quantity::beam_x: return {"Beam X", number_form::real, -beam_limit, beam_limit};
    case geometry_quantity::beam_y: return {"Beam Y", number_form::real, -beam_limit, beam_limit};
    }
    return {"Value", number_form::real, 0, 0};
}

int small_spots_mode(small_spots_memory& memory, int smooth_mode, int smoothing_set, bool on)
{
    if (!memory.taken) {
        // A run started with small spots on restores the default when they go off.
        memory.saved = smoothing_set == 1 && smooth_mode == 100 ? 50 : smooth_mode;
        memory.taken = 1;
    }
    // Later calls do not refresh saved: taken at mode 30, it still gives 30 after the mode has
    // become 70.
    return on ? 100 : memory.saved;
}

beam_position beam_from_fields(double field_x, double field_y, bool in_pixels)
{
    beam_position b{0, 0, field_x, field_y};
    if (in_pixels)
        scan_px_to_pixel(field_x, field_y, &b.x_px, &b.y_px);
    else
        scan_mm_to_pixel(field_x, field_y, &b.x_px, &b.y_px);
    return b;
}

beam_position step_beam(double field_x, double field_y, bool in_pixels, int axis, int step)
{
    beam_position b = beam_from_fields(field_x, field_y, in_pixels);
    (axis == 0 ? b.x_px : b.y_px) += step;
    if (in_pixels) {
        pixel_to_scan_px(b.x_px, b.y_px, &b.field_x, &b.field_y);
        // Only the field values are rounded: 10.5 shows as 10 and 11.5 as 12, while x_px and y_px
        // keep the exact stepped centre.
        b.field_x = whole(b.field_x);
        b.field_y = whole(b.field_y);
    } else {
        pixel_to_scan_mm(b.x_px, b.y_px, &b.field_x, &b.field_y);
    }
    return b;
}

beam_position switch_beam_units(double field_x, double field_y, bool to_mm)
{
    // to_mm also tells the present unit: going to millimetres means the fields now hold pixels.
    beam_position b = beam_from_fields(field_x, field_y, to_mm);
    if (to_mm) {
        pixel_to_scan_mm(b.x_px, b.y_px, &b.field_x, &b.field_y);
    } else {
        pixel_to_scan_px(b.x_px, b.y_px, &b.field_x, &b.field_y);
        b.field_x = whole(b.field_x);
        b.field_y = whole(b.field_y);
    }
    return b;
}

std::string chosen_object_name(const std::string& line)
{
    const size_t value = line.find(" =");
    const size_t link = line.find(" ->");
    // A missing mark gives npos, the largest size_t, so the smaller position wins and a line with
    // neither is kept whole; "/a/b -> c" gives "/a/b".
    return line.substr(0, link < value ? link : value);
}
