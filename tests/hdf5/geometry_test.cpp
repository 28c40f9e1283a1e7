/*
 * Checks how distance, wavelength, pixel size, beam centre and overload are taken from the header
 * text, first lookup by lookup and then together through get_hdf5_header_values. No HDF5 file is
 * read: use_header places handwritten text in the global buffer that the lookups search. The fix_
 * flags are globals too and decide whether a value already in memory wins over the header, so each
 * test sets them before its lookups.
 */
#include "hdf5/geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "hdf5/state.h"

namespace {

// Replaces the global header with a copy of text. The buffer comes from malloc because the next
// call releases it with free. The size counts the terminating null and the length does not: "/\n"
// gives 3 and 2.
void use_header(const std::string& text)
{
    std::free(hdf5_header);
    hdf5_header = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(hdf5_header, text.c_str(), text.size() + 1);
    hdf5_header_size = int64_t(text.size() + 1);
    hdf5_header_length = int64_t(text.size());
}

struct lookup_case {
    const char* header;
    double (*lookup)();
    double expected;
};

TEST(Hdf5Geometry, KeysUnitsAndRanges)
{
    fix_distance = fix_wavelength = fix_pixelsize = fix_beam_center = fix_overload = 0;
    // Results are in the program's units: 0.12 becomes 120 and 7.5e-05 becomes 0.075, while 250
    // and 0.172 stay. An energy of 12398.42 eV gives wavelength 1.0. A zero distance, energy or
    // overload is no value, but a beam centre of 0 is. With nothing usable, as for nan or a bare
    // group line, the result is -9999.
    const lookup_case cases[] = {
        {"/\n/entry/instrument/detector/detector_distance = 0.12\n", hdf5_header_distance, 120},
        {"/\n/a/DISTANCE = 250\n", hdf5_header_distance, 250},
        {"/\n/a/distance = 80\n/b/detector_distance = 0\n", hdf5_header_distance, 80},
        {"/\n/a/detector_distance = 0\n/b/distance = 80\n", hdf5_header_distance, -9999},  // "distance " hits the 0 first
        {"/\n/entry/instrument/detector/x_pixel_size = 7.5e-05\n", hdf5_header_pixelsize, 0.075},
        {"/\n/a/detector_pixelsize = 0.172\n", hdf5_header_pixelsize, 0.172},
        {"/\n/entry/instrument/beam/incident_wavelength = 1.0332\n", hdf5_header_wavelength, 1.0332},
        {"/\n/entry/instrument/source/photon_energy_ev = 12398.42\n", hdf5_header_wavelength, 1.0},
        {"/\n/a/photon_energy_ev = 0\n/a/wavelength = 0.9\n", hdf5_header_wavelength, 0.9},
        {"/\n/a/wavelength = 25\n/b/energy = 1.98645e-15\n", hdf5_header_wavelength, 1.0},
        {"/\n/a/detector_energy_in_eV = 12398.42\n", hdf5_header_wavelength, 1.0},
        {"/\n/entry/wavelength/\n", hdf5_header_wavelength, -9999},
        {"/\n/a/beam_center_x = 0\n", hdf5_header_beam_x, 0},
        {"/\n/a/BEAM_CENTRE_Y = 1024.5\n", hdf5_header_beam_y, 1024.5},
        {"/\n/entry/instrument/detector/detectorSpecific/countrate_correction_cutoff = 60000\n",
         hdf5_header_overload, 60000},
        {"/\n/a/saturation_value = 0\n/b/detector_overload = 1000\n", hdf5_header_overload, 1000},
        {"/\n/a/detector_distance = nan\n", hdf5_header_distance, -9999},
        {"/\n/a/distance = x\n", hdf5_header_distance, -9999},
    };
    for (const lookup_case& c : cases) {
        use_header(c.header);
        // The tolerance allows for rounding in the unit conversions.
        EXPECT_NEAR(c.lookup(), c.expected, 1e-9) << c.header;
    }
}

TEST(Hdf5Geometry, FixedValuesWinAndTheRecordIsFilled)
{
    use_header("/\n/entry/instrument/beam/incident_wavelength = 1.0332\n/entry/d/detector_distance = 0.2\n"
               "/entry/d/x_pixel_size = 7.5e-05\n/entry/d/beam_center_x = 10\n/entry/d/beam_center_y = 20\n"
               "/entry/d/countrate_correction_cutoff = 5000\n");
    image_record record{};
    // The header says 1.0332, so a lambda of 0.9 shows that the fixed value won.
    fix_wavelength = 1;
    xray_wavelength = 0.9;
    get_hdf5_header_values(record);
    EXPECT_FLOAT_EQ(record.lambda, 0.9f);
    EXPECT_FLOAT_EQ(record.distance, 200.0f);
    EXPECT_DOUBLE_EQ(pixelsize, 0.075);
    EXPECT_DOUBLE_EQ(beam_x_px, 10);
    EXPECT_DOUBLE_EQ(beam_y_px, 20);
    EXPECT_EQ(ovf_value, 5000);

    // The same header is still in place and would give 10, 20 and 5000 again; the values set here
    // must survive the second call.
    fix_beam_center = 1;
    fix_overload = 1;
    beam_x_px = 3;
    beam_y_px = 4;
    ovf_value = 65000;
    get_hdf5_header_values(record);
    EXPECT_DOUBLE_EQ(beam_x_px, 3);
    EXPECT_DOUBLE_EQ(beam_y_px, 4);
    EXPECT_EQ(ovf_value, 65000);
    // No fixture resets these globals, so the test clears them itself, along with the pixel size
    // that the calls above filled in.
    fix_wavelength = fix_beam_center = fix_overload = 0;
    pixelsize = 0;
}

}  // namespace
