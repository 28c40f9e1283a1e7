#include "ui/settings/rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/scan_coords.h"

namespace {

const char* quantity_name(geometry_quantity q)
{
    switch (q) {
    case geometry_quantity::distance: return "distance";
    case geometry_quantity::wavelength: return "wavelength";
    case geometry_quantity::pixel_size: return "pixel size";
    case geometry_quantity::twotheta: return "two-theta";
    case geometry_quantity::beam_x: return "beam X";
    case geometry_quantity::beam_y: return "beam Y";
    }
    return "value";
}

bool in_range(geometry_quantity q, double v)
{
    switch (q) {
    case geometry_quantity::distance:
    case geometry_quantity::wavelength:
    case geometry_quantity::pixel_size: return v > 0;
    case geometry_quantity::twotheta: return v >= -180 && v <= 180;
    case geometry_quantity::beam_x:
    case geometry_quantity::beam_y: return std::fabs(v) <= 1e6;
    }
    return false;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whole user pixels as the pixel fields show them.
double whole(double v) { return std::nearbyint(v); }

}  // namespace

bool parse_geometry_value(geometry_quantity q, const std::string& text, double* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start) return false;
    while (is_blank(*end)) end++;
    if (*end != '\0' || !std::isfinite(v) || !in_range(q, v)) return false;
    *value = v;
    return true;
}

std::string bad_value_message(geometry_quantity q, const std::string& text, double old)
{
    char kept[64];
    std::snprintf(kept, sizeof kept, "%g", old);
    return std::string("Bad ") + quantity_name(q) + " \"" + text + "\": kept " + kept;
}

int small_spots_mode(small_spots_memory& memory, int smooth_mode, int smoothing_set, bool on)
{
    if (!memory.taken) {
        // A run started with small spots on restores the default when they go off.
        memory.saved = smoothing_set == 1 && smooth_mode == 100 ? 50 : smooth_mode;
        memory.taken = 1;
    }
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
        b.field_x = whole(b.field_x);
        b.field_y = whole(b.field_y);
    } else {
        pixel_to_scan_mm(b.x_px, b.y_px, &b.field_x, &b.field_y);
    }
    return b;
}

beam_position switch_beam_units(double field_x, double field_y, bool to_mm)
{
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
    return line.substr(0, link < value ? link : value);
}
