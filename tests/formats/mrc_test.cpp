/*
 * Runs read_mrc over fixture files and over small files assembled here, and checks the return
 * code, the pixels of main_image, the header text and the messages. A test builds header and data
 * as bytes, made turns them into a path, and read_file passes that path to the reader. Slab
 * choice, scale, offset and byte swapping are globals set before a read. A read can itself change
 * the slab choice, so a test sets it again where it matters.
 */
#include "formats/mrc.h"

#include "tests/formats/array_support.h"

using namespace array_test;

namespace {

class Mrc : public ArrayReader {
protected:
    // A little-endian MRC file of mode with nz sections of nx x ny values.
    std::string mrc(const std::string& name, int32_t mode, int32_t nx, int32_t ny, int32_t nz,
                    const std::vector<unsigned char>& data, int32_t nlabl = 0)
    {
        // The header is 1024 bytes, zero where nothing is set: the four size and mode words at 0,
        // the stamp at 208, the label count at 220 and ten 80-byte labels from 224, which end
        // exactly at 1024.
        std::vector<unsigned char> bytes(1024, 0);
        const int32_t words[] = {nx, ny, nz, mode};
        // Words are copied in the host's byte order, so the file is little-endian, as its stamp
        // says, only on a little-endian host.
        std::memcpy(bytes.data(), words, sizeof words);
        std::memcpy(bytes.data() + 208, "MAP \x44\x44", 6);
        std::memcpy(bytes.data() + 220, &nlabl, 4);
        // Ten labels are filled whatever nlabl says, so a test can state a count that differs from
        // the labels present.
        for (int i = 0; i < 10; ++i) bytes[224 + 80 * i] = char('A' + i);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return made(name, bytes);
    }
    template <typename T>
    static std::vector<unsigned char> raw(std::initializer_list<T> values)
    {
        std::vector<unsigned char> bytes(values.size() * sizeof(T));
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    }
};

// mrcfile's files of modes 0, 1, 2 and 6 in both byte orders, a big-endian
// file without a stamp, one swapped in 16-bit units, stacks read by slab and
// summed, and a file whose data follow an extended header.
TEST_F(Mrc, ReadsMrcfileFilesAsMrcfileReadsThem)
{
    std::vector<fixture_image> images = manifest("mrc");
    ASSERT_GE(images.size(), 19u);
    for (const fixture_image& image : images) {
        SCOPED_TRACE(image.file + " from slab " + std::to_string(image.slab));
        for (auto read : {read_file, read_piped}) {
            // Set anew for both ways of reading, because a file with a single section puts the
            // choice back to 0 and 1.
            current_slab = image.slab;
            slab_thickness = image.slabs;
            ASSERT_EQ(read(read_mrc, fixture(image.file), main_image), 1);
            EXPECT_EQ(main_image.total_pixels_x, image.width);
            EXPECT_EQ(main_image.total_pixels_y, image.height);
            EXPECT_EQ(pixels(main_image), expected_values(image.expected));
        }
    }
    ASSERT_EQ(read_file(read_mrc, fixture("mrc_stack_mode1.mrc")), 1);
    EXPECT_EQ(total_slabs, 4);
}

TEST_F(Mrc, HeaderPrintoutMatchesMrcfilesReading)
{
    for (const char* name : {"mrc_mode0_le", "mrc_mode1_be", "mrc_mode2_le", "mrc_mode6_be"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(read_file(read_mrc, fixture(std::string(name) + ".mrc")), 1);
        std::vector<unsigned char> expected =
            read_bytes(fixture(std::string(name) + ".header.txt"));
        EXPECT_EQ(std::string(header_text), std::string(expected.begin(), expected.end()));
    }
    // At most ten labels.
    ASSERT_EQ(read_file(read_mrc, mrc("labels.mrc", 1, 1, 1, 1, {0, 0}, 12)), 1);
    std::string text = header_text;
    EXPECT_NE(text.find("      NLABL    12\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 2), "J\n");
    EXPECT_NE(text.find("        MAP   MAP \n     MACHST  0x44 0x44 0 0\n"), std::string::npos)
        << text;
}

TEST_F(Mrc, FloatsRoundHalvesToEvenAfterSumming)
{
    // Two sections of three floats. Alone, the first gives 1.5 to 2, 2.5 to 2 and 0.4 to 0.
    // Rounding before summing would give 2, 2, 0 for both sections together, so the second
    // expectation tells the two orders apart.
    std::string path =
        mrc("floats.mrc", 2, 3, 1, 2, raw<float>({1.5f, 2.5f, 0.4f, 0.5f, 0.5f, 0.4f}));
    ASSERT_EQ(read_file(read_mrc, path), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{2, 2, 0}));
    slab_thickness = 2;
    ASSERT_EQ(read_file(read_mrc, path), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{2, 3, 1}));  // 2.0, 3.0 and 0.8
    // Scaled integers round per section before they are added.
    slab_thickness = 2;
    iscale = 0.5;
    ioffset = 0;
    // With scale 0.5 the sections become 0.5, 1.5 and 0.5, -1.5, rounded to 0, 2 and 0, -2. Adding
    // first would make the first pixel (1 + 1) * 0.5 = 1 instead of 0.
    ASSERT_EQ(read_file(read_mrc, mrc("ints.mrc", 1, 2, 1, 2, raw<int16_t>({1, 3, 1, -3}))), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{0, 0}));  // 0 + 0, 2 + -2
}

TEST_F(Mrc, BigEndianFilesKeepNarrowElementsWhole)
{
    // 8-bit values need no swap at all, and 16-bit ones are not mixed with
    // their neighbours: the big-endian twins read as the little-endian files.
    for (const char* mode : {"mode0", "mode6"}) {
        ASSERT_EQ(read_file(read_mrc, fixture(std::string("mrc_") + mode + "_be.mrc")), 1);
        std::vector<int32_t> big = pixels(main_image);
        ASSERT_EQ(read_file(read_mrc, fixture(std::string("mrc_") + mode + "_le.mrc")), 1);
        EXPECT_EQ(big, pixels(main_image)) << mode;
    }
    // "-swab" on top of the file's order swaps the 16-bit data back again
    // and the header words with them: these become a 1 x 1 image of mode 1.
    swap_bytes = 1;
    std::vector<unsigned char> file(1024, 0);
    // A little-endian host stores each word as 00 00 01 00. Big-endian order alone would read 256;
    // with the bytes of each pair exchanged first it is 00 00 00 01, which reads as 1.
    const int32_t words[] = {0x00010000, 0x00010000, 0x00010000, 0x00010000};
    std::memcpy(file.data(), words, sizeof words);
    // The first stamp byte 0x11 marks the file big-endian, here without the MAP text before it.
    file[212] = 0x11;
    file.insert(file.end(), {0x12, 0x34});
    ASSERT_EQ(read_file(read_mrc, made("swab.mrc", file)), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{0x3412}));  // the bytes as stored
}

