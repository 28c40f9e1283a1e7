/*
 * Checks read_smv by building small SMV images, writing them to a scratch directory and comparing
 * what the reader leaves behind with known values. smv_file and u16_data assemble header and pixel
 * bytes, SmvRead::read writes them out and reads them into main_image, and SmvFabio works on files
 * made by a Python script instead. The reader takes its options from globals and hands back
 * geometry, beam centre and thresholds through globals too. Tests therefore call reset_settings
 * between reads when a fresh start matters, and set their options after that call, not before it.
 */
#include "formats/smv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/smv_header.h"
#include "tests/formats/smv_support.h"

namespace {

using namespace smv_test;

// An SMV file: "{", the HEADER_BYTES line, the given lines, "}", padding to
// header_bytes, then the data.
std::string smv_file(const std::string& lines, const std::string& data, int header_bytes = 512)
{
    char first[64];
    // The number is right-aligned in five columns, so 512 is written as "  512" and the field has
    // the same width for values up to 99999.
    std::snprintf(first, sizeof first, "{\nHEADER_BYTES=%5d;\n", header_bytes);
    std::string header = first + lines + "}\f\n";
    // Padding happens only while the lines are shorter than header_bytes. A longer header would
    // push the data past the offset named in the field, so callers must pass a header_bytes that
    // holds all their lines.
    if (header.size() < size_t(header_bytes)) header.resize(size_t(header_bytes), ' ');
    return header + data;
}

// Stores each value low byte first, so 0x0102 becomes the bytes 02 01 whatever the byte order of
// the machine running the test.
std::string u16_data(const std::vector<uint16_t>& v)
{
    std::string s;
    for (uint16_t x : v) {
        s += char(x & 0xff);
        s += char(x >> 8);
    }
    return s;
}

// Gives each test default settings and its own scratch directory, which is removed again
// afterwards.
class SmvRead : public testing::Test {
protected:
    void SetUp() override
    {
        reset_settings();
        dir_ = scratch_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_dir(dir_); }
    // Writes contents to a file and reads it into main_image.
    int read(const std::string& contents, int ahead = 512)
    {
        // The name is the same for each call, so a second read in one test replaces the first
        // file.
        std::string path = dir_ + "/t.img";
        write_text(path, contents);
        return read_smv_file(path, main_image, ahead);
    }
    std::string dir_;
};

// The fabio fixtures, written once for the suite.
class SmvFabio : public SmvRead {
protected:
    // Runs once before the first test of the suite. A failure is kept in ok_ and asserted by the
    // tests themselves, so that they fail with a message instead of reading absent files.
    static void SetUpTestSuite()
    {
        fixtures_ = scratch_dir();
        // The script is not started when no directory could be made, since its output path would
        // be empty.
        ok_ = !fixtures_.empty() && run_fixture_script("write " + fixtures_);
    }
    static void TearDownTestSuite() { remove_dir(fixtures_); }
    static std::string fixtures_;
    static bool ok_;
};
std::string SmvFabio::fixtures_;
bool SmvFabio::ok_ = false;

TEST_F(SmvFabio, PixelsOfEveryTypeAndByteOrderMatchFabio)
{
    ASSERT_TRUE(ok_) << "fixture script failed";
    std::ifstream manifest(fixtures_ + "/manifest.txt");
    std::string name;
    int w, h, files = 0;
    while (manifest >> name >> w >> h) {
        // The manifest may list other files as well; names that do not end in ".img" are passed
        // over.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".img") != 0) continue;
        std::string path = fixtures_ + "/" + name;
        // With 512 the reader gets the first block from the caller, with 0 it has to fetch
        // everything from the stream itself. Both must give the same pixels.
        for (int ahead : {512, 0}) {
            reset_settings();
            group_size = ahead == 0 ? 2 : 1;  // unsigned 16-bit data: the fast path, then the plain one
            ASSERT_EQ(read_smv_file(path, main_image, ahead), 1) << name;
            EXPECT_EQ(main_image.total_pixels_x, w) << name;
            EXPECT_EQ(main_image.total_pixels_y, h) << name;
            // The ".expected" file next to each image holds its pixels as little-endian int32,
            // without a header, so the whole vectors can be compared, length included.
            EXPECT_EQ(pixels_of(main_image), read_int32(path + ".expected"))
                << name << " ahead " << ahead;
            EXPECT_EQ(file_type, 3);
        }
        files++;
    }
    // Counts images, not reads. Without this check an empty or unreadable manifest would let the
    // test pass with no image compared.
    EXPECT_EQ(files, 14);
}

TEST_F(SmvFabio, GeometryBeamAndSaturationFromTheHeader)
{
    ASSERT_TRUE(ok_) << "fixture script failed";
    // Three different layouts that carry the same geometry: plain 16-bit, big-endian 32-bit and a
    // long header. The same numbers must come out of each.
    for (const char* name : {"u16_little.img", "s32_big.img", "long_header.img"}) {
        reset_settings();
        ASSERT_EQ(read_smv_file(fixtures_ + "/" + name, main_image), 1) << name;
        EXPECT_FLOAT_EQ(main_image.distance, 150.5f) << name;
        EXPECT_FLOAT_EQ(main_image.p_x, 0.1f) << name;
        EXPECT_FLOAT_EQ(main_image.lambda, 0.9795f) << name;
        EXPECT_FLOAT_EQ(main_image.phi_start, 10.0f) << name;
        EXPECT_FLOAT_EQ(main_image.phi_end, 10.5f) << name;
        // BEAM_CENTER_X 0.35 mm from the left, Y 0.25 mm from the bottom of 5 rows.
        EXPECT_EQ(beam_x_px, 3.0) << name;
        // Pixel rows count from the top while the header measures from the bottom: (5 - 1) - (0.25
        // / 0.1 - 0.5) = 2.
        EXPECT_EQ(beam_y_px, 2.0) << name;
        EXPECT_EQ(beam_center_known, 1);
        EXPECT_EQ(ovf_value, 60000) << name;  // SATURATED_VALUE 60000.7, truncated
        // The count stays 0 after the read even for u16_little.img, whose largest pixel is 65535
        // and so above the threshold of 60000.
        EXPECT_EQ(main_image.overflow_pixels, 0);
    }
    // The header kept for writing says what the swapped data now are.
    reset_settings();
    ASSERT_EQ(read_smv_file(fixtures_ + "/u16_big.img", main_image), 1);
    char order[smv_value_size];
    // The pixels were swapped on reading, so a BYTE_ORDER still saying big_endian would be wrong
    // for anything written with this header later.
    get_smv_value("BYTE_ORDER", order, smv_header);
    EXPECT_STREQ(order, "little_endian");
    EXPECT_NE(std::string(header_text).find("\nDISTANCE= 150.5;\n"), std::string::npos);

    reset_settings();
    ASSERT_EQ(read_smv_file(fixtures_ + "/u16_little.img", main_image), 1);
    // reset_settings puts fast_stats to 0, so a 1 here was set by the read.
    EXPECT_EQ(fast_stats, 1);  // unsigned 16-bit data take the counting fast path
    EXPECT_EQ(data_min, 0);
    EXPECT_EQ(data_max, 65535);
    EXPECT_EQ(smv_packed, 0);

    reset_settings();
    ASSERT_EQ(read_smv_file(fixtures_ + "/packed.img", main_image), 1);
    // Together with the 0 for u16_little.img above, this shows that the flag follows the file that
    // was read.
    EXPECT_EQ(smv_packed, 1);
}

TEST_F(SmvRead, KeysIgnoreCaseAndBlanksAndFixedValuesStay)
{
    // fix_distance makes the user's 222.0 win over the DISTANCE=150 in the header. PIXEL_SIZE is
    // not fixed, so its 0.2 is still taken.
    fix_distance = 1;
    detector_distance = 222.0;
    ASSERT_EQ(read(smv_file(" size1 = 3;\nSize2=2;\ntype = UNSIGNED_SHORT;\nDISTANCE=150;\n"
                            "PIXEL_SIZE=0.2;\n",
                            u16_data({1, 2, 3, 4, 5, 6}))),
              1);
    EXPECT_EQ(main_image.total_pixels_x, 3);
    EXPECT_EQ(main_image.total_pixels_y, 2);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(main_image.distance, 222.0f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.2f);
    EXPECT_EQ(beam_x_px, -1.0);  // no beam-centre key: the loader chooses
    EXPECT_EQ(beam_y_px, -1.0);
}

TEST_F(SmvRead, TypesSignedTwoByteAndUnknown)
{
    // The bytes FF FF give -1 only when the sign is extended from 16 to 32 bits; read as unsigned
    // they would be 65535.
    ASSERT_EQ(read(smv_file("SIZE1=2;\nSIZE2=1;\nTYPE=signed_short;\n", u16_data({0xFFFF, 7}))), 1);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{-1, 7}));

    testing::internal::CaptureStderr();
    ASSERT_EQ(read(smv_file("SIZE1=2;\nSIZE2=1;\nTYPE=float;\n", u16_data({40000, 7}))), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\nWarning: TYPE=float;\nQelm recognizes these types:\n"),
              std::string::npos);
    EXPECT_NE(said.find("Using unsigned_short.\n\n"), std::string::npos);
    // 40000 proves that the fallback is unsigned: as a signed short the same bytes would be
    // -25536.
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{40000, 7}));

    testing::internal::CaptureStderr();
    // Eight data bytes are supplied, enough for the one pixel, so the failure comes from the type
    // and not from missing data.
    EXPECT_EQ(read(smv_file("SIZE1=1;\nSIZE2=1;\nTYPE=long_long_integer;\n", std::string(8, '\0'))),
              -1);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Can't read 8 byte data with QELM_TYPE of 4 bytes."), std::string::npos);
}

