/*
 * Checks how read_image turns raw and CCP4-packed files into pixels under the global reading
 * settings. A test puts a small file in the suite's scratch directory, sets the type, size and
 * conversion globals, reads through read_quietly, and compares the record or the captured error
 * text. The settings stay in force between the reads of one test; they are reset before each test,
 * and again per row in the loops that change type or orientation. Tests of a further frame load
 * main_image first, then call alloc_tmp_idata, then read into mar2.
 */
#include "core/raw.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/read.h"
#include "read_support.h"

namespace {

// Maps an option spelling to the global flag it stands for, so a manifest row can switch on its
// element type through the pointer. The match is exact, and an unknown spelling gives null, which
// the caller must check before writing.
int* raw_type_setting(const std::string& option)
{
    static const struct { const char* name; int* setting; } table[] = {
        {"-ushort", &force_ushort}, {"-short", &force_short}, {"-int", &force_int},
        {"-uint", &force_uint},     {"-long", &force_long},   {"-uchar", &force_uchar},
        {"-char", &force_char},     {"-float", &force_float}, {"-double", &force_double},
    };
    for (const auto& row : table)
        if (option == row.name) return row.setting;
    return nullptr;
}

// Reads path quietly; returns read_image's result and what it printed.
int read_quietly(const std::string& path, image_record& record, std::string* said = nullptr)
{
    // The capture keeps expected errors out of the test log. It has to be ended before the return,
    // as gtest allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    int rc = read_image(path.c_str(), record);
    std::string text = testing::internal::GetCapturedStderr();
    if (said) *said = text;
    return rc;
}

}  // namespace

// Every element type in both byte orders under every combination of the swap
// options, against values computed by numpy.
class RawNumpyCases : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        // The directory must exist first, because the script is handed dir as the place for its
        // files.
        make_dir();
        ASSERT_TRUE(run_fixture_script("make_raw_cases.py", dir));
    }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(RawNumpyCases, EveryTypeAndSwapCombinationMatchesNumpy)
{
    // The manifest starts with the one size shared by all its files, followed by one row per case.
    // If it can't be opened, width and height keep their 0 and the assertion below stops the test.
    std::ifstream manifest(at("manifest.txt"));
    int width = 0, height = 0;
    manifest >> width >> height;
    ASSERT_GT(width * height, 0);
    int cases = 0;
    std::string file, option, expected;
    int swab, swaw, swadw;
    while (manifest >> file >> option >> swab >> swaw >> swadw >> expected) {
        // SetUp runs once per test, not per row, so without this the type flag of the previous row
        // would still be set beside the new one.
        reset_read_settings();
        int* type = raw_type_setting(option);
        ASSERT_NE(type, nullptr) << option;
        *type = 1;
        swap_bytes = swab;
        swap_words = swaw;
        swap_dwords = swadw;
        image_nx = width;
        image_ny = height;
        std::string label = file + " " + option + " " + std::to_string(swab) + std::to_string(swaw) +
                            std::to_string(swadw);
        ASSERT_EQ(read_quietly(at(file), main_image), 1) << label;
        EXPECT_EQ(main_image.total_pixels_x, width) << label;
        EXPECT_EQ(main_image.total_pixels_y, height) << label;
        EXPECT_EQ(image_values(main_image), read_int32_file(at(expected))) << label;
        cases++;
    }
    // An empty or unparsable list of rows would skip the loop and pass without checking anything.
    EXPECT_GT(cases, 0);
}

