/*
 * Reads marccd frames in both byte orders and checks the pixels, the header values converted to
 * the viewer's units, the printed header and the refusal of damaged or mismatching files. The
 * reader takes its settings from globals and leaves its results there, so a test that reads under
 * several settings resets them in between. A further frame goes into mar2 and is measured against
 * the size that the first frame left in main_image.
 */
#include "formats/marccd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/raw_layout.h"
#include "core/series.h"
#include "plate_support.h"

namespace {

constexpr char marccd_family[] = "marccd";
using MarccdFrames = PlateFrames<marccd_family>;

}  // namespace

// The frames are checked against fabio's marccd reader by the fixture script.
TEST_F(MarccdFrames, PixelsInEitherByteOrderAndHeaderUnits)
{
    struct Case {
        const char* file;
        int width, height;
    };
    for (const Case& c : {Case{"frame.mccd", 16, 8}, Case{"big_endian.mccd", 12, 5}}) {
        SCOPED_TRACE(c.file);
        // Clears the first file's geometry, which has the same values and would otherwise hide a
        // second read that set nothing.
        reset_plate_settings();
        read_outcome r = read_frame(at(c.file));
        ASSERT_EQ(r.status, 1) << r.said;
        EXPECT_EQ(file_type, 9);
        EXPECT_EQ(main_image.total_pixels_x, c.width);
        EXPECT_EQ(main_image.total_pixels_y, c.height);
        std::vector<int32_t> want = expected(c.file);
        EXPECT_EQ(image_values(main_image), want);
        // 150000 um, 79346 nm and 97950 x 1e-5 A
        EXPECT_FLOAT_EQ(main_image.distance, 150.0f);
        EXPECT_FLOAT_EQ(main_image.p_x, 0.079346f);
        EXPECT_DOUBLE_EQ(pixelsize, 0.079346);
        EXPECT_FLOAT_EQ(main_image.lambda, 0.9795f);
        EXPECT_DOUBLE_EQ(beam_x_px, 1024.5);
        EXPECT_DOUBLE_EQ(beam_y_px, 1010.25);
        EXPECT_EQ(beam_center_known, 1);
        EXPECT_EQ(image_nx, c.width);
        EXPECT_EQ(image_ny, c.height);
        // One frame and no verbose report: the statistics came with the widening.
        EXPECT_EQ(fast_stats, 1);
        EXPECT_EQ(data_min, *std::min_element(want.begin(), want.end()));
        EXPECT_EQ(data_max, *std::max_element(want.begin(), want.end()));
        // The mean gets a tolerance, since it may be summed and rounded differently from the
        // double sum here; minimum and maximum have to match exactly.
        EXPECT_NEAR(image_mean, std::accumulate(want.begin(), want.end(), 0.0) / want.size(), 0.01);
    }
    reset_plate_settings();
    // With two frames to a group the statistics are not taken during the widening, so fast_stats
    // stays 0. The pixels must come out the same either way.
    group_size = 2;
    ASSERT_EQ(read_frame(at("frame.mccd")).status, 1);
    EXPECT_EQ(fast_stats, 0);
    EXPECT_EQ(image_values(main_image), expected("frame.mccd"));
}

TEST_F(MarccdFrames, UserSettingsAndFlipsOfTheBeamCentre)
{
    // Only y changes: 2048 - 1010.25 = 1037.75. The pixels keep their order, as the check against
    // the unflipped reference shows.
    flip_beam = 1;  // H: y becomes height - y on the 2048-row frame
    ASSERT_EQ(read_frame(at("tall.mccd")).status, 1);
    EXPECT_DOUBLE_EQ(beam_x_px, 1024.5);
    EXPECT_DOUBLE_EQ(beam_y_px, 1037.75);
    EXPECT_EQ(image_values(main_image), expected("tall.mccd"));

    reset_plate_settings();
    // With these flags set the header's wavelength and pixel size reach neither the record nor
    // pixelsize, and the centre is not marked as known from the header.
    fix_wavelength = fix_pixelsize = fix_distance = fix_beam_center = 1;
    pixelsize = 0.2;
    beam_x_px = 3;
    beam_y_px = 4;
    ASSERT_EQ(read_frame(at("frame.mccd")).status, 1);
    EXPECT_EQ(main_image.lambda, 0.0f);
    EXPECT_EQ(main_image.p_x, 0.0f);
    EXPECT_DOUBLE_EQ(pixelsize, 0.2);
    EXPECT_DOUBLE_EQ(beam_x_px, 3.0);
    EXPECT_DOUBLE_EQ(beam_y_px, 4.0);
    EXPECT_EQ(beam_center_known, 0);

    reset_plate_settings();
    // Byte 1720 holds the distance. A zero there is replaced by 100 mm.
    ASSERT_EQ(read_frame(patched("frame.mccd", 1720, le32(0))).status, 1);
    EXPECT_FLOAT_EQ(main_image.distance, 100.0f);
}

TEST_F(MarccdFrames, HeaderPrintout)
{
    ASSERT_EQ(read_frame(at("big_endian.mccd")).status, 1);
    std::string text = header_text;
    // Names are right-aligned in 26 columns and values in 6, with four significant digits:
    // 0.079346 prints as 0.07935, which takes seven characters and so overruns its column.
    for (const char* line :
         {"            total_pixels_x     12\n", "                saturation  65535\n",
          "                  distance    150\n", "                 two_theta     15\n",
          "                 axis_code      3\n", "                   rasterx 0.07935\n",
          "                    lambda 0.9795\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_LT(text.find("total_pixels_x"), text.find("rastery"));
    // A header_text of 101 characters counts as filled already, so the printout must leave it
    // untouched.
    std::string long_text(101, 'c');
    std::snprintf(header_text, sizeof header_text, "%s", long_text.c_str());
    print_marccd_header();
    EXPECT_EQ(std::string(header_text), long_text);
}

TEST_F(MarccdFrames, DamagedFilesAreRefused)
{
    const size_t size = file_bytes(at("frame.mccd")).size();
    // The cuts fall inside the 4096-byte header, ten bytes into the pixels and one byte before the
    // end. The patches hit the two size words at bytes 1104 and 1108 with zero, with more rows
    // than the file holds and with a number near the 32-bit limit, written in the byte order of
    // the file concerned.
    expect_each_refused({
        truncated("frame.mccd", 2000),
        truncated("frame.mccd", 4096 + 10),
        truncated("frame.mccd", size - 1),
        patched("frame.mccd", 1104, le32(0)),
        patched("frame.mccd", 1108, le32(30000)),
        patched("big_endian.mccd", 1104, be32(0x7fffffff)),
    });
}

TEST_F(MarccdFrames, FurtherFrameMustHaveTheFirstFramesSize)
{
    ASSERT_EQ(read_frame(at("frame.mccd")).status, 1);
    ASSERT_EQ(alloc_tmp_idata(16 * 8), 1);
    EXPECT_EQ(read_frame(at("frame.mccd"), mar2).status, 1);
    // This frame has 12 x 5 = 60 pixels and would fit in the 128 allocated, so it is refused for
    // its shape and not for lack of room.
    read_outcome other = read_frame(at("big_endian.mccd"), mar2);
    EXPECT_EQ(other.status, -1);
    EXPECT_NE(other.said.find("qelm: error: file1: 16 x 8, file2: 12 x 5"), std::string::npos) << other.said;
}
