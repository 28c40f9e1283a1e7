// "qelm -sa in.img out.tif|out.jpg" end to end: SMV input written by fabio,
// the output read by tiffinfo, identify, PIL and tifffile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/output/picture_support.h"
#include "tests/run_qelm.h"

namespace {

using namespace picture_test;
using qelm_run::run_qelm;
using qelm_run::run_result;

constexpr int ramp_w = 302, ramp_h = 202;  // odd quarter sizes: 75.5 and 50.5

// The tests share one temporary directory and two input pictures, made once for the suite. Each
// test needs output names of its own, because the program refuses to write over an existing file
// and a reused name would fail with status 1.
class ConvertPicture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        std::string pattern = testing::TempDir() + "qelm_convert_picture_XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        // The outcome is kept in ok_, which SetUp asserts before each test. It stays false when
        // the directory or either picture could not be made.
        ok_ = fixture_script("smv " + shell_quoted(at("ramp.img")) + " " + std::to_string(ramp_w) + " " +
                             std::to_string(ramp_h) + " ramp") &&
              fixture_script("smv " + shell_quoted(at("noise.img")) + " 4096 4096 noise");
    }
    static void TearDownTestSuite() { run("rm -rf " + shell_quoted(dir_)); }
    void SetUp() override { ASSERT_TRUE(ok_) << "fixture script failed"; }

    static std::string at(const std::string& name) { return dir_ + "/" + name; }
    // Converts ramp.img to a fresh output named name with the options given.
    static run_result convert(std::vector<std::string> options, const std::string& name,
                              const std::string& input = "ramp.img")
    {
        // The arguments end up as -sa, the options, the input and the output: {"-tiff32"} with
        // raw.tif runs -sa -tiff32 ramp.img raw.tif, the two files with their full paths.
        options.insert(options.begin(), "-sa");
        options.push_back(at(input));
        options.push_back(at(name));
        return run_qelm(options);
    }
    // Reads the int32 values that the fixture script leaves beside ramp.img, in the machine's own
    // byte order. They are the reference for the raw TIFF: 302 x 202 pixels, or 244016 bytes.
    static std::vector<int32_t> ramp_values()
    {
        std::vector<unsigned char> b = file_bytes(at("ramp.img.i32"));
        std::vector<int32_t> v(b.size() / 4);
        std::memcpy(v.data(), b.data(), v.size() * 4);
        return v;
    }

    static std::string dir_;
    static bool ok_;
};
std::string ConvertPicture::dir_;
bool ConvertPicture::ok_ = false;

TEST_F(ConvertPicture, TiffIsAPaletteImageWhoseIndicesRiseWithTheValues)
{
    run_result r = convert({}, "plain.tif");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info = output_of("tiffinfo " + shell_quoted(at("plain.tif")) + " 2>&1");
    // A strip holds as many whole rows as fit in 8192 bytes at one byte a pixel: 8192 / 302 is 27.
    for (const std::string& line : {std::string("Image Width: 302 Image Length: 202"), std::string("Bits/Sample: 8"),
                                    std::string("Samples/Pixel: 1"), "Rows/Strip: " + std::to_string(8192 / ramp_w),
                                    std::string("Photometric Interpretation: palette color")})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    picture p = describe(at("plain.tif"));
    ASSERT_EQ(p.samples.size(), size_t(ramp_w * ramp_h));
    const unsigned char* row = &p.samples[size_t(100 * ramp_w)];
    // Neighbours may be equal, since 302 columns cannot all have different 8-bit indices. The
    // check after the loop rules out a row that is flat throughout.
    for (int x = 1; x < ramp_w; x++) ASSERT_LE(row[x - 1], row[x]) << "column " << x;
    EXPECT_LT(row[0], row[ramp_w - 1]);
}

TEST_F(ConvertPicture, OverloadsTakeTheColourAfterTheRamp)
{
    const struct {
        const char* scheme;
        std::vector<int> colour;
    } cases[] = {{"Gray", {255, 255, 0}}, {"Heat", {0, 0, 255}}, {"Rainbow", {0, 255, 0}}};
    for (const auto& c : cases) {
        const std::string name = std::string("over_") + c.scheme + ".tif";
        run_result r = convert({"-colors", c.scheme}, name);
        ASSERT_EQ(r.status, 0) << r.err;
        picture p = describe(at(name));
        EXPECT_EQ(p.at(5, 5), c.colour) << c.scheme;
        // A second pixel in the same row must differ, so a picture filled with the overload colour
        // does not pass.
        EXPECT_NE(p.at(20, 5), c.colour) << c.scheme;
    }
}

