/*
 * Checks the SMV writer by saving main_image and reading the result back, with fabio as a second
 * reader for 16-bit data. load fills main_image, make_smv_header builds smv_header from the image
 * size, and write_smv puts out that header and the pixels; the calls must come in this order.
 * Options such as smv32bits and smv_packed and the current geometry are globals that write_smv
 * consults. The later tests go through convert_to_smv, which opens the output itself, takes the
 * geometry from the image and applies the crop.
 */
#include "formats/smv_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/smv_header.h"
#include "tests/formats/smv_support.h"

namespace {

using namespace smv_test;

// Moves on by one character after each hit, so overlapping matches count too. Callers start the
// text with a newline to count whole keys at a line start.
size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Resets the settings and makes a scratch directory for each test, and has the helpers that take
// an image from memory to disk.
class SmvWrite : public testing::Test {
protected:
    void SetUp() override
    {
        reset_settings();
        dir_ = scratch_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_dir(dir_); }
    // Puts values into main_image as a freshly loaded non-SMV image.
    void load(int w, int h, const std::vector<int32_t>& values)
    {
        // The width is widened before the multiplication, so the product is formed in 64 bits. The
        // copy below relies on values having no more than w * h entries.
        ASSERT_EQ(alloc_idata(int64_t(w) * h), 1);
        std::copy(values.begin(), values.end(), main_image.Idata);
        // Both sets of dimensions are needed: make_smv_header takes its SIZE lines from image_nx
        // and image_ny, while the image record has its own.
        main_image.total_pixels_x = image_nx = w;
        main_image.total_pixels_y = image_ny = h;
        main_image.p_x = 0.1f;
        main_image.distance = 120.0f;
        main_image.lambda = 1.0f;
        file_type = 2;
    }
    std::string write(const std::string& name)
    {
        std::string path = dir_ + "/" + name;
        FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        // The stream is not closed here and the tests read the path straight away, so write_smv
        // must have brought all bytes to the file when it returns.
        EXPECT_EQ(write_smv(path.c_str(), out, main_image), 1);
        return path;
    }
    std::string header_of(const std::string& path)
    {
        // The number starts at byte 15, after "{", a newline and "HEADER_BYTES=". atoi skips the
        // blanks in front and stops at the semicolon.
        std::vector<unsigned char> bytes = read_bytes(path);
        return std::string(
            bytes.begin(),
            bytes.begin() + long(std::atoi(reinterpret_cast<const char*>(&bytes[15]))));
    }
    std::string dir_;
};

// Holds both ends of the 16-bit range, values beyond them and both int32 extremes. The smallest
// one is written as a subtraction because 2147483648 does not fit in an int.
const std::vector<int32_t> values = {0,          1, 65535, 70000, -5, 40000, 123, -2147483647 - 1,
                                     2147483647, 7, 8,     9};
// The same pixels after limiting to 0..65535: 70000 and 2147483647 become 65535, -5 and the
// smallest int32 become 0.
const std::vector<int32_t> clamped = {0, 1, 65535, 65535, 0, 40000, 123, 0, 65535, 7, 8, 9};

TEST_F(SmvWrite, SixteenBitRoundTripClampsAndFabioAgrees)
{
    load(4, 3, values);
    make_smv_header();
    std::string path = write("u16.img");
    // One header block and two bytes for each of the 12 pixels, 536 in all.
    EXPECT_EQ(read_bytes(path).size(), 512u + 2 * 12);
    reset_settings();
    ASSERT_EQ(read_smv_file(path, main_image), 1);
    EXPECT_EQ(pixels_of(main_image), clamped);
    // The script stores what fabio read as int32 values, so a mistake shared by this writer and
    // reader would still show.
    ASSERT_TRUE(run_fixture_script("read " + path + " " + path + ".fabio"));
    EXPECT_EQ(read_int32(path + ".fabio"), clamped);
}

TEST_F(SmvWrite, ThirtyTwoBitRoundTripIsExact)
{
    load(4, 3, values);
    make_smv_header();
    smv32bits = 1;
    std::string path = write("s32.img");
    char type[smv_value_size];
    get_smv_value("TYPE", type, header_of(path).c_str());
    EXPECT_STREQ(type, "long_integer");
    EXPECT_EQ(read_bytes(path).size(), header_of(path).size() + 4 * 12);
    // The reset turns the 32-bit option off, and the read fills smv_header from the file, so
    // TYPE=long_integer is all that tells the next write to use four bytes.
    reset_settings();
    ASSERT_EQ(read_smv_file(path, main_image), 1);
    EXPECT_EQ(pixels_of(main_image), values);

    // A header that already names a 32-bit type keeps 32-bit data without the option.
    std::string again = write("s32_again.img");
    reset_settings();
    ASSERT_EQ(read_smv_file(again, main_image), 1);
    EXPECT_EQ(pixels_of(main_image), values);
}

TEST_F(SmvWrite, PackedImageFollowsTheHeaderAndReadsBack)
{
    load(4, 3, values);
    make_smv_header();
    // The key tells a reader to expect packed data and smv_packed tells the writer to produce it;
    // the two have to agree.
    put_smv_value("DATA_FORMAT", "PCK", smv_header);
    smv_packed = 1;
    std::string path = write("packed.img");
    std::string header = header_of(path);
    std::vector<unsigned char> bytes = read_bytes(path);
    EXPECT_EQ(
        std::string(bytes.begin() + long(header.size()), bytes.begin() + long(header.size()) + 37),
        "\nCCP4 packed image, X: 0004, Y: 0003\n");
    reset_settings();
    ASSERT_EQ(read_smv_file(path, main_image), 1);
    EXPECT_EQ(smv_packed, 1);
    // Packing keeps the 16-bit range, so the expected pixels are the limited ones.
    EXPECT_EQ(pixels_of(main_image), clamped);
}

TEST_F(SmvWrite, GeometryKeysOnlyWhenChangedAndTheBeamCentreAlways)
{
    std::string src = dir_ + "/src.img";
    std::string text =
        "{\nHEADER_BYTES=  512;\nSIZE1=2;\nSIZE2=2;\nDISTANCE=150;\nPIXEL_SIZE=0.1;\n"
        "WAVELENGTH=1.0;\nBEAM_CENTER_X=0.1;\nBEAM_CENTER_Y=0.1;\n}\f\n";
    // Fills the block with blanks so that the data start at byte 512, as the field says. The eight
    // bytes after it are four 16-bit pixels.
    text.resize(512, ' ');
    write_text(src, text + std::string(8, '\1'));
    struct Case {
        double distance;
        const char* line;
        size_t lines;
    };
    // The changed distance takes the old line's place, after SIZE2.
    const Case cases[] = {{150.0005, "\nSIZE2=2;\nDISTANCE=150;", 1}, {150.01, "\nSIZE2=2;\nDISTANCE=150.010;", 1}};
    for (const Case& c : cases) {
        reset_settings();
        ASSERT_EQ(read_smv_file(src, main_image), 1);
        image_nx = image_ny = 2;
        // Set after the read, which takes these values from the header and would overwrite them.
        detector_distance = c.distance;
        pixelsize = 0.1;
        xray_wavelength = 1.0;
        std::string header = header_of(write("out.img"));
        EXPECT_EQ(count_of(header, "\nDISTANCE="), c.lines) << c.distance;
        if (c.line) {
            EXPECT_NE(header.find(c.line), std::string::npos);
        }
        EXPECT_EQ(count_of(header, "\nPIXEL_SIZE="), 1u);
        EXPECT_EQ(count_of(header, "\nWAVELENGTH="), 1u);
        // The source already has both beam lines, so a count of one shows that they are replaced
        // and not added a second time.
        EXPECT_EQ(count_of(header, "\nBEAM_CENTER_X="), 1u);
        EXPECT_EQ(count_of(header, "\nBEAM_CENTER_Y="), 1u);
    }
}

TEST_F(SmvWrite, MissingBeamCentreBecomesTheMiddlePixel)
{
    load(1025, 1025, std::vector<int32_t>(1025 * 1025, 3));
    make_smv_header();
    pixelsize = 0.1;
    // Negative coordinates stand for an unknown beam centre. The writer picks pixel 1025 / 2 = 512
    // and writes its middle, (512 + 0.5) * 0.1 = 51.25 mm; with an odd size this is the same from
    // either edge.
    beam_x_px = beam_y_px = -1.0;
    std::string header = header_of(write("mid.img"));
    EXPECT_NE(header.find("\nBEAM_CENTER_X=51.25;"), std::string::npos);
    EXPECT_NE(header.find("\nBEAM_CENTER_Y=51.25;"), std::string::npos);
    // The chosen centre is also stored in the global, not just in the file.
    EXPECT_EQ(beam_x_px, 512.0);
}

TEST_F(SmvWrite, HeaderGrowingPastOneBlockIsPaddedToTwo)
{
    load(2, 2, {1, 2, 3, 4});
    make_smv_header();
    // With this comment the header ends at byte 507, still inside one block. The geometry lines
    // added by write_smv, such as the 18 bytes of DISTANCE=100.000, take it over 512 and so to
    // 1024.
    put_smv_value("COMMENT", std::string(400, 'c').c_str(), smv_header);
    detector_distance = 100;
    std::string path = write("grown.img");
    std::string header = header_of(path);
    EXPECT_EQ(header.size(), 1024u);
    EXPECT_EQ(header.substr(14, 7), "= 1024;");
    reset_settings();
    ASSERT_EQ(read_smv_file(path, main_image), 1);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(SmvWrite, WriteErrorsAreReported)
{
    load(2, 2, {1, 2, 3, 4});
    make_smv_header();
    // Linux lets /dev/full be opened, but writes to it fail for lack of space. The roughly 520
    // bytes fit in a usual stdio buffer, so the error may not show until the stream is flushed.
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_smv("/dev/full", full, main_image), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("write error on /dev/full"), std::string::npos) << said;
}

TEST_F(SmvWrite, ConversionNeverReplacesOrFollowsAnExistingPath)
{
    load(4, 3, values);
    std::string existing = dir_ + "/existing.img";
    write_text(existing, "keep me");
    std::string target = dir_ + "/target";
    write_text(target, "target");
    std::string link = dir_ + "/link.img";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    std::string dangling = dir_ + "/dangling.img";
    ASSERT_EQ(symlink((dir_ + "/nowhere").c_str(), dangling.c_str()), 0);

    // The dangling link matters most: a test that follows links would find nothing there, and a
    // plain open for writing would then create the link's target.
    for (const std::string& out : {existing, link, dangling}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(convert_to_smv("in.img", out.c_str()), 1) << out;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Qelm will not overwrite existing file " + out), std::string::npos)
            << said;
    }
    EXPECT_EQ(read_bytes(existing),
              std::vector<unsigned char>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // Still the 6 bytes of "target", so nothing was written through the link.
    EXPECT_EQ(read_bytes(target).size(), 6u);
    EXPECT_NE(access((dir_ + "/nowhere").c_str(), F_OK), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(convert_to_smv("in.img", (dir_ + "/no/such/dir.img").c_str()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("qelm: can not open output file"),
              std::string::npos);
}

TEST_F(SmvWrite, ConversionTakesTheImageGeometryAndCrops)
{
    // 5 x 4 image; the crop 3 x 2 at (3, 3) reaches past the right and bottom
    // edges and is clipped to the 2 x 1 pixels inside.
    std::vector<int32_t> image(20);
    // Each pixel is 100 plus its index, row * 5 + column, which makes the position of a cropped
    // pixel readable from its value.
    for (int i = 0; i < 20; i++) image[size_t(i)] = 100 + i;
    load(5, 4, image);
    main_image.p_x = 0.0f;  // a MAR image without pixel size: 0.15 mm
    sa_crop_w = 3;
    sa_crop_h = 2;
    sa_crop_x = 3;
    sa_crop_y = 3;
    std::string out = dir_ + "/crop.img";
    EXPECT_EQ(convert_to_smv("in.img", out.c_str()), 0);
    EXPECT_EQ(pixelsize, 0.15);
    EXPECT_EQ(detector_distance, 120.0);
    EXPECT_EQ(xray_wavelength, 1.0);
    std::string header = header_of(out);
    EXPECT_NE(header.find("\nSIZE1=2;"), std::string::npos);
    EXPECT_NE(header.find("\nSIZE2=1;"), std::string::npos);
    EXPECT_NE(header.find("\nPIXEL_SIZE=0.150000;"), std::string::npos);
    reset_settings();
    ASSERT_EQ(read_smv_file(out, main_image), 1);
    EXPECT_EQ(main_image.total_pixels_x, 2);
    EXPECT_EQ(main_image.total_pixels_y, 1);
    // Row 3, columns 3 and 4 have the indices 18 and 19.
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{118, 119}));

    // A crop wholly outside the image is refused before the output exists.
    struct outside {
        int w, h, x, y;
    };
    // The first two start exactly at the right and bottom edges, and the third ends exactly at
    // column 0. In the last one x + w does not fit in 32 bits, and a wrapped sum could pass for a
    // place inside the image.
    for (const outside& o : {outside{3, 2, 5, 0}, outside{3, 2, 0, 4}, outside{2, 2, -2, 1},
                             outside{2147483647, 2, 2147483647, 0}}) {
        // Brings back the full 5 x 4 image, which the earlier read replaced by the 2 x 1 crop.
        load(5, 4, image);
        sa_crop_w = o.w;
        sa_crop_h = o.h;
        sa_crop_x = o.x;
        sa_crop_y = o.y;
        std::string refused = dir_ + "/refused.img";
        testing::internal::CaptureStderr();
        EXPECT_EQ(convert_to_smv("in.img", refused.c_str()), 1) << o.x << "," << o.y;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("lies outside the 5 x 4 image"),
                  std::string::npos);
        EXPECT_NE(access(refused.c_str(), F_OK), 0);
    }
    // One reaching past the top-left corner keeps the part inside.
    load(5, 4, image);
    sa_crop_w = 3;
    sa_crop_h = 3;
    sa_crop_x = -1;
    // Columns -1 to 1 and rows -2 to 0 overlap the image in columns 0 and 1 of row 0, which leaves
    // the pixels 100 and 101.
    sa_crop_y = -2;
    std::string corner = dir_ + "/corner.img";
    EXPECT_EQ(convert_to_smv("in.img", corner.c_str()), 0);
    reset_settings();
    ASSERT_EQ(read_smv_file(corner, main_image), 1);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{100, 101}));

    reset_settings();
    main_image.total_pixels_x = 0;
    testing::internal::CaptureStderr();
    // An image without pixels counts as a failed load and returns -1, unlike the 1 for a refused
    // output or crop.
    EXPECT_EQ(convert_to_smv("in.img", (dir_ + "/empty.img").c_str()), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("qelm: error loading in.img (0 x"),
              std::string::npos);
}

}  // namespace