TEST_F(SmvRead, UserSwapOptionsApplyAfterTheFileByteOrder)
{
    // The file holds 02 01 04 03. Swapping the bytes of each pair turns 0x0102 into 0x0201 and
    // 0x0304 into 0x0403.
    swap_bytes = 1;
    ASSERT_EQ(read(smv_file("SIZE1=2;\nSIZE2=1;\n", u16_data({0x0102, 0x0304}))), 1);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{0x0201, 0x0403}));
    // There is no reset between the two halves, so the first option must be turned off by hand or
    // both would apply.
    swap_bytes = 0;
    swap_words = 1;
    std::string data = {1, 2, 3, 4};
    ASSERT_EQ(
        read(smv_file("SIZE1=1;\nSIZE2=1;\nTYPE=signed_int;\nBYTE_ORDER=big_endian;\n", data)), 1);
    EXPECT_EQ(pixels_of(main_image),
              (std::vector<int32_t>{0x03040102}));  // 04 03 02 01, then halves
}

// The pixel is the distance over the pixel size, less 0.5, rounded. For 102.45 that is just under
// 1024.0, giving x = 1024 and, counted from the bottom of 2048 rows, y = 2047 - 1024 = 1023.
// Dividing by a double 0.1 instead would turn the 102.4 case into a tie at 1023.5 and could move
// it by one pixel.
TEST_F(SmvRead, BeamCentreRoundsFromSinglePrecisionPixelSize)
{
    struct Case {
        const char* x;
        const char* y;
        double px, py;
        int swap;
    };
    const Case cases[] = {
        {"102.45", "102.45", 1024, 1023, 0},
        {"102.4", "102.4", 1023, 1024, 0},  // 102.4 / 0.1f lies just below 1023.5
        {"102.45", "10.0", 99, 1023, 1},    // swapped: X goes to y, Y to x
    };
    // One zero byte per unsigned_char pixel, built once because all cases share it.
    std::string data(2048 * 2048, '\0');
    for (const Case& c : cases) {
        reset_settings();
        // Must follow reset_settings, which would put the option back to its start value.
        swap_beam_center = c.swap;
        std::string lines =
            std::string("SIZE1=2048;\nSIZE2=2048;\nTYPE=unsigned_char;\nPIXEL_SIZE=0.1;\n") +
            "BEAM_CENTER_X=" + c.x + ";\nBEAM_CENTER_Y=" + c.y + ";\n";
        ASSERT_EQ(read(smv_file(lines, data)), 1);
        EXPECT_EQ(beam_x_px, c.px) << c.x << " " << c.swap;
        EXPECT_EQ(beam_y_px, c.py) << c.y << " " << c.swap;
    }
}