TEST_F(ConvertPicture, Tiff32HoldsTheValuesSignedWholeOrCropped)
{
    const std::vector<int32_t> values = ramp_values();
    ASSERT_EQ(values.size(), size_t(ramp_w * ramp_h));
    run_result r = convert({"-tiff32"}, "raw.tif");
    ASSERT_EQ(r.status, 0) << r.err;
    picture p = describe(at("raw.tif"));
    EXPECT_EQ(p.tag("dtype"), "int32");
    // 2 is the TIFF sample format for signed integers.
    EXPECT_EQ(p.tag("sample_format"), "2");
    // The samples are held as bytes, four to a value.
    ASSERT_EQ(p.samples.size(), values.size() * 4);
    EXPECT_EQ(std::memcmp(p.samples.data(), values.data(), p.samples.size()), 0);
    // The ramp has to contain a negative value, or the comparison would say nothing about the
    // sign.
    EXPECT_LT(values[0], 0);

    // The crop reads as width x height + column + row, so it covers columns 10 to 109 and rows 20
    // to 69, which the loops below copy from the reference.
    r = convert({"-tiff32", "-sa_crop", "100x50+10+20"}, "raw_crop.tif");
    ASSERT_EQ(r.status, 0) << r.err;
    p = describe(at("raw_crop.tif"));
    ASSERT_EQ(p.width(), 100);
    ASSERT_EQ(p.height(), 50);
    std::vector<int32_t> want;
    for (int y = 20; y < 70; y++)
        for (int x = 10; x < 110; x++) want.push_back(values[size_t(y * ramp_w + x)]);
    ASSERT_EQ(p.samples.size(), want.size() * 4);
    EXPECT_EQ(std::memcmp(p.samples.data(), want.data(), p.samples.size()), 0);

    // Scaling is for the colour picture: the values keep their own size.
    r = convert({"-tiff32", "-jpeg_scale", "50"}, "raw_scaled.tif");
    // Asking for a scale together with raw values is not an error: the run succeeds and only
    // mentions on standard error that the values are unscaled.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("unscaled"), std::string::npos) << r.err;
    EXPECT_EQ(describe(at("raw_scaled.tif")).width(), ramp_w);
}

TEST_F(ConvertPicture, JpegHasTheSizeQualityAndColoursOfTheTiff)
{
    // The identified text is width, height and quality, with 75 when no quality is asked for.
    // Halves round to even, so a quarter of 302 x 202 is 76 x 50. A scale of 1.0 is the full size,
    // not one percent, while 25 is a percentage and gives the same size as 0.25.
    const struct {
        std::vector<std::string> options;
        const char* name;
        const char* identified;
    } cases[] = {
        {{}, "plain.jpg", "302 202 75"},
        {{"-jpeg_quality", "100"}, "fine.jpg", "302 202 100"},
        {{"-jpeg_scale", "0.25"}, "quarter.jpg", "76 50 75"},  // rint(75.5), rint(50.5)
        {{"-jpeg_scale", "1.0"}, "whole.jpg", "302 202 75"},
        {{"-jpeg_scale", "0.1"}, "tenth.jpg", "30 20 75"},
        {{"-jpeg_scale", "25"}, "percent.jpg", "76 50 75"},
        {{"-sa_crop", "100x50+10+20"}, "crop.jpg", "100 50 75"},
    };
    for (const auto& c : cases) {
        run_result r = convert(c.options, c.name);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(output_of("identify -format '%w %h %Q' " + shell_quoted(at(c.name))), c.identified) << c.name;
    }
    ASSERT_EQ(convert({}, "mean.tif").status, 0);
    const std::vector<double> tiff = describe(at("mean.tif")).mean(), jpeg = describe(at("plain.jpg")).mean();
    // JPEG loses detail, so only the channel means are compared, within 2 levels of 255.
    for (int k = 0; k < 3; k++) EXPECT_NEAR(jpeg[size_t(k)], tiff[size_t(k)], 2.0) << "channel " << k;
}

// The JPEG is the baseline encoding of the TIFF's colours at the quality
// asked for, byte for byte the file PIL's encoder makes of them with its
// defaults, which are the writer's settings: every pixel's colour, the last
// column's included, reaches the compressor exactly.
TEST_F(ConvertPicture, JpegIsTheStandardEncodingOfTheTiffsColours)
{
    // Each stem names three files: the TIFF, the JPEG made with the same options, and PIL's JPEG
    // of that TIFF. The 101 x 37 crop is no multiple of 8 either way, so the blocks at its right
    // and bottom edges are only partly filled.
    const struct {
        std::vector<std::string> options;
        const char* stem;
        const char* input;
        int quality;
    } cases[] = {
        {{}, "same", "ramp.img", 75},
        {{"-jpeg_quality", "100"}, "same_fine", "ramp.img", 100},
        {{"-jpeg_scale", "0.25", "-colors", "Heat"}, "same_quarter", "ramp.img", 75},
        {{"-sa_crop", "101x37+3+2", "-colors", "Rainbow"}, "same_crop", "ramp.img", 75},
        {{}, "same_noise", "noise.img", 75},
    };
    for (const auto& c : cases) {
        const std::string tif = std::string(c.stem) + ".tif", jpg = std::string(c.stem) + ".jpg";
        ASSERT_EQ(convert(c.options, tif, c.input).status, 0) << tif;
        ASSERT_EQ(convert(c.options, jpg, c.input).status, 0) << jpg;
        const std::string pil = at(std::string(c.stem) + "_pil.jpg");
        ASSERT_TRUE(fixture_script("pil_jpeg " + shell_quoted(at(tif)) + " " + shell_quoted(pil) + " " +
                                   std::to_string(c.quality)));
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
        EXPECT_TRUE(file_bytes(at(jpg)) == file_bytes(pil)) << jpg;
    }
}