TEST_F(Mrc, SlabChoiceOutsideTheFileIsRefusedWithTheHeaderKept)
{
    std::string path = mrc("five.mrc", 0, 1, 1, 5, std::vector<unsigned char>(5));
    // current_slab counts from 0 while the messages count from 1, so 5 is already one past the
    // last of five sections. In the first row 3 + 3 = 6 exceeds 5 although both numbers are in
    // range by themselves.
    struct {
        int slab, slabs;
        const char* message;
    } cases[] = {
        {3, 3, "WARNING: current_slab + slab_thickness > total_slabs\n"},
        {5, 1, "WARNING: Bad slab value. Range is 1 - 5\n"},
        {0, 6, "WARNING: Bad slab thickness. Range is 1 - 5\n"},
        {-1, 1, "WARNING: Bad slab value. Range is 1 - 5\n"},
    };
    for (const auto& c : cases) {
        current_slab = c.slab;
        slab_thickness = c.slabs;
        // Emptied so that the NZ line found below must come from this read and not from the one
        // before.
        image_header[0] = '\0';
        std::string said = said_while([&] { EXPECT_EQ(read_file(read_mrc, path), -1); });
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_NE(std::string(image_header).find("         NZ     5\n"), std::string::npos);
        EXPECT_EQ(total_slabs, 5);
    }
    // A single-section file resets the choice.
    current_slab = 4;
    slab_thickness = 3;
    // Slab 4 with thickness 3 lies outside a file of one section, yet the read succeeds instead of
    // being refused as above.
    ASSERT_EQ(read_file(read_mrc, mrc("one.mrc", 0, 1, 1, 1, {9})), 1);
    EXPECT_EQ(current_slab, 0);
    EXPECT_EQ(slab_thickness, 1);
}