TEST_F(SmvRead, BeamCentreInPixelsAndFlipped)
{
    // The key gives pixels, and the millimetres are derived from them: x is (3 + 0.5) * 0.1 =
    // 0.35, and y, measured from the bottom of 8 rows, is 0.25.
    pixelsize = 0.1;
    ASSERT_EQ(read(smv_file("SIZE1=10;\nSIZE2=8;\nTYPE=unsigned_char;\nPIXEL_SIZE=0.1;\n"
                            "DETECTOR_RX_SPATIAL_BEAM_POSITION=3 5;\n",
                            std::string(80, '\0'))),
              1);
    EXPECT_EQ(beam_x_px, 3.0);
    EXPECT_EQ(beam_y_px, 5.0);
    EXPECT_NEAR(beam_x_mm, 0.35, 1e-9);
    EXPECT_NEAR(beam_y_mm, (8 - 1 - 5 + 0.5) * 0.1, 1e-9);

    reset_settings();
    // pixelsize is 0 after the reset, so the scale for these pixels has to come from the
    // PIXEL_SIZE line.
    flip_beam = 2;  // V: x mirrored across the detector width
    ASSERT_EQ(read(smv_file("SIZE1=10;\nSIZE2=8;\nTYPE=unsigned_char;\nPIXEL_SIZE=0.1;\n"
                            "BEAM_CENTER_X=0.25;\nBEAM_CENTER_Y=0.45;\n",
                            std::string(80, '\0'))),
              1);
    EXPECT_EQ(beam_x_px, 7.0);  // (1.0 - 0.25) / 0.1 - 0.5
    EXPECT_EQ(beam_y_px, 3.0);  // 7 - (0.45 / 0.1 - 0.5)
}

