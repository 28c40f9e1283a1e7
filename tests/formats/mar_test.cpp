/*
 * Reads whole frames of the older mar format and of mar345 through read_frame, then looks at what
 * the reader leaves in globals such as main_image, header_text and is_mar345, and compares the
 * pixels with stored reference values. Damaged inputs are made from good files by patching or
 * truncating bytes. The last two tests go below the frame reader: they build header bytes in
 * memory and call the parsing, checking, swapping and float conversion functions directly.
 * Settings such as mar_rotate and the fix_ flags are globals too, so a test has to set them before
 * the read they should affect.
 */
#include "formats/mar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/raw_layout.h"
#include "formats/pack.h"
#include "plate_support.h"

namespace {

// A string literal can not be a template argument, so the name has to live in a constexpr array.
constexpr char mar_family[] = "mar";
using MarFrames = PlateFrames<mar_family>;

// A mar345 header of 2400 bytes: word 1234, the size, then text lines from byte 128.
std::vector<char> mar345_text_header(const std::string& lines)
{
    // The zero fill puts a NUL after the copied text. The copy itself is not checked, so the lines
    // must fit in the 2272 bytes after byte 128 with room left for that NUL.
    std::vector<char> header(image_header_area_bytes, 0);
    // The size lies at byte 4 and the overflow count at byte 8; a count of 0 means that no
    // overflow records are expected.
    int32_t words[3] = {1234, 16, 0};
    std::memcpy(header.data(), words, sizeof words);
    std::memcpy(header.data() + 128, lines.data(), lines.size());
    return header;
}

}  // namespace

TEST_F(MarFrames, OlderFormatTurnsPlacesOverflowsAndKeepsItsHeader)
{
    struct Case {
        const char* file;
        int rotate;
        int width, height;  // of the record after the read
        const char* reference;
    };
    const Case cases[] = {
        {"old1200.mar", 1, 4, 1200, "old1200.mar"},  // non-square: width and height exchange
        {"old1200.mar", 0, 1200, 4, "old1200.mar.norotate"},
        {"old2000.mar", 1, 3, 2000, "old2000.mar"},  // other byte order, 2000-wide header record
        {"old2000.mar", 0, 2000, 3, "old2000.mar.norotate"},
        {"vax.mar", 1, 2, 1200, "vax.mar"},  // VAX reals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(c.rotate ? "" : " -norotate"));
        // The reader looks at this global while it places the pixels, so it is set before the
        // read. With 1 the 1200 x 4 frame becomes 4 x 1200, with 0 it keeps its shape; both hold
        // 4800 pixels.
        mar_rotate = c.rotate;
        read_outcome r = read_frame(at(c.file));
        ASSERT_EQ(r.status, 1) << r.said;
        // A warning here would mean that an overflow record was dropped, since these files have
        // all of theirs.
        EXPECT_EQ(r.said.find("warning"), std::string::npos) << r.said;
        EXPECT_EQ(main_image.total_pixels_x, c.width);
        EXPECT_EQ(main_image.total_pixels_y, c.height);
        // The size alone would not show a wrong turn direction or a misplaced overflow value;
        // comparing all pixels in order does.
        EXPECT_EQ(image_values(main_image), expected(c.reference));
        EXPECT_FLOAT_EQ(main_image.distance, 150.0f);
        EXPECT_FLOAT_EQ(main_image.lambda, 1.5418f);
        EXPECT_FLOAT_EQ(main_image.multiplier, 1.0f);
        EXPECT_EQ(main_image.overflow_pixels, 4);
        EXPECT_EQ(file_type, 2);
        EXPECT_EQ(is_mar345, 0);
        std::string text = header_text;
        char width_line[64];
        // The name is right-aligned in 26 columns and the number in 6. The line gives the width
        // after the turn, so old1200.mar prints 4 when rotated and 1200 when not. The leading
        // newline ties the match to a whole line.
        std::snprintf(width_line, sizeof width_line, "\n%26s %6d\n", "total_pixels_x", c.width);
        EXPECT_NE(text.find(width_line), std::string::npos) << text;
        EXPECT_NE(text.find("scanning_date_time 12-DEC-2024 10:11:12.50 \n"), std::string::npos) << text;
    }
}

