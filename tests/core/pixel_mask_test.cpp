// The pixel mask of "-pixel_mask_file", read once after the options and
// applied after every viewer load, against files that h5py, fabio and
// tifffile wrote and the values they read (tests/fixtures/beamline_fixtures.py):
// an Eiger master's detectorSpecific/pixel_mask, a TIFF mask for a CBF frame.
#include "core/pixel_mask.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "formats/state.h"
#include "hdf5/state.h"
#include "tests/core/arguments.h"
#include "tests/hdf5/fixtures.h"

namespace {

using hdf5_test::image_values;
using hdf5_test::read_values;

std::string fixtures(const char* set) { return hdf5_test::fixture_dir(set, "beamline_fixtures.py"); }

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a load leaves for the rest of the program besides the pixels.
struct after_load {
    std::string header, smv, hdf5;
    int type, slabs, slab, thickness, overload;
    double wavelength, distance, pixel, beam_x, beam_y;

    // The names of the parts that differ from o; empty when none does.
    std::string differences(const after_load& o) const
    {
        const struct {
            const char* name;
            bool same;
        } parts[] = {{"image_header", header == o.header}, {"smv_header", smv == o.smv},
                     {"hdf5_header", hdf5 == o.hdf5},      {"file_type", type == o.type},
                     {"total_slabs", slabs == o.slabs},    {"current_slab", slab == o.slab},
                     {"slab_thickness", thickness == o.thickness}, {"ovf_value", overload == o.overload},
                     {"wavelength", wavelength == o.wavelength},   {"distance", distance == o.distance},
                     {"pixelsize", pixel == o.pixel},      {"beam_x_px", beam_x == o.beam_x},
                     {"beam_y_px", beam_y == o.beam_y}};
        std::string names;
        for (const auto& p : parts)
            if (!p.same) names += std::string(" ") + p.name;
        return names;
    }
};

after_load state_now()
{
    return {image_header,   smv_header,     hdf5_header ? hdf5_header : "", file_type, total_slabs,
            current_slab,   slab_thickness, ovf_value,  xray_wavelength, detector_distance,
            pixelsize,      beam_x_px,      beam_y_px};
}

class PixelMask : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        start();
        close_hdf5_file();
    }
    // A viewer's settings at start-up: no beam-centre file in the test's way.
    static void start()
    {
        reset_settings();
        hdf5_test::reset_reader();
        reset_formats_state();
        standalone_mode = 0;
        use_beam_center_file = 0;
        beam_x_px = beam_y_px = -1.0;
        detector_distance = xray_wavelength = pixelsize = 0.0;
    }
    static std::string read_mask(const std::string& path)
    {
        std::snprintf(pixel_mask_file, sizeof pixel_mask_file, "%s", path.c_str());
        testing::internal::CaptureStderr();
        read_pixel_mask();
        return testing::internal::GetCapturedStderr();
    }
    static std::string load(const std::string& path)
    {
        testing::internal::CaptureStderr();
        const int rc = load_image(path.c_str(), main_image);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 1) << path << "\n" << err;
        return err;
    }
};

// The options name the mask; it is read once, before any image, and each
// load shows -1 exactly where it flags a pixel and reports the masked data.
TEST_F(PixelMask, ViewerLoadIsMinusOneWhereTheMaskFlags)
{
    const std::string eiger = fixtures("eiger_series"), cbf = fixtures("cbf_mask"), smv = fixtures("smv_beam");
    struct row {
        std::string mask, image, expected, stats;
    };
    const row rows[] = {
        {eiger + "/series16_master.h5", eiger + "/series16_master.h5", eiger + "/series16_frame0.masked.i32",
         eiger + "/series16_frame0.masked.stats"},
        // The data file has no cutoff of its own: its report counts other overloads.
        {eiger + "/series16_master.h5", eiger + "/series16_data_000001.h5", eiger + "/series16_frame0.masked.i32",
         ""},
        {eiger + "/series32_master.h5", eiger + "/series32_master.h5", eiger + "/series32_frame0.masked.i32",
         eiger + "/series32_frame0.masked.stats"},
        {cbf + "/mask.tif", cbf + "/frame.cbf", cbf + "/frame.masked.i32", ""},
        // The SMV reader's statistics come before the mask: the report must not.
        {cbf + "/mask.tif", smv + "/peak.img", smv + "/peak.masked.i32", smv + "/peak.masked.stats"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mask + " on " + r.image);
        start();
        argument_list args({"-verbose", "-pixel_mask_file", r.mask, r.image});
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_options(args.argc(), args.argv()), std::nullopt);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(holds(said, "pixel_mask file 80 x 64 pixels\n")) << said;
        if (r.mask.find(".h5") != std::string::npos) {
            EXPECT_TRUE(holds(said, "Found Dataset /entry/instrument/detector/detectorSpecific/pixel_mask\n")) << said;
        }
        ASSERT_EQ(pixel_mask_mode, 1) << said;
        EXPECT_EQ(pixel_mask_width, 80);
        EXPECT_EQ(pixel_mask_height, 64);
        EXPECT_EQ(standalone_mode, 0) << "restored after the read";

        verbose = 0;  // the report then leads with MaxI
        for (int again = 0; again < 2; again++) {  // every load, not the first alone
            const std::string err = load(r.image);
            EXPECT_EQ(image_values(main_image), read_values<int32_t>(r.expected));
            if (!r.stats.empty()) {
                EXPECT_TRUE(holds(err, hdf5_test::load_report(r.stats))) << hdf5_test::load_report(r.stats) << "\n" << err;
            }
        }
    }
}