// In DETECTOR_GONIO_VALUES the second number is the two-theta angle and the sixth a distance. The
// distance serves when the header has no DISTANCE line; where both are present, DISTANCE is used.
TEST_F(SmvRead, GoniometerTwoThetaAndTheSwungDetector)
{
    std::string data(16, '\0');
    const std::string size = "SIZE1=4;\nSIZE2=4;\nTYPE=unsigned_char;\nPIXEL_SIZE=0.1;\n";
    ASSERT_EQ(read(smv_file(size + "DETECTOR_GONIO_VALUES=0 0.005 0 0 0 200;\n", data)), 1);
    EXPECT_EQ(detector_twotheta, 0.0);  // below 0.01: no swing
    EXPECT_FLOAT_EQ(main_image.distance, 200.0f);
    EXPECT_EQ(twotheta_axis, 1);

    reset_settings();
    // The same kind of list under CRYSTAL_GONIO_VALUES belongs to another axis set and must give
    // neither an angle nor a distance, although its key ends the same way.
    ASSERT_EQ(read(smv_file(size + "CRYSTAL_GONIO_VALUES=0 30 0 0 0 300;\n", data)), 1);
    EXPECT_EQ(detector_twotheta, 0.0);
    EXPECT_FLOAT_EQ(main_image.distance, 0.0f);

    reset_settings();
    standalone_mode = 0;
    pixelsize = 0.1;
    ASSERT_EQ(read(smv_file(size + "DISTANCE=100;\nBEAM_CENTER_X=0.25;\nBEAM_CENTER_Y=0.25;\n"
                                   "DETECTOR_GONIO_VALUES=0 30 0 0 0 200;\n",
                            data)),
              1);
    // The angle comes out with its sign reversed. The distance shrinks to 100 * cos 30 = 86.6 mm,
    // and the beam moves by tan(-30) * 86.6 / 0.1 = -500 pixels, from 2 to -498, far off the
    // 4-pixel image.
    EXPECT_EQ(detector_twotheta, -30.0);
    EXPECT_EQ(twotheta_axis, 0);
    EXPECT_NEAR(main_image.distance, 100.0 * std::cos(30.0 * M_PI / 180.0), 1e-4);
    EXPECT_NEAR(beam_x_px, 2.0 + std::tan(-30.0 * M_PI / 180.0) * main_image.distance / 0.1, 1e-3);

    reset_settings();
    standalone_mode = 0;
    pixelsize = 0.0;  // no pixel size yet: the header's is used, never a division by 0
    // The beam keys now stand before DISTANCE, and the shift must still be worked out from the
    // distance that follows them.
    ASSERT_EQ(read(smv_file(size + "BEAM_CENTER_X=0.25;\nBEAM_CENTER_Y=0.25;\nDISTANCE=100;\n"
                                   "DETECTOR_GONIO_VALUES=0 30 0 0 0 200;\n",
                            data)),
              1);
    EXPECT_TRUE(std::isfinite(beam_x_px));
    EXPECT_NEAR(beam_x_px, 2.0 + std::tan(-30.0 * M_PI / 180.0) * main_image.distance / 0.1, 1e-3);
}

