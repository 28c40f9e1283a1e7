/*
 * Tests the pixel map that places the raw pixels of a tiled detector in one flat image. The
 * fixture tests load a map with read_pixelmap, name it in the reader's globals, set pixelsize and
 * then call read_hdf5, which delivers the assembled image or fails. The remaining tests hand small
 * coordinate arrays straight to the index builder, where the expected index can be worked out by
 * hand. The map, the index and pixelsize are globals, so what one test leaves behind can reach the
 * next.
 */
#include "hdf5/pixelmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/raw_layout.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

class Hdf5Pixelmap : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override
    {
        hdf5_test::reset_reader();
        // Marks the index as not built, so that a later test does not go on with one made from
        // this test's map and pixel size.
        pixelmap_index_built = 0;
    }
    // Sets only the name and type of the map; the tests load its positions with read_pixelmap
    // before calling this.
    static void use_map(const std::string& file)
    {
        std::snprintf(pixelmap_filename, sizeof pixelmap_filename, "%s", file.c_str());
        pixelmap_type = format_hdf5;
    }
};

TEST_F(Hdf5Pixelmap, TiledDetectorMatchesTheNumpyAssembly)
{
    const std::string dir = hdf5_test::fixture_dir("pixelmap");
    testing::internal::CaptureStderr();
    ASSERT_EQ(read_pixelmap((dir + "/map.h5").c_str()), 1);
    EXPECT_EQ(pixelmap_width, 20);
    EXPECT_EQ(pixelmap_height, 24);
    use_map(dir + "/map.h5");
    pixelsize = 0.11;
    ASSERT_EQ(read_hdf5((dir + "/tiles.h5").c_str(), main_image), 1);
    testing::internal::GetCapturedStderr();
    int width = 0, height = 0;
    std::ifstream(dir + "/tiles.size") >> width >> height;
    EXPECT_EQ(main_image.total_pixels_x, width);
    EXPECT_EQ(main_image.total_pixels_y, height);
    EXPECT_EQ(image_nx, width);
    EXPECT_EQ(image_ny, height);
    const auto expected = hdf5_test::read_values<int32_t>(dir + "/tiles.assembled.i32");
    EXPECT_EQ(hdf5_test::image_values(main_image), expected);
    EXPECT_NE(std::count(expected.begin(), expected.end(), -1), 0) << "the gaps between tiles stay -1";

    // A pixel size change below 1e-6 mm keeps the index.
    pixelsize = 0.1100005;
    // The change is 0.1100005 - 0.11 = 5e-7 mm. The recorded pixel size staying at 0.11 shows that
    // the index was not built anew.
    ASSERT_EQ(update_pixelmap_index(), 1);
    EXPECT_DOUBLE_EQ(pixelmap_index_pixelsize, 0.11);
}

TEST_F(Hdf5Pixelmap, BadMapsAreRefused)
{
    const std::string dir = hdf5_test::fixture_dir("pixelmap");
    struct refusal { const char* file; const char* message; };
    const refusal cases[] = {
        {"map_short_y.h5", "Qelm: pixel map /y holds fewer values than /x.\n"},
        {"map_nan.h5", "Qelm: pixel map holds positions that are not numbers.\n"},
        {"map_no_y.h5", "Qelm: can not open HDF5 dataset /y\n"},
        {"no_such_map.h5", "Qelm: can not open HDF5 file"},
    };
    for (const refusal& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_pixelmap((dir + "/" + c.file).c_str()), -1) << c.file;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
    }

    // A map that would assemble to more than 4e8 pixels gives no index, and no image.
    testing::internal::CaptureStderr();
    // Reading this map succeeds; the refusal comes only when read_hdf5 needs an index for it at
    // the tiny pixel size set below.
    ASSERT_EQ(read_pixelmap((dir + "/map_huge.h5").c_str()), 1);
    use_map(dir + "/map_huge.h5");
    pixelsize = 0.001;
    EXPECT_EQ(read_hdf5((dir + "/tiles.h5").c_str(), main_image), -1);
    std::string err = testing::internal::GetCapturedStderr();
    // The product of the two sides is about 9e14, far beyond the range of a 32-bit integer, so the
    // limit has to be checked in a wider type.
    EXPECT_NE(err.find("Transformed image too large: 30000001 x 30000001"), std::string::npos) << err;
    EXPECT_EQ(pixelmap_index, nullptr);
}

TEST(Hdf5PixelmapIndex, EstimatesTheLatticePitch)
{
    const int rows = 30, cols = 20;
    std::vector<float> x(rows * cols), y(rows * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Positions are in metres while pixelsize is in millimetres: a step of 0.00011 here is
            // the 0.11 expected from the estimate.
            x[size_t(r * cols + c)] = float(c * 0.00011);
            y[size_t(r * cols + c)] = float(r * 0.00011);
        }
    EXPECT_NEAR(estimate_pixelsize(x.data(), cols, rows), 0.11, 1e-6);
    // Building with a pitch of 0 overwrites the global pixelsize with the estimate, so the old
    // value is put back at the end.
    const double saved = pixelsize;
    int width = 0, height = 0;
    int32_t* index = nullptr;
    testing::internal::CaptureStderr();
    build_pixelmap_index(0, x.data(), y.data(), rows, cols, &width, &height, &index);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Setting pixelsize to 0.110000"), std::string::npos) << err;
    EXPECT_EQ(width, cols);
    EXPECT_EQ(height, rows);
    ASSERT_NE(index, nullptr);
    // On a full lattice stored row by row, each raw pixel lands at its own offset, so the index is
    // the identity.
    for (int k = 0; k < rows * cols; ++k) ASSERT_EQ(index[k], k);
    std::free(index);
    pixelsize = saved;
}

TEST(Hdf5PixelmapIndex, LaterPixelsWinAndSingleRowsFillNoGaps)
{
    // Raw pixels 0 and 1 land on the same spot; pixel 2 is 3 pitches away.
    const float x[3] = {0.0f, 0.00001f, 0.00033f}, y[3] = {0, 0, 0};
    int width = 0, height = 0;
    int32_t* index = nullptr;
    build_pixelmap_index(0.00011, x, y, 1, 3, &width, &height, &index);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 1);
    // In pitches, the x positions are 0, 0.09 and 3, which round to columns 0, 0 and 3. Raw pixel
    // 1 therefore replaces raw pixel 0, columns 1 and 2 stay -1, and the width is 3 + 1 = 4.
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), (std::vector<int32_t>{1, -1, -1, 2}));
    std::free(index);
}

}  // namespace