TEST_F(PixelMask, MaskOfAnotherSizeWarnsAndLeavesTheData)
{
    const std::string cbf = fixtures("cbf_mask");
    read_mask(cbf + "/small_mask.tif");
    ASSERT_EQ(pixel_mask_mode, 1);
    const std::string err = load(cbf + "/frame.cbf");
    EXPECT_TRUE(holds(err, "Warning: Image size: 80 x 64, Mask size: 40 x 32\nWarning: Not applying pixel mask.\n"))
        << err;
    EXPECT_EQ(image_values(main_image), read_values<int32_t>(cbf + "/frame.i32"));
}

TEST_F(PixelMask, UnreadableMaskIsReportedAndTheRunGoesOn)
{
    const std::string cbf = fixtures("cbf_mask");
    const std::string missing = cbf + "/no_such_mask.tif";
    const std::string err = read_mask(missing);
    EXPECT_TRUE(holds(err, "Error reading pixel mask file " + missing + "\n")) << err;
    EXPECT_EQ(pixel_mask_mode, 0);
    EXPECT_EQ(pixel_mask, nullptr);
    load(cbf + "/frame.cbf");
    EXPECT_EQ(image_values(main_image), read_values<int32_t>(cbf + "/frame.i32"));
}

// "-iscale" and "-offset" act on the images, not on the mask's flags: a
// scale of 0.5 would clear flags of 1, an offset would flag every pixel.
TEST_F(PixelMask, FlagsAreReadAsStoredWhateverTheIntensityScale)
{
    const std::string cbf = fixtures("cbf_mask");
    const std::vector<int32_t> flags = read_values<int32_t>(cbf + "/mask.i32");
    const struct {
        double scale;
        int offset;
    } settings[] = {{0.5, 0}, {1.0, 3}};
    for (const auto& s : settings) {
        SCOPED_TRACE("scale " + std::to_string(s.scale) + " offset " + std::to_string(s.offset));
        start();
        iscale = s.scale;
        ioffset = s.offset;
        load(cbf + "/frame.cbf");
        std::vector<int32_t> expected = image_values(main_image);  // the scaled frame, unmasked
        ASSERT_EQ(expected.size(), flags.size());
        for (size_t i = 0; i < expected.size(); i++)
            if (flags[i] != 0) expected[i] = -1;
        read_mask(cbf + "/mask.tif");
        EXPECT_EQ(iscale, s.scale);
        EXPECT_EQ(ioffset, s.offset);
        load(cbf + "/frame.cbf");
        EXPECT_EQ(image_values(main_image), expected);
    }
}

// Reading the mask changes nothing the next load leaves behind: header texts,
// format, slab settings, geometry, the overload, and the HDF5 file, also when
// the mask file is the image file.
TEST_F(PixelMask, MaskReadDoesNotChangeTheLoadThatFollows)
{
    const std::string eiger = fixtures("eiger_series"), cbf = fixtures("cbf_mask"), smv = fixtures("smv_beam");
    const struct {
        std::string mask, image;
        int slab;
    } rows[] = {
        {eiger + "/series16_master.h5", eiger + "/series16_master.h5", 1},
        {eiger + "/series16_master.h5", cbf + "/frame.cbf", 0},
        {smv + "/beam.img", cbf + "/frame.cbf", 0},
        {cbf + "/mask.tif", eiger + "/series32_master.h5", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mask + " then " + r.image);
        start();
        current_slab = r.slab;
        load(r.image);
        const after_load without = state_now();
        close_hdf5_file();

        start();
        current_slab = r.slab;
        read_mask(r.mask);
        ASSERT_EQ(pixel_mask_mode, 1);
        EXPECT_EQ(current_slab, r.slab);
        load(r.image);
        EXPECT_EQ(state_now().differences(without), "");
        close_hdf5_file();
    }
    // The frame that follows is the one asked for, masked.
    start();
    current_slab = 1;
    read_mask(eiger + "/series16_master.h5");
    load(eiger + "/series16_master.h5");
    EXPECT_EQ(image_values(main_image), read_values<int32_t>(eiger + "/series16_frame1.masked.i32"));
}

}  // namespace