TEST_F(SmvRead, OverloadFromTheHeaderUnlessFixed)
{
    const std::string lines = "SIZE1=1;\nSIZE2=1;\nCCD_IMAGE_SATURATION=40000;\n";
    ASSERT_EQ(read(smv_file(lines, u16_data({1}))), 1);
    EXPECT_EQ(ovf_value, 40000);
    reset_settings();
    // With the threshold fixed, ovf_value keeps the user's 123, while header_overload still
    // records what the file said.
    fix_overload = 1;
    ovf_value = 123;
    ASSERT_EQ(read(smv_file(lines, u16_data({1}))), 1);
    EXPECT_EQ(ovf_value, 123);
    EXPECT_EQ(header_overload, 40000);
    reset_settings();
    ASSERT_EQ(read(smv_file("SIZE1=1;\nSIZE2=1;\n", u16_data({1}))), 1);
    EXPECT_EQ(header_overload, 65000);  // none in the header: the threshold in use
}

TEST_F(SmvRead, LongHeadersAreReadInOnePassOrCut)
{
    // Size lines beyond byte 512; a second HEADER_BYTES line changes nothing.
    std::string filler = "COMMENT=" + std::string(600, 'c') + ";\n";
    // The long comment pushes the size lines past the first block, so they are found only if the
    // rest of the header is read. The file has 1024 + 4 bytes; if the second HEADER_BYTES were
    // believed, the data would be looked for at 4096, beyond the end.
    ASSERT_EQ(
        read(smv_file(filler + "HEADER_BYTES=4096;\nSIZE1=2;\nSIZE2=1;\n", u16_data({9, 8}), 1024)),
        1);
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{9, 8}));

    // Longer than 80000 bytes: 80000 are kept, the rest skipped, the data follow.
    std::string many;
    // The size lines go ahead of these, because lines past byte 80000 are dropped and the image
    // would have no dimensions.
    for (int i = 0; many.size() < 85000; i++)
        many += "KEY" + std::to_string(i) + "=" + std::string(40, 'v') + ";\n";
    testing::internal::CaptureStderr();
    ASSERT_EQ(read(smv_file("SIZE1=2;\nSIZE2=1;\n" + many, u16_data({5, 6}), 90112)), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("warning: header too big (90112 bytes, max=80000)"), std::string::npos);
    // The pixels come out right only if the 10112 header bytes that were not kept are skipped in
    // the stream.
    EXPECT_EQ(pixels_of(main_image), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(std::strlen(smv_header), 80000u);
    EXPECT_LE(std::strlen(header_text), 79999u);
}

