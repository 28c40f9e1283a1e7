/*
 * Searches the header text in hdf5_header for known keys and turns the numbers behind them into
 * wavelength, distance, pixel size, beam centre and overload. Each getter answers with the user's
 * fixed setting first; otherwise it gives look_up a key list, a unit conversion and a test, and
 * gets back the first accepted result or a sentinel. get_hdf5_header_values calls the getters and
 * stores what they found, so the header text has to be built before it runs.
 */
#include "hdf5/geometry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/header_overload.h"
#include "core/image.h"
#include "core/load_state.h"
#include "hdf5/state.h"

namespace {

// Passed on without arithmetic, so the exact != tests against it are reliable.
constexpr double not_found = -9999.0;

// First occurrence of key in text, ignoring case.
const char* find_ignoring_case(const char* text, const char* key)
{
    // This is a plain substring search, so the blanks and slashes in the keys matter: "/wavelength
    // " does not match "/incident_wavelength =", while "wavelength " does.
    const size_t n = std::strlen(key);
    for (const char* p = text; *p; ++p)
        if (strncasecmp(p, key, n) == 0) return p;
    return nullptr;
}

// A decimal number after optional blanks; no digits (or "nan", "inf", an
// overflow) reads as 0.
double decimal_number(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    // Also stops at the line feed of an empty value; strtod would skip it and could read a number
    // from the next line.
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.')) return 0;
    double v = std::strtod(p, nullptr);
    // "-inf" passes the first-character test and is caught here.
    return std::isfinite(v) ? v : 0;
}

// The number after the first "=" that follows key; false when key or "=" is missing.
bool key_value(const char* key, double& value)
{
    if (!hdf5_header) return false;
    const char* at = find_ignoring_case(hdf5_header, key);
    if (!at) return false;
    const char* equals = std::strchr(at, '=');
    if (!equals) return false;
    // A key with unreadable text still counts as found, with value 0; the caller's accept test
    // decides whether 0 will do.
    value = decimal_number(equals + 1);
    return true;
}

// Tries keys in order; convert turns a found value into the result, accept tests it.
template <typename Convert, typename Accept>
double look_up(const char* const* keys, int count, Convert convert, Accept accept)
{
    // A rejected result does not end the search: "/wavelength = 0" fails its range test and the
    // energy keys are tried next.
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (!key_value(keys[i], v)) continue;
        double result = convert(i, v);
        if (accept(result)) return result;
    }
    return not_found;
}

}  // namespace

double hdf5_header_wavelength()
{
    if (fix_wavelength) return xray_wavelength;
    // The lambdas below choose the unit by position in this list, so reordering the keys means
    // changing their indices too.
    static const char* const keys[] = {"/wavelength ", "/detector_energy_in_eV ", "photon_wavelength ",
                                       "photon_energy_ev ", "wavelength ", "/energy "};
    // Shared by both lambdas: look_up calls convert, which sets the limit for this key, just
    // before accept reads it.
    double limit = 20.0;
    return look_up(
        keys, 6,
        [&](int i, double v) {
            limit = i == 5 ? 100.0 : 20.0;
            // 12398.42 eV gives 1 Angstrom; an energy of 0 gives infinity, which the limit
            // rejects.
            if (i == 1 || i == 3) return 12398.42 / v;  // eV
            if (i == 5) return 1.98645e-15 / v;         // joules
            return v;
        },
        [&](double r) { return r > 0 && r < limit; });
}

double hdf5_header_distance()
{
    if (fix_distance) return detector_distance;
    if (!hdf5_header) return not_found;
    static const char* const keys[] = {"/detector_distance ", "DISTANCE "};
    // Values below 1 are taken as metres: 0.15 becomes 150 mm, while 150 stays 150.
    return look_up(
        keys, 2, [](int, double v) { return v < 1 ? v * 1000 : v; }, [](double r) { return r != 0; });
}

double hdf5_header_pixelsize()
{
    if (fix_pixelsize) return pixelsize;
    static const char* const keys[] = {"detector_pixelsize ", "PIXEL_SIZE "};
    // Values below 0.01 are taken as metres: 0.000075 becomes 0.075 mm, while 0.075 is kept.
    return look_up(
        keys, 2, [](int, double v) { return v < 0.01 ? v * 1000 : v; }, [](double r) { return r != 0; });
}

double hdf5_header_beam_x()
{
    if (fix_beam_center) return beam_x_px;
    static const char* const keys[] = {"/detector_beam_center_x ", "BEAM_CENTER_X ", "BEAM_CENTRE_X "};
    // Zero is a valid coordinate, so any value found is accepted.
    return look_up(
        keys, 3, [](int, double v) { return v; }, [](double) { return true; });
}

double hdf5_header_beam_y()
{
    if (fix_beam_center) return beam_y_px;
    static const char* const keys[] = {"/detector_beam_center_y ", "BEAM_CENTER_Y ", "BEAM_CENTRE_Y "};
    return look_up(
        keys, 3, [](int, double v) { return v; }, [](double) { return true; });
}

double hdf5_header_overload()
{
    if (fix_overload) return ovf_value;
    static const char* const keys[] = {"/saturation_value ", "/detector_overload ",
                                       "/detectorSpecific/countrate_correction_cutoff ",
                                       "/countrate_correction_cutoff "};
    return look_up(
        keys, 4, [](int, double v) { return v; }, [](double r) { return r != 0; });
}

int get_hdf5_header_values(image_record& record)
{
    double v = hdf5_header_wavelength();
    if (v != not_found) record.lambda = float(v);
    v = hdf5_header_distance();
    if (v != not_found) record.distance = float(v);
    v = hdf5_header_pixelsize();
    if (v != not_found) pixelsize = v;
    bool found_x = false;
    // With a fixed centre found_x stays false, and the y getter below just returns beam_y_px,
    // which is stored back unchanged.
    if (!fix_beam_center) {
        v = hdf5_header_beam_x();
        found_x = v != not_found;
        if (found_x) beam_x_px = v;
    }
    v = hdf5_header_beam_y();
    const bool found_y = v != not_found;
    if (found_y) beam_y_px = v;
    v = hdf5_header_overload();
    // Converting a double outside the int range is undefined, so a value such as 3000000000 is
    // left out.
    if (v != not_found && std::fabs(v) < 2147483648.0) take_header_overload(int(v));
    // A centre the user fixed is the user's, not the file's.
    const bool centre = !fix_beam_center && found_x && found_y;
    // One coordinate alone is stored above but does not make the centre known.
    if (centre) beam_center_known = 1;
    return centre ? 1 : 0;
}