// The tests of this suite share one directory, so a file name used twice, such as six.raw, must
// hold what each of its tests expects; each test writes its own inputs and doesn't depend on
// another having run.
class RawReader : public ScratchSuite {
protected:
    static void SetUpTestSuite() { make_dir(); }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(RawReader, ScaleAndOffsetFollowTheirElementRules)
{
    write_values<float>(at("f.raw"), {1.5f, -1.5f});
    write_values<int64_t>(at("l.raw"), {(int64_t(1) << 32) + 5, 10});
    write_values<uint32_t>(at("u.raw"), {0xFFFFFFFEu, 8});
    write_values<uint16_t>(at("s.raw"), {10, 65535});
    struct Case { const char* file; int* type; double scale; int offset; std::vector<int32_t> want; };
    // The offset is added before the scaling: (1.5 + 1) * 2 = 5 and (65535 + 5) * 2 = 131080.
    // Fractions are cut toward zero, so -1.5 gives -1. An unscaled 64-bit value keeps its low 32
    // bits, 2^32 + 5 becoming 5, while a scaled one is limited to the int32 range.
    const Case cases[] = {
        {"f.raw", &force_float, 2.0, 1, {5, -1}},
        {"f.raw", &force_float, 1.0, 0, {1, -1}},
        {"l.raw", &force_long, 1.0, 0, {5, 10}},
        {"l.raw", &force_long, 0.5, 0, {INT32_MAX, 5}},  // 2^31 + 2.5 is beyond the range
        {"u.raw", &force_uint, 0.25, 0, {1073741823, 2}},  // the sum taken unsigned
        {"u.raw", &force_int, 0.25, 0, {0, 2}},            // the same bits as -2
        {"s.raw", &force_ushort, 2.0, 5, {30, 131080}},
    };
    for (const Case& c : cases) {
        reset_read_settings();
        *c.type = 1;
        iscale = c.scale;
        ioffset = c.offset;
        image_nx = 2;
        image_ny = 1;
        ASSERT_EQ(read_quietly(at(c.file), main_image), 1) << c.file;
        EXPECT_EQ(image_values(main_image), c.want) << c.file << " scale " << c.scale;
    }
}

TEST_F(RawReader, FujiTableUndoesTheLogEncoding)
{
    // An entry is 10^(i / 256) rounded to the nearest integer, so 256 steps make one decade: entry
    // 1022 is 10^3.9922, about 9821.7, hence 9822.
    int32_t table[1024];
    build_fuji_table(table);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[256], 10);
    EXPECT_EQ(table[512], 100);
    EXPECT_EQ(table[768], 1000);
    EXPECT_EQ(table[1022], 9822);
    EXPECT_EQ(table[1023], 9910);

    // The last two values lie beyond the 1024 entries of the table and must come out as its last
    // entry, 9910, rather than index past it.
    write_values<uint16_t>(at("fuji.raw"), {0, 256, 512, 768, 1022, 1023, 5000, 65535});
    force_ushort = fuji = 1;
    image_nx = 4;
    image_ny = 2;
    ASSERT_EQ(read_quietly(at("fuji.raw"), main_image), 1);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{1, 10, 100, 1000, 9822, 9910, 9910, 9910}));
}

TEST_F(RawReader, SkipDropsTheHeaderBytes)
{
    std::vector<unsigned char> bytes(1000, 0xAB);
    // Four little-endian shorts after 1000 filler bytes; a skip that was off would bring 0xAB into
    // the pixels.
    for (unsigned char b : {1, 0, 2, 0, 3, 0, 0xFF, 0xFF}) bytes.push_back(b);
    write_bytes(at("skip.raw"), bytes);
    force_ushort = 1;
    image_nx = image_ny = 2;
    raw_skip = 1000;
    ASSERT_EQ(read_quietly(at("skip.raw"), main_image), 1);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{1, 2, 3, 65535}));
    // The size, type and skip still hold from the first read, so only the byte order changes: 01
    // 00 now reads as 256, and FF FF is the same either way.
    swap_bytes = 1;
    ASSERT_EQ(read_quietly(at("skip.raw"), main_image), 1);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{256, 512, 768, 65535}));

    std::string said;
    // The file is 1000 + 8 = 1008 bytes long, so this skip passes its end by a single byte.
    raw_skip = 1009;  // beyond the end of the file
    EXPECT_EQ(read_quietly(at("skip.raw"), main_image, &said), -1);
    EXPECT_NE(said.find("Read error on " + at("skip.raw") + "."), std::string::npos) << said;
}