// Each broken file must give -1. A message in the table has to appear on stderr; nullptr means
// that the reader must fail without printing anything.
TEST_F(SmvRead, BadAndTruncatedFilesFailCleanly)
{
    struct Case {
        const char* what;
        std::string contents;
        const char* message;
    };
    // A valid 4 x 4 image of 512 + 32 bytes, from which several cases are cut or altered, so that
    // each one has a single defect.
    std::string good = smv_file("SIZE1=4;\nSIZE2=4;\n", u16_data(std::vector<uint16_t>(16, 3)));
    const Case cases[] = {
        {"no brace", "x" + good.substr(1), nullptr},
        {"no HEADER_BYTES", "{\n" + std::string(600, ' '), nullptr},
        {"shorter than a block", good.substr(0, 300), "read error  on"},
        {"header shorter than HEADER_BYTES",
         smv_file("SIZE1=1;\nSIZE2=1;\n", "", 1024).substr(0, 700), "Read error on"},
        {"short data", good.substr(0, good.size() - 1), nullptr},
        {"no pixels", smv_file("SIZE1=0;\nSIZE2=4;\n", ""), "is 0 x 4 pixels."},
        {"too many pixels", smv_file("SIZE1=99999999;\nSIZE2=99999999;\n", ""),
         "99999999 x 99999999"},
        {"packed without identifier",
         smv_file("SIZE1=2;\nSIZE2=2;\nDATA_FORMAT=PCK;\n", "garbage\n"),
         "Could not find PACKIDENTIFIER"},
        {"packed and cut short",
         smv_file("SIZE1=64;\nSIZE2=64;\nDATA_FORMAT=PCK;\n",
                  "\nCCP4 packed image, X: 0064, Y: 0064\n\x3f\x3f"),
         "ends after"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(c.contents), -1) << c.what;
        std::string said = testing::internal::GetCapturedStderr();
        // Silence is checked as strictly as the messages are.
        if (c.message)
            EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        else
            EXPECT_EQ(said, "") << c.what;
    }
}

TEST_F(SmvRead, FurtherFrameMustMatchTheFirst)
{
    ASSERT_EQ(read(smv_file("SIZE1=4;\nSIZE2=2;\n", u16_data(std::vector<uint16_t>(8, 1)))), 1);
    // Room for 8 pixels, the 4 x 2 size of the first frame.
    ASSERT_EQ(alloc_tmp_idata(8), 1);
    std::string path = dir_ + "/second.img";
    write_text(path, smv_file("SIZE1=4;\nSIZE2=4;\n", u16_data(std::vector<uint16_t>(16, 2))));
    testing::internal::CaptureStderr();
    // A frame read into mar2 is compared with the size of main_image, so the 4 x 4 file is
    // refused.
    EXPECT_EQ(read_smv_file(path, mar2), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("qelm: error: file1: 4 x 2, file2: 4 x 4"), std::string::npos);

    write_text(path, smv_file("SIZE1=4;\nSIZE2=2;\n", u16_data(std::vector<uint16_t>(8, 2))));
    // With group_size 2 the unsigned 16-bit data go through the plain path instead of the counting
    // one.
    group_size = 2;
    ASSERT_EQ(read_smv_file(path, mar2), 1);
    EXPECT_EQ(pixels_of(mar2), std::vector<int32_t>(8, 2));
}

}  // namespace
