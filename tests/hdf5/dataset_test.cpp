/*
 * Checks which dataset read_hdf5 opens when a file holds several, using small generated files and
 * judging by both the stderr messages and the pixels left in main_image. The choice is steered by
 * globals: the name slots, debug, info_dataset_chosen and pixel_mask_mode. They carry over from
 * one read to the next, so the order of reads and resets inside a test matters. The last test
 * needs no file and gives single header lines to has_image_dims.
 */
#include "hdf5/dataset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/image.h"
#include "core/load_state.h"
#include "core/pixel_mask.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

class Hdf5DatasetChoice : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }

    // Reads file; returns the stderr text.
    std::string read(const std::string& name, int expected_result = 1)
    {
        const std::string path = hdf5_test::fixture_dir("choice") + "/" + name;
        // Some tests read one file twice in a row under other settings, so the previous file is
        // closed first. This happens before the capture starts, which keeps messages of the close
        // out of the returned text.
        close_hdf5_file();
        testing::internal::CaptureStderr();
        int result = read_hdf5(path.c_str(), main_image);
        std::string err = testing::internal::GetCapturedStderr();
        // A mismatch is recorded and the test goes on; ASSERT_EQ would not compile in a function
        // that returns a value.
        EXPECT_EQ(result, expected_result) << name << "\n" << err;
        return err;
    }
};

TEST_F(Hdf5DatasetChoice, BuiltInNamesThenGuessThenFirstObject)
{
    std::string err = read("choice_entry.h5");
    EXPECT_NE(err.find("Found Dataset /entry/data/data\n"), std::string::npos) << err;
    // The width tells this file's datasets apart: 6 here, 5 for /aaa/first in the next test.
    EXPECT_EQ(main_image.total_pixels_x, 6);
    EXPECT_EQ(total_slabs, 2);

    err = read("choice_guess.h5");  // the first image-shaped, non-compound line
    EXPECT_NE(err.find("Trying to open dataset: /scan/image\n"), std::string::npos) << err;
    EXPECT_EQ(main_image.Idata[0], 9);

    err = read("choice_compound.h5", -1);  // only compound: the first object, which then cannot be read
    EXPECT_NE(err.find("Warning: Can't read H5T_COMPOUND data type.\n"), std::string::npos) << err;

    err = read("choice_none.h5", -1);
    EXPECT_NE(err.find("Qelm: can not open HDF5 dataset.\n"), std::string::npos) << err;
    // A failed choice must leave no handle behind.
    EXPECT_EQ(hdf5_file, -1);

    err = read("choice_link.h5");  // a soft link listed as a link line
    EXPECT_NE(err.find("Found Dataset /entry/data/data\n"), std::string::npos) << err;
    EXPECT_EQ(main_image.Idata[0], 5);
}

TEST_F(Hdf5DatasetChoice, UserNamesAndThePixelMask)
{
    // A name in slot 1 goes before the built-in ones: without it this same file gives
    // /entry/data/data, as the test above shows.
    std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "/alt/img");
    std::string err = read("choice_entry.h5");
    EXPECT_NE(err.find("Found Dataset /alt/img\n"), std::string::npos) << err;
    EXPECT_EQ(main_image.Idata[0], 7);

    // A listed candidate that cannot be opened (its external file is missing) is passed over.
    std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "/entry/data/missing");
    err = read("choice_link.h5");
    EXPECT_NE(err.find("Found Dataset /entry/data/missing\nFound Dataset /entry/data/data\n"), std::string::npos)
        << err;

    // A name the header text does not list is opened only with "-debug".
    std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "real/image");
    err = read("choice_link.h5");
    EXPECT_EQ(err.find("Found Dataset real/image"), std::string::npos) << err;
    debug = 1;
    err = read("choice_link.h5");
    EXPECT_NE(err.find("Found Dataset real/image\n"), std::string::npos) << err;
    debug = 0;

    // Slot 0 (the Info window's choice) alone while info_dataset_chosen.
    std::snprintf(hdf5_dataset_names[0], hdf5_dataset_name_size, "/aaa/first");
    info_dataset_chosen = 1;
    // Slot 1 still holds real/image from the reads above; with it emptied, the width of 5 can only
    // come from the name in slot 0.
    hdf5_dataset_names[1][0] = '\0';
    err = read("choice_entry.h5");
    EXPECT_EQ(main_image.total_pixels_x, 5);
    info_dataset_chosen = 0;
    hdf5_dataset_names[0][0] = '\0';

    // In this mode the read looks for the mask instead of the image. Both name slots are empty by
    // now, so the mask path found below is a built-in one.
    pixel_mask_mode = 2;
    err = read("choice_entry.h5");
    EXPECT_NE(err.find("Found Dataset /entry/instrument/detector/detectorSpecific/pixel_mask\n"), std::string::npos);
    EXPECT_EQ(main_image.Idata[0], 1);
    EXPECT_EQ(main_image.Idata[1], 0);
    err = read("choice_guess.h5");  // no mask dataset: the file's image is the mask
    EXPECT_NE(err.find("Trying to open dataset: /scan/image\n"), std::string::npos) << err;
    pixel_mask_mode = 0;
}

TEST(Hdf5DatasetLines, ImageDimensions)
{
    struct line_case { const char* line; int expected; };
    // A line passes when "= " is followed by a number, an x and another number. Spaces around the
    // x are optional ("3x4" passes), but the one after the equals sign is required ("=3 x 4"
    // fails, while "== 3 x 4" passes through its second sign).
    const line_case cases[] = {
        {"/entry/data/data = 100 x 4362 x 4148, H5T_STD_U16LE", 1},
        {"/a = 2 x 2, H5T_STD_I16LE", 1},
        {"/a = 1 2 3", 0},
        {"/a = (11 values)", 0},
        {"/a/", 0},
        {"/a = 3x4", 1},
        {"/a = x 4", 0},
        {"/a =3 x 4", 0},
        {"/a == 3 x 4", 1},
    };
    for (const line_case& c : cases) EXPECT_EQ(has_image_dims(c.line), c.expected) << c.line;
}

}  // namespace
