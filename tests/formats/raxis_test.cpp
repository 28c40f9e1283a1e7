/*
 * Reads R-AXIS frames through read_image and checks the pixels, the geometry, the header text and
 * the refusal of damaged files. Results arrive in main_image and in globals such as beam_x_px and
 * header_text, which a later read may overwrite. The fixture resets the settings before each test,
 * so a test that reads under several settings has to reset them itself between reads.
 */
#include "formats/raxis.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "formats/state.h"
#include "plate_support.h"

namespace {

// A named array because a string literal cannot be a template argument; its text is also the
// family name passed to the fixture script.
constexpr char raxis_family[] = "raxis";
using RaxisFrames = PlateFrames<raxis_family>;

}  // namespace

// The frames are checked against fabio's R-AXIS reader by the fixture script.
TEST_F(RaxisFrames, RowsBottomFirstCompressedValuesExpanded)
{
    struct Case {
        const char* file;
        int code;
        int width, height;
        int32_t expanded;  // the stored 40000, now the image's bottom-left pixel
    };
    // A stored value with its top bit set counts in larger units: 40000 - 32768 = 7232, which
    // gives 7232 * 8 = 57856 or 7232 * 32 = 231424.
    const Case cases[] = {
        {"raxis2.img", 4, 512, 3, 57856},    // other byte order, units of 8
        {"raxis4.img", 5, 512, 3, 231424},   // units of 32
        {"padded.img", 5, 1000, 3, 231424},  // 2048-byte records: 48 bytes after each row but the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        read_outcome r = read_frame(at(c.file));
        ASSERT_EQ(r.status, 1) << r.said;
        EXPECT_EQ(file_type, c.code);
        EXPECT_EQ(main_image.total_pixels_x, c.width);
        EXPECT_EQ(main_image.total_pixels_y, c.height);
        std::vector<int32_t> values = image_values(main_image);
        EXPECT_EQ(values, expected(c.file));
        // Start of the last row, index 1024 in a 512 x 3 image: the file's first row has to end up
        // at the bottom.
        EXPECT_EQ(values[size_t(c.width) * (c.height - 1)], c.expanded);
        EXPECT_FLOAT_EQ(main_image.lambda, 1.5418f);
        EXPECT_FLOAT_EQ(main_image.distance, 150.0f);
        EXPECT_FLOAT_EQ(main_image.p_x, 0.1f);
        // The expected value is the float 0.1f widened to double; the double 0.1 differs from it
        // and would fail this comparison.
        EXPECT_DOUBLE_EQ(pixelsize, double(0.1f));
        EXPECT_EQ(beam_center_known, 1);
        EXPECT_DOUBLE_EQ(beam_x_px, 256.5);
        EXPECT_DOUBLE_EQ(beam_y_px, 1.25);
        EXPECT_EQ(image_nx, c.width);
        EXPECT_EQ(raxis_header_buf.pix_num[0], c.width);  // kept in host order
    }
}

TEST_F(RaxisFrames, BeamCentreFollowsTheUsersConventions)
{
    struct Case {
        int swap, flip, fixed;
        double x, y;
    };
    // On the 512 x 3 image flip 1 mirrors y (3 - 1.25 = 1.75), flip 2 mirrors x (512 - 256.5 =
    // 255.5), and swap exchanges the two.
    const Case cases[] = {
        {0, 1, 0, 256.5, 3 - 1.25},
        {0, 2, 0, 512 - 256.5, 1.25},
        {1, 0, 0, 1.25, 256.5},
        {0, 0, 1, -7, -9},  // fixed: untouched
    };
    for (const Case& c : cases) {
        reset_plate_settings();
        swap_beam_center = c.swap;
        flip_beam = c.flip;
        fix_beam_center = c.fixed;
        // Values no case computes, so a centre left unset by the reader shows up, and the fixed
        // case can prove that it was left alone.
        beam_x_px = -7;
        beam_y_px = -9;
        ASSERT_EQ(read_frame(at("raxis4.img")).status, 1);
        EXPECT_DOUBLE_EQ(beam_x_px, c.x) << c.swap << c.flip << c.fixed;
        EXPECT_DOUBLE_EQ(beam_y_px, c.y) << c.swap << c.flip << c.fixed;
    }
    // mm conversion with origin 3 (lower left) over the 512 x 3 image
    reset_plate_settings();
    ASSERT_EQ(read_frame(at("raxis4.img")).status, 1);
    // The added half pixel measures from the image's edge, and y is counted from the bottom row:
    // 257 * 0.1 = 25.7 mm and 1.25 * 0.1 = 0.125 mm.
    EXPECT_NEAR(beam_x_mm, (256.5 + 0.5) * 0.1, 1e-6);
    EXPECT_NEAR(beam_y_mm, (3 - 1 - 1.25 + 0.5) * 0.1, 1e-6);
}

TEST_F(RaxisFrames, HeaderPrintout)
{
    ASSERT_EQ(read_frame(at("raxis2.img")).status, 1);
    // Copied because header_text is overwritten below.
    std::string text = header_text;
    for (const char* line : {"          device R-AXIS2             \n", "         crystal lysozyme            \n",
                             "            cell 79.100 79.100 37.900 90.000 90.000 90.000\n",
                             "            wave 1.542 \n", "        operator crystallographer    \n",
                             "          target Cu  \n", "             osc 7\n", "         pix_num 512 3\n",
                             "          record 1024 3\n", "           ratio 8.000 \n", "            drxz 1 2 3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    std::string long_text(101, 'r');
    std::snprintf(header_text, sizeof header_text, "%s", long_text.c_str());
    print_raxis_header();
    EXPECT_EQ(std::string(header_text), long_text);
}

TEST_F(RaxisFrames, DamagedFilesAreRefused)
{
    // The row cuts follow from 2 bytes a pixel: raxis4.img loses just its last pixel, and
    // padded.img ends 20 bytes into the 48 that follow its first row of 2000.
    expect_each_refused({
        truncated("raxis2.img", 600),                // header
        truncated("raxis2.img", 1024 + 100),         // first row
        truncated("raxis4.img", 1024 + 3 * 1024 - 2),  // last row
        truncated("padded.img", 2048 + 2000 + 20),   // a row's gap
        patched("raxis2.img", 768, be32(0)),         // width 0 in both orders
        patched("raxis2.img", 772, be32(30000)),     // height beyond 20000
        patched("raxis2.img", 784, be32(1000)),      // a record shorter than its 1024-byte header
        patched("raxis2.img", 784, be32(0x80000000)),
    });
}

TEST_F(RaxisFrames, FurtherFrameMustHaveTheFirstFramesSize)
{
    ASSERT_EQ(read_frame(at("raxis4.img")).status, 1);
    ASSERT_EQ(alloc_tmp_idata(512 * 3), 1);
    // Only the size has to agree: raxis2.img differs from the first frame in byte order and units,
    // yet is accepted as 512 x 3.
    EXPECT_EQ(read_frame(at("raxis2.img"), mar2).status, 1);
    read_outcome other = read_frame(at("padded.img"), mar2);
    EXPECT_EQ(other.status, -1);
    EXPECT_NE(other.said.find("file1: 512 x 3, file2: 1000 x 3"), std::string::npos) << other.said;
}