TEST_F(MarFrames, OverflowRecordsThatMissOrFallOutsideOnlyWarn)
{
    // The overflow records follow the 2400 header bytes and the 4800 pixels of two bytes each, so
    // they begin at byte 12000.
    const size_t records_at = 2400 + 1200 * 4 * 2;
    mar_rotate = 0;
    // The first record's address points past the image: warned about and skipped.
    read_outcome r = read_frame(patched("old1200.mar", records_at, le32(99999)));
    ASSERT_EQ(r.status, 1) << r.said;
    // Addresses count from 1: 99999 - 1 = 99998 = 83 x 1200 + 398, which gives row 83 and column
    // 398, far past the last of the 4 rows.
    EXPECT_NE(r.said.find("qelm: warning row: 83 col: 398\n"), std::string::npos) << r.said;
    // The skipped record belonged to the first pixel, which therefore keeps 65535, the largest
    // value of its 16-bit field.
    EXPECT_EQ(main_image.Idata[0], 65535);
    // Records cut short: the ones read are used.
    std::vector<int32_t> want = expected("old1200.mar.norotate");
    // Taking 8 bytes off the end costs the last record, whose pixel is the last of the image,
    // index 4799.
    r = read_frame(truncated("old1200.mar", file_bytes(at("old1200.mar")).size() - 8));
    ASSERT_EQ(r.status, 1) << r.said;
    EXPECT_NE(r.said.find("overflows read (should be 4)"), std::string::npos) << r.said;
    std::vector<int32_t> got = image_values(main_image);
    EXPECT_EQ(got[4799], 65535);
    // The one pixel known to differ is set to its reference value, so the comparison below shows
    // that the remaining records were still applied.
    got[4799] = want[4799];
    EXPECT_EQ(got, want);
}

TEST_F(MarFrames, DamagedFilesAreRefused)
{
    // Each entry breaks one thing in an otherwise good file. The 5000 overflow records exceed the
    // 4800 pixels of a 1200 x 4 image, and the patch to swapped.mar2300 is written big-endian to
    // match that file's byte order.
    expect_each_refused({
        truncated("old1200.mar", 1000),                 // inside the header
        truncated("old1200.mar", 2400 + 5000),          // inside the pixels
        patched("old1200.mar", 4, le32(0x7fffffff)),    // height
        patched("old1200.mar", 16, le32(5000)),         // more overflow records than pixels
        truncated("plate.mar2300", 3000),               // mar345 header
        patched("plate.mar2300", 4, le32(100000)),      // mar345 size beyond any image
        patched("plate.mar2300", 8, le32(1u << 30)),    // mar345 overflow count
        patched("swapped.mar2300", 4, be32(0)),         // mar345 size of 0
    });
}

TEST_F(MarFrames, Mar345PixelsAreFabios)
{
    // The two files differ in byte order but must give the same size, overflow count and geometry.
    for (const char* file : {"plate.mar2300", "swapped.mar2300"}) {
        SCOPED_TRACE(file);
        read_outcome r = read_frame(at(file));
        ASSERT_EQ(r.status, 1) << r.said;
        EXPECT_EQ(is_mar345, 1);
        EXPECT_EQ(main_image.total_pixels_x, 16);
        EXPECT_EQ(main_image.total_pixels_y, 16);
        EXPECT_EQ(main_image.overflow_pixels, 3);
        EXPECT_EQ(image_values(main_image), expected(file));
        EXPECT_FLOAT_EQ(main_image.distance, 150.0f);
        EXPECT_FLOAT_EQ(main_image.lambda, 0.979f);
        EXPECT_FLOAT_EQ(main_image.p_x, 150.0f);
        // The record keeps the pixel length as the header gives it, 150, while pixelsize is a
        // thousandth of that.
        EXPECT_DOUBLE_EQ(pixelsize, 0.15);
        EXPECT_DOUBLE_EQ(beam_x_px, 8.5);
        EXPECT_DOUBLE_EQ(beam_y_px, 7.25);
        // A mar345 header is text already and is copied as it stands, so the table printed for the
        // older format must not appear.
        EXPECT_EQ(std::string(header_text).find("total_pixels_x"), std::string::npos);
    }
    // A further frame is stored in mar2, whose buffer has to be allocated before the read: 16 x 16
    // = 256 values.
    ASSERT_EQ(alloc_tmp_idata(16 * 16), 1);
    read_outcome further = read_frame(at("swapped.mar2300"), mar2);
    ASSERT_EQ(further.status, 1) << further.said;
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + 256), expected("swapped.mar2300"));
}