TEST_F(ConvertPicture, ExistingOutputOrACropOutsideIsRefused)
{
    for (const char* name : {"twice.tif", "twice.jpg"}) {
        ASSERT_EQ(convert({}, name).status, 0) << name;
        const std::vector<unsigned char> first = file_bytes(at(name));
        // The second run asks for other colours, so an overwritten file would differ from the
        // bytes saved before it.
        run_result again = convert({"-colors", "Rainbow"}, name);
        EXPECT_EQ(again.status, 1) << name;
        EXPECT_NE(again.err.find("Qelm will not overwrite existing file " + at(name)), std::string::npos)
            << again.err;
        EXPECT_EQ(file_bytes(at(name)), first) << name;
    }
    // The crop starts at column 400 of a picture 302 wide, so no pixel of it lies inside.
    run_result outside = convert({"-sa_crop", "5x5+400+0"}, "outside.jpg");
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("lies outside the 302 x 202 image"), std::string::npos) << outside.err;
    EXPECT_NE(access(at("outside.jpg").c_str(), F_OK), 0);
}

// A scale that would leave fewer than 8 pixels on a side writes nothing and says so.
TEST_F(ConvertPicture, AScaleLeavingTooFewPixelsWritesNothing)
{
    // Both sides must reach 8 pixels. A scale of 0.03 gives 9 x 6 and fails on the height alone,
    // while 0.04 gives 12 x 8 and just passes. At 0.001 both sides would round to 0 but are
    // reported as 1.
    const struct {
        const char* scale;
        const char* name;
        const char* message;  // "" when the picture is written
    } cases[] = {
        {"0.02", "tiny.jpg", "-jpeg_scale 0.02 would shrink the 302 x 202 picture to 6 x 4 pixels; nothing written.\n"},
        {"0.001", "tiny.tif", "-jpeg_scale 0.001 would shrink the 302 x 202 picture to 1 x 1 pixels"},
        {"0.03", "low.jpg", "to 9 x 6 pixels"},
        {"1.5", "percent.tif", "-jpeg_scale 0.015 would shrink"},  // above 1: 1.5 percent
        {"0.04", "least.jpg", ""},                                 // 12 x 8
    };
    for (const auto& c : cases) {
        run_result r = convert({"-jpeg_scale", c.scale}, c.name);
        const bool written = !*c.message;
        EXPECT_EQ(r.status, written ? 0 : 1) << c.scale << ": " << r.err;
        // The file must exist exactly when the case is meant to succeed, so a refused run may not
        // leave an empty output.
        EXPECT_EQ(access(at(c.name).c_str(), F_OK) == 0, written) << c.scale;
        if (!written) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.scale << ": " << r.err;
        }
    }
    // Beyond the full size, or below none, the scale is refused before any image is read.
    for (const char* scale : {"101", "-1"}) {
        run_result r = convert({"-jpeg_scale", scale}, "beyond.jpg");
        // Status 255 sets this refusal apart from the status 1 of a scale that is valid but too
        // small for the picture.
        EXPECT_EQ(r.status, 255) << scale << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("-jpeg_scale ") + scale + " refused: the scale is 0 to 1.0"), std::string::npos)
            << r.err;
        EXPECT_NE(access(at("beyond.jpg").c_str(), F_OK), 0) << scale;
    }
}

// A file-size limit stands for a full disk: the write fails part-way.
TEST_F(ConvertPicture, FailedWriteLeavesNoOutputAndNoTemporaryFile)
{
    for (const char* name : {"limited.jpg", "limited.tif"}) {
        // The shell ignores the file-size signal, and the program inherits that across exec, so a
        // write past the limit returns an error instead of killing it. The 4096 x 4096 noise
        // picture is far larger than 64 blocks.
        run_result r = run_qelm({"-sa", at("noise.img"), at(name)}, "sh -c 'trap \"\" XFSZ; ulimit -f 64; exec \"$0\" \"$@\"'");
        EXPECT_EQ(r.status, 1) << name << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << name;
        // The listing includes hidden names and matches part of a name, so it also finds a
        // temporary file whose name contains the output's.
        EXPECT_EQ(entries_with(dir_, name), "") << name;
    }
}

}  // namespace
