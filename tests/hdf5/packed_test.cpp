// A CCP4-packed image stored in an HDF5 file as a one-dimensional opaque byte
// stream, as some detectors write it: packed by the codec's writer, stored
// through the HDF5 library, read back by the HDF5 reader.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "formats/pack.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

constexpr int width = 2463, height = 2527;  // the one size packed HDF5 data has

std::vector<uint16_t> test_image()
{
    std::vector<uint16_t> px(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            px[size_t(y) * width + x] = uint16_t((x * 7 + y * 13) % 3000 + (x % 97 == 0) * 29000);
    return px;
}

// (The writer's differences are 16-bit, so neighbours stay within 32767 of each other.)

// The V1 bit stream of pixels, without the identifier line the file form carries.
std::string packed_stream(const std::vector<uint16_t>& pixels)
{
    FILE* f = std::tmpfile();
    EXPECT_EQ(write_packed_stream(pixels.data(), width, height, f), 1);
    std::string bytes(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    size_t line_end = bytes.find('\n', 1);  // the line begins with a newline
    return bytes.substr(line_end + 1);
}

void write_opaque(const std::string& path, const std::string& bytes)
{
    hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    hid_t type = H5Tcreate(H5T_OPAQUE, 1);
    H5Tset_tag(type, "CCP4 packed image");
    hsize_t length = bytes.size();
    hid_t space = H5Screate_simple(1, &length, nullptr);
    hid_t set = H5Dcreate2(file, "packed", type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data());
    H5Dclose(set);
    H5Sclose(space);
    H5Tclose(type);
    H5Fclose(file);
}

class Hdf5Packed : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }

    // Reads the opaque dataset of a file holding bytes.
    int read_stream(const std::string& bytes)
    {
        std::string path = testing::TempDir() + "/qelm_packed_" + std::to_string(getpid()) + ".h5";
        write_opaque(path, bytes);
        std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "%s", "packed");
        testing::internal::CaptureStderr();
        int result = read_hdf5(path.c_str(), main_image);
        testing::internal::GetCapturedStderr();
        std::remove(path.c_str());
        return result;
    }
};

TEST_F(Hdf5Packed, OpaqueStreamUnpacksToThePackedImage)
{
    const std::vector<uint16_t> image = test_image();
    ASSERT_EQ(read_stream(packed_stream(image)), 1);
    ASSERT_EQ(main_image.total_pixels_x, width);
    ASSERT_EQ(main_image.total_pixels_y, height);
    int64_t wrong = 0;
    for (size_t i = 0; i < image.size(); i++) wrong += main_image.Idata[i] != image[i];
    EXPECT_EQ(wrong, 0);
}

TEST_F(Hdf5Packed, ShortStreamKeepsWhatItHoldsAndZeroesTheRest)
{
    const std::vector<uint16_t> image = test_image();
    const std::string whole = packed_stream(image);
    ASSERT_EQ(read_stream(whole.substr(0, whole.size() / 2)), 1);
    EXPECT_EQ(main_image.Idata[0], image[0]);
    EXPECT_EQ(main_image.Idata[size_t(width) * 10 + 5], image[size_t(width) * 10 + 5]);
    EXPECT_EQ(main_image.Idata[image.size() - 1], 0);
}

}  // namespace