TEST_F(Mrc, ModesThatAreNotImagesAreRefused)
{
    const struct {
        int32_t mode;
        const char* message;
    } cases[] = {
        {3, "Can't display 16-bit complex integer data, MODE=3\n"},
        {4, "Can't display 32-bit complex float data, MODE=4\n"},
        {5, "Unknown MODE: 5\n"},
        {12, "Unknown MODE: 12\n"},
    };
    for (const auto& c : cases) {
        std::string said = said_while([&] {
            EXPECT_EQ(read_file(read_mrc,
                                mrc("mode.mrc", c.mode, 1, 1, 1, std::vector<unsigned char>(8))),
                      -1);
        });
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
}

TEST_F(Mrc, BadFilesFailWithoutHarm)
{
    for (const fixture_image& image : manifest("mrc")) {
        std::vector<unsigned char> bytes = read_bytes(fixture(image.file));
        for (size_t cut : cut_points(bytes.size())) {
            SCOPED_TRACE(image.file + " cut at " + std::to_string(cut));
            current_slab = image.slab;
            slab_thickness = image.slabs;
            std::vector<unsigned char> part(bytes.begin(), bytes.begin() + long(cut));
            // A stack cut after the chosen sections still reads them; else a message.
            int result = 0;
            std::string said =
                said_while([&] { result = read_file(read_mrc, made("cut.mrc", part)); });
            if (result == 1) {
                EXPECT_EQ(pixels(main_image), expected_values(image.expected));
            } else {
                EXPECT_FALSE(said.empty());
            }
            // The stacks have four sections. With slab 1 and thickness 2 the fourth is not needed,
            // so a cut inside it may still give a good image; when slab plus thickness is 4, any
            // cut removes needed data and must fail.
            bool later_sections_only = image.file.find("stack") != std::string::npos &&
                                       image.slab + image.slabs < 4 && cut > 1024;
            if (!later_sections_only) {
                EXPECT_EQ(result, -1);
            }
        }
    }
    // The loop leaves the choice of its last image behind, which would disturb the single-section
    // cases below.
    current_slab = 0;
    slab_thickness = 1;
    // Sizes no image has, and an extended header beyond the file.
    const struct {
        int32_t nx, ny, nsymbt;
        const char* message;
    } cases[] = {
        {100000, 100000, 0, "pixels.\n"}, {-7, 3, 0, "pixels.\n"},     {0, 3, 0, "pixels.\n"},
        {2, 1, 1000000, "Read error on"}, {2, 1, -4, "Read error on"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes =
            read_bytes(mrc("size.mrc", 1, c.nx, c.ny, 1, {1, 0, 2, 0}));
        // The extended header's length is the word at byte 92; it is patched into the finished
        // file, which is then written again under the same name.
        std::memcpy(bytes.data() + 92, &c.nsymbt, 4);
        std::string said =
            said_while([&] { EXPECT_EQ(read_file(read_mrc, made("size.mrc", bytes)), -1); });
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
    // A further frame of another size.
    ASSERT_EQ(read_file(read_mrc, fixture("mrc_mode1_le.mrc")), 1);
    // Both frames have 21 pixels, 7 x 3 against 3 x 7, so comparing pixel counts alone would not
    // notice the difference.
    ASSERT_EQ(alloc_tmp_idata(21), 1);
    std::string said = said_while([&] {
        EXPECT_EQ(
            read_file(read_mrc, mrc("other.mrc", 1, 3, 7, 1, std::vector<unsigned char>(42)), mar2),
            -1);
    });
    EXPECT_NE(said.find("qelm: error: file1: 7 x 3, file2: 3 x 7\n"), std::string::npos) << said;
}

}  // namespace
