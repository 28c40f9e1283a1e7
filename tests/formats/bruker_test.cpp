/*
 * Runs the Bruker reader on fixture frames and checks the pixels, header text, geometry and
 * refusals it leaves behind. Results land in global state such as main_image, beam_x_px and
 * header_text, so a test sets the globals first, reads a frame and then inspects them. Damaged
 * inputs are fixtures cut short or with one 80-byte header line overwritten, which leaves the
 * other lines at their offsets.
 */
#include "formats/bruker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/raw_layout.h"
#include "plate_support.h"

namespace {

// A template argument of type pointer to char can't be a string literal, so the name needs an
// array of its own.
constexpr char bruker_family[] = "bruker";
using BrukerFrames = PlateFrames<bruker_family>;

// 7680 bytes, which is 96 lines of 80 characters; pixel data starts here.
constexpr size_t header_bytes = 15 * 512;

// An 80-character header line holding text, blank-padded.
std::vector<unsigned char> header_line(const std::string& text)
{
    // resize also cuts text longer than 80 characters, so a patch can't spill into the next header
    // line.
    std::string line = text;
    line.resize(80, ' ');
    return std::vector<unsigned char>(line.begin(), line.end());
}

size_t line_at(int line) { return size_t(line) * 80; }

}  // namespace

TEST_F(BrukerFrames, PixelsAreFabiosForBothOverflowFormats)
{
    const char* files[] = {
        "one_byte.sfrm",     // format 86, 1-byte pixels, 255 itself in the table
        "two_byte.sfrm",     // format 86, 2-byte pixels, LINEAR 2.0 0.0
        "wide.sfrm",         // format 86, 512 columns
        "format100.sfrm",    // underflows, 1- and 2-byte overflows, baseline 64
        "no_baseline.sfrm",  // format 100, underflow count -1
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        read_outcome r = read_frame(at(file));
        ASSERT_EQ(r.status, 1) << r.said;
        EXPECT_EQ(image_values(main_image), expected(file));
        EXPECT_EQ(file_type, 12);
        // header_text holds only the header's 96 lines
        std::string text = header_text;
        // rfind with position 0 matches only at the very start of the text.
        EXPECT_EQ(text.rfind("FORMAT :", 0), 0u) << text.substr(0, 100);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 96);
    }
}

TEST_F(BrukerFrames, GeometryAndTheTwoThetaShiftOfTheCentre)
{
    // Keep this rounding: with a more exact value the expected centre would move by about 3e-8
    // pixels at 20 degrees, beyond the 1e-9 tolerance below.
    const double two_pi = 6.283185306;
    struct Case {
        const char* file;
        std::vector<unsigned char> angles;  // ANGLES line, or none
        double pixel_mm, x, y0, two_theta;
    };
    const Case cases[] = {
        {"one_byte.sfrm", {}, 5 / 37.03, 8, 4, 20},
        {"one_byte.sfrm", header_line("ANGLES :340.0 0.0 0.0 0.0"), 5 / 37.03, 8, 4, 340},
        {"wide.sfrm", {}, 2 * 5 / 37.03, 128, 125, 20},  // 512 columns: second centre, double pixels
    };
    for (const Case& c : cases) {
        // The angle is part of the trace because one_byte.sfrm occurs twice.
        SCOPED_TRACE(c.file + std::to_string(c.two_theta));
        reset_plate_settings();
        std::string file = c.angles.empty() ? at(c.file) : patched(c.file, line_at(37), c.angles);
        ASSERT_EQ(read_frame(file).status, 1);
        EXPECT_FLOAT_EQ(main_image.distance, 60.0f);  // DISTANC 6.0 cm
        EXPECT_FLOAT_EQ(main_image.lambda, 0.71073f);
        EXPECT_FLOAT_EQ(main_image.p_x, float(c.pixel_mm));
        const double d = 60.0 / c.pixel_mm;
        // The shift is distance in pixels times the angle in radians, with angles above 180
        // counted as negative. For one_byte.sfrm d is about 444.36, so 20 degrees gives +155.11
        // and 340 gives -155.11, moving y from 4 to about 159.11 or -151.11.
        const double shift = c.two_theta <= 180 ? d * two_pi * c.two_theta / 360
                                                : -d * two_pi * (360 - c.two_theta) / 360;
        EXPECT_DOUBLE_EQ(beam_x_px, c.x);
        EXPECT_NEAR(beam_y_px, c.y0 + shift, 1e-9);
        EXPECT_EQ(beam_center_known, 1);
    }
    reset_plate_settings();
    // With these flags set the preset distance and centre must survive the read, and the two-theta
    // shift must not be added to the centre either.
    fix_beam_center = fix_pixelsize = fix_distance = 1;
    detector_distance = 80;
    beam_x_px = beam_y_px = -5;
    ASSERT_EQ(read_frame(at("one_byte.sfrm")).status, 1);
    EXPECT_FLOAT_EQ(main_image.distance, 80.0f);
    EXPECT_EQ(main_image.p_x, 0.0707f);  // read_image's default in place of the header's
    EXPECT_DOUBLE_EQ(beam_y_px, -5.0);
    EXPECT_EQ(beam_center_known, 0);
}