TEST_F(RawReader, MissingAndTruncatedFilesFailWithAMessage)
{
    force_int = 1;
    image_nx = image_ny = 4;
    std::string said;
    EXPECT_EQ(read_quietly(at("no_such.raw"), main_image, &said), -1);
    EXPECT_NE(said.find(at("no_such.raw") + ": No such file or directory"), std::string::npos) << said;

    // 15 values are 60 bytes, where 4 x 4 ints need 64.
    write_values<int32_t>(at("short.raw"), std::vector<int32_t>(15, 7));  // one value short
    EXPECT_EQ(read_quietly(at("short.raw"), main_image, &said), -1);
    EXPECT_NE(said.find("Read error on " + at("short.raw") + "."), std::string::npos) << said;

    // The int flag is cleared so that double is the one type in force for the next read.
    force_int = 0;
    force_double = 1;
    image_nx = image_ny = 3;  // 72 bytes wanted, 60 there
    EXPECT_EQ(read_quietly(at("short.raw"), main_image, &said), -1);
    EXPECT_NE(said.find("Read error on"), std::string::npos) << said;
}

TEST_F(RawReader, SizesAreCheckedBeforeAnythingIsAllocated)
{
    write_values<int32_t>(at("four.raw"), {1, 2, 3, 4});
    force_int = 1;
    std::string said;
    struct Size { int w, h; };
    // A zero side, a negative side, and a product of 10^10 pixels, which doesn't fit in 32 bits.
    // The message has to name the sizes as they were set.
    for (Size s : {Size{0, 4}, Size{4, -1}, Size{100000, 100000}}) {
        image_nx = s.w;
        image_ny = s.h;
        EXPECT_EQ(read_quietly(at("four.raw"), main_image, &said), -1) << s.w << " x " << s.h;
        std::string want = ": file " + at("four.raw") + " is " + std::to_string(s.w) + " x " +
                           std::to_string(s.h) + " pixels.";
        EXPECT_NE(said.find(want), std::string::npos) << said;
    }
}

