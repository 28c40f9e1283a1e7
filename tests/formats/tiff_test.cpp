/*
 * Checks the TIFF reader against stored expected pixels and against libtiff's own directory
 * printout, then gives it images and damaged files it must refuse. Tests that decode pixels go
 * through the fixture's read helper, which fills an image record and the shared header_text; a
 * result of 1 means the image was read, -1 that it was refused. The image records, header_text,
 * ioffset and iscale outlast a single read, so the order of assignments and reads within a test
 * matters.
 */
#include "formats/tiff.h"

#include <cmath>

#include "tests/formats/array_support.h"

using namespace array_test;

namespace {

class Tiff : public ArrayReader {
protected:
    int read(const std::string& path, image_record& record = main_image)
    {
        return read_tiff(path.c_str(), record, header_text, sizeof header_text);
    }
    // libtiff's own printer, for comparison.
    static std::string library_printout(const std::string& path)
    {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        if (!tif) return "";
        char* text = nullptr;
        size_t size = 0;
        // The stream sets text and size only when it is flushed or closed, so fclose must come
        // before the string is built. The buffer then belongs to the caller and is released with
        // free.
        FILE* memory = open_memstream(&text, &size);
        TIFFPrintDirectory(tif, memory, 0);
        std::fclose(memory);
        TIFFClose(tif);
        std::string printout(text, size);
        std::free(text);
        return printout;
    }
    // Byte offset of the value of the first directory's entry for tag
    // (little-endian file, value held in the entry).
    static size_t entry_value(const std::vector<unsigned char>& file, uint16_t tag)
    {
        // Bytes 4 to 7 of a TIFF header give the offset of the first directory. The top byte is
        // widened to unsigned before the shift, so a value of 128 or more does not run into the
        // sign bit of an int.
        uint32_t ifd = file[4] | file[5] << 8 | file[6] << 16 | uint32_t(file[7]) << 24;
        unsigned count = file[ifd] | file[ifd + 1] << 8;
        for (unsigned i = 0; i < count; ++i) {
            // A directory is a 2-byte count followed by 12-byte entries: tag (2), type (2), count
            // (4), value (4). With the directory at 8, entry 1 starts at 8 + 2 + 12 = 22 and its
            // value at 30.
            size_t entry = ifd + 2 + 12 * i;
            if ((file[entry] | file[entry + 1] << 8) == tag) return entry + 8;
        }
        // Offset 0 lies in the file header, so it can stand for "tag not found".
        return 0;
    }
};

// tifffile's files of bytes, 16- and 32-bit integers and floats in both
// byte orders, and one that tiffcp compressed.
TEST_F(Tiff, ReadsTifffileImagesAsTifffileReadsThem)
{
    std::vector<fixture_image> images = manifest("tiff");
    // Without this check an empty manifest would pass the test with nothing compared.
    ASSERT_EQ(images.size(), 11u);
    for (const fixture_image& image : images) {
        SCOPED_TRACE(image.file);
        header_text[0] = '\0';
        ASSERT_EQ(read(fixture(image.file)), 1);
        EXPECT_EQ(main_image.total_pixels_x, image.width);
        EXPECT_EQ(main_image.total_pixels_y, image.height);
        EXPECT_EQ(pixels(main_image), expected_values(image.expected));
        // Searching backwards from position 0 can match only at the very start, which is why
        // header_text is emptied before each read.
        EXPECT_EQ(std::string(header_text).rfind("TIFF Directory at offset 0x", 0), 0u);
    }
}

TEST_F(Tiff, DirectoryPrintoutIsThatOfTheLibrary)
{
    for (const char* name :
         {"tiff_u8_le.tif", "tiff_f32_be.tif", "tiff_u16_deflate.tif", "tiff_tags.tif",
          "tiff_rgb.tif", "tiff_tiled.tif", "tiff_wide_32769.tif"}) {
        SCOPED_TRACE(name);
        std::string path = fixture(name);
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        // The texts are compared whole, so a fixture's printout and its terminator must fit in
        // these 4096 bytes.
        std::vector<char> text(4096, '\0');
        print_tiff_directory(tif, text.data(), text.size(), 0);
        TIFFClose(tif);
        EXPECT_EQ(std::string(text.data()), library_printout(path));
    }
}

TEST_F(Tiff, FloatsTruncateTowardZeroAfterTheOffset)
{
    ASSERT_EQ(read(fixture("tiff_f32_le.tif")), 1);
    // Rounding down would give -2 here. The next lines fix that NaN becomes 0 and that values
    // beyond the 32-bit range stop at its ends.
    EXPECT_EQ(main_image.Idata[0], -1);         // -1.7
    EXPECT_EQ(main_image.Idata[1], 0);          // NaN
    EXPECT_EQ(main_image.Idata[2], INT32_MAX);  // 1e12
    EXPECT_EQ(main_image.Idata[3], INT32_MIN);  // -infinity
    ioffset = 10;
    ASSERT_EQ(read(fixture("tiff_f32_le.tif")), 1);
    // The offset is added before the fraction is dropped: truncating first would give 10 - 1 = 9.
    EXPECT_EQ(main_image.Idata[0], 8);  // 10 - 1.7 = 8.3
    EXPECT_EQ(main_image.Idata[4], 18);
    iscale = 0.5;
    ioffset = 1;
    ASSERT_EQ(read(fixture("tiff_u16_le.tif")), 1);
    std::vector<int32_t> expected = expected_values("tiff_u16_le.i32");
    // The offset goes in before the scale: a stored 4 becomes (4 + 1) * 0.5 = 2.5, kept as 2,
    // whereas scaling first would give 3.
    for (int32_t& v : expected) v = (v + 1) / 2;
    EXPECT_EQ(pixels(main_image), expected);
}

TEST_F(Tiff, RefusesWhatItCannotShow)
{
    std::string said = said_while([&] { EXPECT_EQ(read(fixture("tiff_rgb.tif")), -1); });
    EXPECT_NE(said.find("Error: Samples/Pixel=3 (must be 1 to display with Qelm).\n"),
              std::string::npos);
    said = said_while([&] { EXPECT_EQ(read(fixture("tiff_wide_32769.tif")), -1); });
    EXPECT_NE(said.find("Error: IMAGEWIDTH=32769, MAXROWSIZE=32768.\n"), std::string::npos);
    // Tiles have no scanlines: the failed row read fails the read.
    said = said_while([&] { EXPECT_EQ(read(fixture("tiff_tiled.tif")), -1); });
    EXPECT_NE(said.find("read error in row 0"), std::string::npos) << said;

    // The widest row allowed, one pixel narrower than the refused file, must read whole. The
    // pattern repeats every 251 pixels, which divides no power of two, so pixels displaced by 256
    // would not match.
    ASSERT_EQ(read(fixture("tiff_wide_32768.tif")), 1);
    ASSERT_EQ(main_image.total_pixels_x, 32768);
    for (int x = 0; x < 32768; ++x) ASSERT_EQ(main_image.Idata[x], x % 251) << x;
}

TEST_F(Tiff, EscapingOfText)
{
    std::string out;
    // Control bytes without a letter escape become three octal digits. Byte \377 is negative where
    // char is signed, so a sign-extended conversion would show up here.
    append_escaped_text(out, "a\tb\bc\rd\ne\vf\001g\377", 100);
    EXPECT_EQ(out, "a\\tb\\bc\\rd\\ne\\vf\\001g\\377");
    // The function appends, so the first result has to be cleared away.
    out.clear();
    append_escaped_text(out, "abcdef", 3);
    EXPECT_EQ(out, "abc");
}

TEST_F(Tiff, PrintoutStopsAtTheEndOfTheHeaderBuffer)
{
    // A 1 x 1 image whose description is longer than the whole header text.
    std::string path = directory + "/long.tif";
    made_files.push_back(path);
    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::string description(100000, 'x');
    // TIFFSetField is variadic and cannot convert its arguments: width and length are read as
    // 32-bit unsigned values, the 16-bit tags below as promoted ints.
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, 1u);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(out, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
    unsigned char pixel = 200;
    ASSERT_EQ(TIFFWriteScanline(out, &pixel, 0, 0), 1);
    // Closing writes out the directory, so it must happen before the file is read back.
    TIFFClose(out);

    std::strcpy(header_text, "path\n\n");
    ASSERT_EQ(read(path), 1);
    // The text fills the buffer up to its last byte, which holds the terminator; cutting it must
    // not cost the pixels.
    EXPECT_EQ(std::strlen(header_text), sizeof header_text - 1);
    EXPECT_EQ(main_image.Idata[0], 200);
}

TEST_F(Tiff, BadFilesFailWithoutHarm)
{
    for (const fixture_image& image : manifest("tiff")) {
        std::vector<unsigned char> bytes = read_bytes(fixture(image.file));
        for (size_t cut : cut_points(bytes.size())) {
            SCOPED_TRACE(image.file + " cut at " + std::to_string(cut));
            std::vector<unsigned char> part(bytes.begin(), bytes.begin() + long(cut));
            std::string path = made("cut.tif", part);
            int result = 0;
            ::testing::internal::CaptureStdout();
            std::string said = said_while([&] { result = read(path); });
            // A message on either stream counts as a report of the failure.
            said += ::testing::internal::GetCapturedStdout();
            // Only metadata stored after the pixels may go missing unnoticed.
            if (result == 1) {
                EXPECT_EQ(pixels(main_image), expected_values(image.expected));
                EXPECT_GT(cut, bytes.size() - 64);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_FALSE(said.empty());
            }
        }
    }
    // Width and height fields that no image has.
    std::vector<unsigned char> good = read_bytes(fixture("tiff_u16_le.tif"));
    // Tag 256 is the width, 257 the height and 258 the bits per sample. The values cover zero, a
    // width above the 32768 limit, the largest signed 32-bit number and one that would turn
    // negative as a signed int.
    const struct {
        uint16_t tag;
        uint32_t value;
    } cases[] = {
        {256, 0}, {256, 40000}, {256, 0xFFFFFFFF}, {257, 0}, {257, 0x7FFFFFFF}, {258, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " = " + std::to_string(c.value));
        std::vector<unsigned char> bytes = good;
        size_t at = entry_value(bytes, c.tag);
        // A missing tag would otherwise send the write below into the file header at offset 0.
        ASSERT_NE(at, 0u);
        // Copies the value in host byte order, which suits this little-endian file only on a
        // little-endian host.
        std::memcpy(bytes.data() + at, &c.value, 4);
        std::string said = said_while([&] { EXPECT_EQ(read(made("size.tif", bytes)), -1); });
        EXPECT_FALSE(said.empty());
    }
    // A further frame of another size.
    ASSERT_EQ(read(fixture("tiff_u16_le.tif")), 1);
    // This read sets the 7 x 3 size (21 pixels) that the second frame is compared with, so it must
    // come first.
    ASSERT_EQ(alloc_tmp_idata(21), 1);
    std::string said =
        said_while([&] { EXPECT_EQ(read(fixture("tiff_wide_32768.tif"), mar2), -1); });
    EXPECT_NE(said.find("qelm: error: file1: 7 x 3, file2: 32768 x 1\n"), std::string::npos)
        << said;
}

}  // namespace