TEST_F(BrukerFrames, IntensityScaleAndOffsetAppliedOnce)
{
    iscale = 2.0;
    ioffset = 1;
    ASSERT_EQ(read_frame(at("format100.sfrm")).status, 1);
    std::vector<int32_t> want = expected("format100.sfrm");
    // Offset first, then scale: 10 becomes 22. The reverse order would give 21, and a second pass
    // 46.
    for (int32_t& v : want) v = (v + 1) * 2;
    EXPECT_EQ(image_values(main_image), want);
}

TEST_F(BrukerFrames, DamagedFilesAreRefused)
{
    // Byte 7808, where the overflow table begins; the cut 20 bytes later falls inside it.
    const size_t data_end_86 = header_bytes + 8 * 16;       // one_byte.sfrm: 8 x 16 one-byte pixels
    const size_t data_end_100 = header_bytes + 10 * 20;     // format100.sfrm
    expect_each_refused({
        truncated("one_byte.sfrm", 300),                    // first block
        truncated("one_byte.sfrm", 3000),                   // rest of the header
        truncated("one_byte.sfrm", header_bytes + 10),      // pixels
        truncated("one_byte.sfrm", data_end_86 + 20),       // overflow table
        truncated("format100.sfrm", data_end_100 + 10),     // underflow table
        truncated("format100.sfrm", file_bytes(at("format100.sfrm")).size() - 9),  // 2-byte overflows
        patched("one_byte.sfrm", 0, header_line("FORMAX :86")),
        patched("one_byte.sfrm", line_at(2), header_line("HDRBLKX:15")),
        patched("one_byte.sfrm", line_at(2), header_line("HDRBLKS:16")),
        patched("one_byte.sfrm", line_at(2), header_line("HDRBLKS:0")),
        patched("one_byte.sfrm", line_at(20), header_line("NOVERFL:99999999")),
        patched("one_byte.sfrm", line_at(39), header_line("NPIXELB:3")),
        patched("one_byte.sfrm", line_at(40), header_line("NROWX  :8")),       // no NROWS keyword
        patched("one_byte.sfrm", line_at(85), header_line("NROWS  :9")),       // keyword against line 40
        patched("two_byte.sfrm", line_at(41), header_line("NCOLS  :40000")),
        patched("format100.sfrm", line_at(20), header_line("NOVERFL:1 5000 0")),
    });
}

TEST_F(BrukerFrames, FurtherFrameMustHaveTheFirstFramesSize)
{
    ASSERT_EQ(read_frame(at("one_byte.sfrm")).status, 1);
    ASSERT_EQ(alloc_tmp_idata(8 * 16), 1);
    // A frame of equal size must pass, which shows that the refusal below comes from the size: 200
    // pixels against 128.
    EXPECT_EQ(read_frame(at("one_byte.sfrm"), mar2).status, 1);
    read_outcome other = read_frame(at("format100.sfrm"), mar2);
    EXPECT_EQ(other.status, -1);
    EXPECT_NE(other.said.find("qelm: error: file1: 16 x 8, file2: 20 x 10"), std::string::npos) << other.said;
}