TEST_F(MarFrames, FurtherFrameMustHaveTheFirstFramesSize)
{
    mar_rotate = 1;
    ASSERT_EQ(read_frame(at("old1200.mar")).status, 1);
    ASSERT_EQ(alloc_tmp_idata(4 * 1200), 1);
    read_outcome same = read_frame(at("old1200.mar"), mar2);
    ASSERT_EQ(same.status, 1) << same.said;
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + 4800), expected("old1200.mar"));
    // The refused frame has 3 x 2000 = 6000 pixels while mar2 was allocated for 4800, so the size
    // has to be compared before pixels are stored. The sizes in the message are those after the
    // turn.
    read_outcome other = read_frame(at("old2000.mar"), mar2);
    EXPECT_EQ(other.status, -1);
    EXPECT_NE(other.said.find("qelm: error: file1: 4 x 1200, file2: 3 x 2000"), std::string::npos) << other.said;
}

TEST(Mar345Header, KeysInAnyCaseUnlessFixed)
{
    reset_plate_settings();
    // The parser needs the image height to turn the beam's y into millimetres from the bottom, so
    // the size is set before the call.
    image_nx = image_ny = 16;
    // The text already ends in a blank line. If the parser copied a blank line as well, three
    // newlines could meet, which is what the last text check looks for.
    std::snprintf(header_text, sizeof header_text, "p\n\n");
    image_record record = {};
    // END OF HEADER closes the header only when nothing but blanks follows it. The line with AND
    // MORE is therefore passed over, REMARK is still read, and DISTANCE 999 after the real end is
    // ignored.
    std::vector<char> header = mar345_text_header(
        "mar research\nDistance  120.5\nWAVELENGTH 1.2\n   \nPIXEL LENGTH 100  HEIGHT 100\n"
        "center X 4 Y 6\nEND OF HEADER AND MORE\nREMARK still read\nEND OF HEADER   \nDISTANCE 999\n");
    parse_mar345_header(header.data(), record);
    EXPECT_FLOAT_EQ(record.distance, 120.5f);
    EXPECT_FLOAT_EQ(record.lambda, 1.2f);
    EXPECT_FLOAT_EQ(record.p_x, 100.0f);
    EXPECT_DOUBLE_EQ(pixelsize, 0.1);
    EXPECT_DOUBLE_EQ(beam_x_px, 4.0);
    EXPECT_DOUBLE_EQ(beam_y_px, 6.0);
    EXPECT_EQ(beam_center_known, 1);
    // origin 3 (lower left): y counts up from the bottom row of 16
    EXPECT_DOUBLE_EQ(beam_x_mm, 4.5 * 0.1);
    // The half pixel moves the point to the centre of its pixel: 15 - 6 + 0.5 = 9.5 pixels of 0.1
    // mm make 0.95 mm.
    EXPECT_DOUBLE_EQ(beam_y_mm, (15 - 6 + 0.5) * 0.1);
    std::string text = header_text;
    EXPECT_NE(text.find("Distance  120.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("REMARK still read\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("999"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos) << "blank lines are not copied";

    image_record fixed = {};
    // A fixed quantity is skipped altogether: the record keeps its zeros and the globals keep the
    // values preset below, which differ from the header's 0.1 and 4.
    fix_distance = fix_wavelength = fix_pixelsize = fix_beam_center = 1;
    pixelsize = 0.2;
    beam_x_px = 1;
    // The first parse set this to 1, so it is cleared to show that a fixed centre does not set it
    // again.
    beam_center_known = 0;
    parse_mar345_header(header.data(), fixed);
    EXPECT_EQ(fixed.distance, 0.0f);
    EXPECT_EQ(fixed.lambda, 0.0f);
    EXPECT_EQ(fixed.p_x, 0.0f);
    EXPECT_DOUBLE_EQ(pixelsize, 0.2);
    EXPECT_DOUBLE_EQ(beam_x_px, 1.0);
    EXPECT_EQ(beam_center_known, 0);
}

TEST(MarHeaderWords, SwapCheckAndVaxConversion)
{
    char header[image_header_area_bytes] = {};
    int32_t width = 1200;
    float lambda = 1.54f, distance = 150.0f;
    std::memcpy(header, &width, 4);
    std::memcpy(header + 76, &lambda, 4);
    std::memcpy(header + 80, &distance, 4);
    // Fills bytes 100 to 124, so that byte 124 is not zero beforehand and the terminator written
    // there can be seen.
    std::memset(header + 100, 'd', 25);
    EXPECT_EQ(check_mar_header(header), 1);

    char swapped[image_header_area_bytes];
    std::memcpy(swapped, header, sizeof swapped);
    swap_mar_header(swapped);
    // 1200 is 0x4B0; on a little-endian machine its low byte 0xB0 moves from byte 0 to byte 3.
    EXPECT_EQ(uint8_t(swapped[3]), 1200 & 0xff);
    EXPECT_EQ(swapped[124], 0);
    EXPECT_EQ(swapped[123], 'd');
    swap_mar_header(swapped);
    // Swapping twice restores the first 124 bytes. Byte 124 is left out because the swap
    // overwrites it with the NUL.
    EXPECT_EQ(std::memcmp(swapped, header, 124), 0);

    struct Check {
        float lambda, distance;
        int plausible;
    };
    // The first two pairs are accepted near both ends of the ranges, the next two each have one
    // value outside. A NaN compares false with everything, so the check must be written so that
    // this rejects it.
    for (const Check& c : {Check{0.1f, 1.0f, 1}, Check{100.0f, 2000.0f, 1}, Check{0.05f, 150.0f, 0},
                           Check{1.0f, 2500.0f, 0}, Check{std::nanf(""), 150.0f, 0}}) {
        std::memcpy(header + 76, &c.lambda, 4);
        std::memcpy(header + 80, &c.distance, 4);
        EXPECT_EQ(check_mar_header(header), c.plausible) << c.lambda << " " << c.distance;
    }

    // VAX F-floating: the IEEE bits of 4 x value with the 16-bit halves exchanged.
    for (int i = 10; i < 25; i++) {
        float four_times = 4.0f * float(i);
        uint32_t bits;
        std::memcpy(&bits, &four_times, 4);
        // For i = 10 the value 40.0 has the bits 0x42200000, which become 0x00004220.
        bits = (bits << 16) | (bits >> 16);
        std::memcpy(header + 4 * i, &bits, 4);
    }
    // Read as IEEE, words 19 and 20, the wavelength and distance, are now tiny numbers near zero,
    // so the check fails until the conversion has run.
    EXPECT_EQ(check_mar_header(header), 0);
    convert_mar_header_floats(header);
    for (int i = 10; i < 25; i++) {
        float v;
        std::memcpy(&v, header + 4 * i, 4);
        EXPECT_FLOAT_EQ(v, float(i)) << "word " << i;
    }
    // The conversion also ends the text at byte 124, which still held a 'd' from the fill above.
    EXPECT_EQ(header[124], 0);
}