TEST_F(RawReader, AnnouncedBytesBeyondTheFileAreRefusedBeforeAllocation)
{
    write_values<int32_t>(at("sixteen.raw"), {1, 2, 3, 4});  // 16 bytes
    force_int = 1;
    // The pixel buffer may already have grown in an earlier test, so the check below compares with
    // the capacity at this point instead of a fixed number.
    const int64_t capacity = idata_capacity_now();
    struct Case { int w, h, skip; const char* needed; };
    // The bytes needed are skip + width * height * 4: 1 + 2 * 2 * 4 = 17 is one more than the file
    // holds, and 5 * 1 * 4 = 20.
    const Case cases[] = {
        {20000, 20000, 0, "1600000000"},  // would be a 1.6 GB buffer
        {2, 2, 1, "17"},                  // the skipped bytes count too
        {5, 1, 0, "20"},
    };
    for (const Case& c : cases) {
        image_nx = c.w;
        image_ny = c.h;
        raw_skip = c.skip;
        std::string said;
        EXPECT_EQ(read_quietly(at("sixteen.raw"), main_image, &said), -1) << c.needed;
        EXPECT_NE(said.find("error: " + at("sixteen.raw") + " holds 16 bytes, " + c.needed + " needed\n"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Read error on " + at("sixteen.raw") + "."), std::string::npos) << said;
        EXPECT_LE(idata_capacity_now(), std::max<int64_t>(capacity, 16));
    }
    // The same file with a fitting size still reads, which shows that the refusals left the reader
    // usable.
    image_nx = image_ny = 2;
    raw_skip = 0;
    EXPECT_EQ(read_quietly(at("sixteen.raw"), main_image), 1);
}

TEST_F(RawReader, FurtherFrameMustMatchTheFirstFramesSize)
{
    write_values<int32_t>(at("six.raw"), {1, 2, 3, 4, 5, 6});
    force_int = 1;
    image_nx = 3;
    image_ny = 2;
    ASSERT_EQ(read_quietly(at("six.raw"), main_image), 1);
    // Room for the 3 * 2 pixels of the second record, made before the read that fills it.
    ASSERT_EQ(alloc_tmp_idata(6), 1);
    ASSERT_EQ(read_quietly(at("six.raw"), mar2), 1);
    EXPECT_EQ(image_values(mar2), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // 2 x 3 has the same pixel and byte count as 3 x 2, so the refusal must come from comparing
    // the sides, not the totals.
    image_nx = 2;
    image_ny = 3;
    std::string said;
    EXPECT_EQ(read_quietly(at("six.raw"), mar2, &said), -1);
    EXPECT_NE(said.find("qelm: error: file1: 3 x 2, file2: 2 x 3"), std::string::npos) << said;
}

TEST_F(RawReader, GeometryComesFromTheSettingsElseTheDefaults)
{
    write_values<uint8_t>(at("u8.raw"), {1, 2});
    force_uchar = 1;
    image_nx = 2;
    image_ny = 1;
    // A leftover value, set so that the check for 0 below proves the read clears it.
    main_image.overflow_pixels = 9;
    ASSERT_EQ(read_quietly(at("u8.raw"), main_image), 1);
    EXPECT_FLOAT_EQ(main_image.distance, 100.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 1.5418f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.0707f);
    EXPECT_EQ(main_image.overflow_pixels, 0);
    EXPECT_STREQ(header_text, (at("u8.raw") + "\n\nBinary Unsigned Char, 2 x 1 pixels.\n").c_str());

    // SetUp left these three at 0, for which the first read used the defaults 100, 1.5418 and
    // 0.0707; values that are set must win over them.
    detector_distance = 200.0;
    xray_wavelength = 0.9;
    pixelsize = 0.172;
    ASSERT_EQ(read_quietly(at("u8.raw"), main_image), 1);
    EXPECT_FLOAT_EQ(main_image.distance, 200.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 0.9f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.172f);
}

TEST_F(RawReader, RotationAndFlipsFollowTheRead)
{
    write_values<int32_t>(at("r.raw"), {1, 2, 3, 4, 5, 6});
    struct Case { int angle, flips, w, h; std::vector<int32_t> want; };
    // The source rows are 1 2 3 and 4 5 6. An angle of 90 turns clockwise, flip 1 reverses the
    // order of the rows, flip 2 reverses each row, and 3 does both. The last case fixes the order:
    // turning first gives 4 1, 5 2, 6 3, then the row flip gives 6 3, 5 2, 4 1.
    const Case cases[] = {
        {90, 0, 2, 3, {4, 1, 5, 2, 6, 3}},
        {-90, 0, 2, 3, {3, 6, 2, 5, 1, 4}},
        {180, 0, 3, 2, {6, 5, 4, 3, 2, 1}},
        {0, 1, 3, 2, {4, 5, 6, 1, 2, 3}},
        {0, 2, 3, 2, {3, 2, 1, 6, 5, 4}},
        {0, 3, 3, 2, {6, 5, 4, 3, 2, 1}},
        {90, 1, 2, 3, {6, 3, 5, 2, 4, 1}},
    };
    for (const Case& c : cases) {
        reset_read_settings();
        force_int = 1;
        // The size must be set anew for each case, since a read writes the turned size back: after
        // a quarter turn these globals hold 2 x 3.
        image_nx = 3;
        image_ny = 2;
        rotate_degrees = c.angle;
        flip_flags = c.flips;
        ASSERT_EQ(read_quietly(at("r.raw"), main_image), 1);
        EXPECT_EQ(main_image.total_pixels_x, c.w) << c.angle << "/" << c.flips;
        EXPECT_EQ(main_image.total_pixels_y, c.h) << c.angle << "/" << c.flips;
        EXPECT_EQ(image_nx, c.w);
        EXPECT_EQ(image_ny, c.h);
        EXPECT_EQ(image_values(main_image), c.want) << c.angle << "/" << c.flips;
    }
}

// Packed raw files: written by fabio's CCP4 packer.
TEST_F(RawReader, PackedFileDecodesToSignedShorts)
{
    std::string script = "import sys, numpy as np, fabio.compression as c\n"
                         "d = np.array([[1, 2, 3], [40000, 0, 7]], dtype=np.int32)\n"
                         "open(sys.argv[1], 'wb').write(c.compPCK(d))\n";
    std::ofstream(at("pack.py")) << script;
    ASSERT_TRUE(run_command("/usr/bin/python3 " + at("pack.py") + " " + at("image.pck")));
    std::string said;
    // No type or size is set here: the format is recognised from the file, and the size is stored
    // back into image_nx and image_ny.
    int rc = read_quietly(at("image.pck"), main_image, &said);
    // Just this one message skips the test; a failure for another reason falls through to the
    // assertion below.
    if (rc == -1 && said.find("not supported yet") != std::string::npos)
        GTEST_SKIP() << "no CCP4 pack decoder in this build";
    ASSERT_EQ(rc, 1) << said;
    EXPECT_EQ(main_image.total_pixels_x, 3);
    EXPECT_EQ(main_image.total_pixels_y, 2);
    EXPECT_EQ(image_nx, 3);
    EXPECT_EQ(image_ny, 2);
    // Pixels are taken as signed 16-bit values, so 40000 wraps to -25536.
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{1, 2, 3, 40000 - 65536, 0, 7}));
    EXPECT_NE(std::string(header_text).find("CCP4 packed image, X: 0003, Y: 0002\n"), std::string::npos);
}

TEST_F(RawReader, PackedFurtherFrameOfAnotherSizeIsRefusedBeforeDecoding)
{
    // The identifier announces 10000 pixels while mar2 gets room for six, so the size has to be
    // compared before pixels are written.
    std::ofstream(at("big.pck")) << "\nCCP4 packed image, X: 0100, Y: 0100\n" << std::string(64, '\0');
    write_values<int32_t>(at("six.raw"), {1, 2, 3, 4, 5, 6});
    force_int = 1;
    image_nx = 3;
    image_ny = 2;
    ASSERT_EQ(read_quietly(at("six.raw"), main_image), 1);
    ASSERT_EQ(alloc_tmp_idata(6), 1);
    // With the int flag off, the packed file is recognised by its identifier instead of being read
    // as raw ints.
    force_int = 0;
    std::string said;
    EXPECT_EQ(read_quietly(at("big.pck"), mar2, &said), -1);
    EXPECT_NE(said.find("qelm: error: file1: 3 x 2, file2: 100 x 100"), std::string::npos) << said;
}

// fabio writes sizes of 10000 or more with five digits; both the first frame
// and a further frame (sized from the identifier before decoding) read them.
TEST_F(RawReader, PackedFilesOfTenThousandPixelsOrMoreAreRead)
{
    std::string script = "import sys, numpy as np, fabio.compression as c\n"
                         "d = (np.arange(2 * 10001, dtype=np.int32) % 300).reshape(2, 10001)\n"
                         "open(sys.argv[1], 'wb').write(c.compPCK(d))\n";
    std::ofstream(at("wide.py")) << script;
    ASSERT_TRUE(run_command("/usr/bin/python3 " + at("wide.py") + " " + at("wide.pck")));
    // Repeats the script's values in row order: the index modulo 300, over 2 rows of 10001.
    std::vector<int32_t> want(2 * 10001);
    for (size_t i = 0; i < want.size(); i++) want[i] = int32_t(i % 300);

    std::string said;
    ASSERT_EQ(read_quietly(at("wide.pck"), main_image, &said), 1) << said;
    EXPECT_EQ(main_image.total_pixels_x, 10001);
    EXPECT_EQ(main_image.total_pixels_y, 2);
    EXPECT_EQ(image_values(main_image), want);

    // Room for all 20002 pixels must be there before the further frame is decoded into mar2.
    ASSERT_EQ(alloc_tmp_idata(int64_t(want.size())), 1);
    ASSERT_EQ(read_quietly(at("wide.pck"), mar2, &said), 1) << said;
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + want.size()), want);
}
