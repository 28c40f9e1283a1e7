// The TIFF and JPEG writers on in-memory captures of every visual kind and on
// index and value buffers, read back by PIL, tifffile and ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "output/jpeg_write.h"
#include "output/rgb.h"
#include "output/tiff_write.h"
#include "tests/output/picture_support.h"
#include "tests/output/visual_support.h"

namespace {

using namespace picture_test;
using namespace visual_test;

// The fixture gives each test its own directory and lookup, so a file written with
// existing_output::refuse cannot meet a name left by another test. The tests share the helpers
// here: at() for paths, make() for a capture together with its expected samples.
class Writers : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
        // writable buffer, and the directory's name is known only after the call.
        std::string pattern = testing::TempDir() + "qelm_writers_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Cells past 255 stay zero. The pictures made here do not reach them: the largest cell
        // pixel_of gives on a colour-mapped visual is (255 + 255) / 2 = 255.
        lookup_.assign(rgb_lookup_size, colormap_entry{});
        // A gradient in the lookup: cell i (or channel value i) is a colour of its own.
        for (int i = 0; i < 256; i++)
            lookup_[size_t(i)] = {0, uint16_t(i * 257), uint16_t((255 - i) * 257),
                                  uint16_t((64 + i / 2) * 257), 7, 0};
    }
    void TearDown() override { run("rm -rf " + shell_quoted(dir_)); }
    std::string at(const std::string& name) const { return dir_ + "/" + name; }

    // A capture of a smooth picture made the visual in use, and the colours
    // and fourth samples the capture pixel rule gives for it.
    struct made_capture {
        capture cap;
        std::vector<unsigned char> rgb;     // 3 bytes a pixel
        std::vector<unsigned char> fourth;  // one a pixel
    };
    // The expected colours are worked out from the pixel read back from the image, not from the
    // channels put in. What is lost in narrow masks is therefore already in m.rgb, and a lossless
    // file can be compared byte for byte.
    void make(made_capture& m, const visual_case& v, int width, int height)
    {
        use_visual(v);
        init_capture(m.cap, v, width, height);
        m.rgb.assign(size_t(width) * size_t(height) * 3, 0);
        m.fourth.assign(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // Red runs 0 to 255 from left to right and green from top to bottom, while blue
                // stays at 100. At width 61, x = 30 gives 30 * 255 / 60 = 127. The max keeps a
                // picture one pixel wide or high from dividing by zero.
                const uint32_t channel[3] = {uint32_t(x * 255 / std::max(width - 1, 1)),
                                             uint32_t(y * 255 / std::max(height - 1, 1)), 100};
                XPutPixel(&m.cap.image, x, y, pixel_of(v, channel));
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                // One call yields both expectations: it fills the three bytes at 3 * i and returns
                // the fourth sample.
                m.fourth[i] = capture_pixel_rgb(int32_t(XGetPixel(&m.cap.image, x, y)), lookup_.data(),
                                                &m.rgb[3 * i], true);
            }
    }
    // Channels 0..255 scaled into the masks, or a cell number on colour-mapped visuals.
    static uint32_t pixel_of(const visual_case& v, const uint32_t* channel)
    {
        // A zero red mask marks a colour-mapped visual, whose pixel is a cell number; the mean of
        // the two ramps stays within the 256 cells of the gradient.
        if (!v.masks[0]) return (channel[0] + channel[1]) / 2;
        uint32_t p = 0;
        for (int c = 0; c < 3; c++) {
            const int shift = trailing_zero_bits(v.masks[c]);
            // The mask shifted down is the channel's largest value, so 255 maps to a full field.
            // With mask 0x07E0 the shift is 5 and the maximum 63: channel 127 gives 127 / 255 * 63
            // = 31.4, rounded to 31 and put back at bit 5.
            p |= uint32_t(std::lround(channel[c] / 255.0 * (v.masks[c] >> shift))) << shift;
        }
        return p;
    }

    std::string dir_;
    // Handed to the writers and to capture_pixel_rgb alike, so the file and the expected colours
    // rest on the same table.
    std::vector<colormap_entry> lookup_;
};

struct writer_case {
    visual_case visual;
    bool palette;  // a palette file is expected
    // Read only where palette is false, as a palette file has one sample a pixel.
    int fourth;    // the RGB form's fourth sample
};

// Other tests pick rows by index: row 0 for the one-byte palette form and row 3 for the four-byte
// RGB form, so a new row belongs at the end. The names also become file names, and a repeated one
// would make the second write be refused.
const writer_case writer_cases[] = {
    {{"pseudo8", PseudoColor, 8, 8, {0, 0, 0}, LSBFirst}, true, 0},
    {{"pseudo16", PseudoColor, 16, 16, {0, 0, 0}, LSBFirst}, false, 0},
    {{"true565", TrueColor, 16, 16, {0xF800, 0x07E0, 0x001F}, LSBFirst}, false, 255},
    {{"true888", TrueColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst}, false, 255},
    {{"true888 msb", TrueColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, MSBFirst}, false, 255},
    {{"direct", DirectColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst}, false, 0},
    {{"direct8", DirectColor, 8, 8, {0xE0, 0x1C, 0x03}, LSBFirst}, true, 0},
};

TEST_F(Writers, CaptureTiffHoldsTheRulesColoursInPaletteOrRgbForm)
{
    // Stands ahead of the first make(), because make() changes the visual in use.
    saved_visual keep;
    for (const writer_case& c : writer_cases) {
        made_capture m;
        make(m, c.visual, 61, 23);
        const std::string path = at(std::string(c.visual.name) + ".tif");
        ASSERT_EQ(write_tiff_rgb(&m.cap.image, 61, 23, lookup_.data(), path.c_str(), existing_output::refuse), 1);
        picture p = describe(path);
        EXPECT_EQ(p.width(), 61) << c.visual.name;
        EXPECT_EQ(p.height(), 23) << c.visual.name;
        // TIFF output has to match exactly here, unlike the JPEG test, which allows a mean error.
        EXPECT_EQ(p.rgb, m.rgb) << c.visual.name;
        if (c.palette) {
            EXPECT_EQ(p.tag("photometric"), "3") << c.visual.name;
            EXPECT_EQ(p.tag("samples"), "1") << c.visual.name;
            // The checks below are about the fourth sample, which a one-sample palette file lacks.
            continue;
        }
        EXPECT_EQ(p.tag("photometric"), "2") << c.visual.name;
        EXPECT_EQ(p.tag("samples"), "4") << c.visual.name;
        // In TIFF, 0 marks the extra sample as unspecified data, so readers do not blend with it.
        EXPECT_EQ(p.tag("extra_samples"), "0") << c.visual.name;
        EXPECT_EQ(p.tag("mode"), "RGBX") << c.visual.name;  // not taken as alpha
        ASSERT_EQ(p.samples.size(), size_t(61 * 23 * 4)) << c.visual.name;
        int wrong = 0;
        // Mismatches are counted first, so a wrong fourth sample gives one failure for the visual
        // and not up to 61 * 23 = 1403 of them.
        for (size_t i = 0; i < m.fourth.size(); i++) wrong += p.samples[4 * i + 3] != c.fourth;
        EXPECT_EQ(wrong, 0) << c.visual.name;
    }
}

TEST_F(Writers, CaptureJpegDecodesWithinQuantisation)
{
    saved_visual keep;
    for (const writer_case& c : writer_cases) {
        made_capture m;
        make(m, c.visual, 96, 40);
        const std::string path = at(std::string(c.visual.name) + ".jpg");
        ASSERT_EQ(write_jpeg_rgb(&m.cap.image, 96, 40, lookup_.data(), path.c_str(), existing_output::refuse), 1);
        picture p = describe(path);
        // The loop below indexes p.rgb by the length of m.rgb, so unequal sizes have to stop the
        // test here.
        ASSERT_EQ(p.rgb.size(), m.rgb.size()) << c.visual.name;
        double error = 0;
        for (size_t i = 0; i < m.rgb.size(); i++) error += std::abs(int(p.rgb[i]) - int(m.rgb[i]));
        // JPEG is lossy, so the bound is on the mean: under 4 levels out of 255 for a sample.
        // Swapped channels or a wrong lookup would go far past that on these ramps.
        EXPECT_LT(error / double(m.rgb.size()), 4.0) << c.visual.name;
    }
}

TEST_F(Writers, StripsHoldTheWholeRowsOf8192BytesAndWideRowsWork)
{
    saved_visual keep;
    // The expected value is 8192 divided by the bytes of a row, rounded down but at least 1. An
    // RGB row of 1000 pixels takes 4000 bytes, giving 2; a palette row takes 1000, giving 8,
    // though the picture has 3 rows. At 3000 RGB pixels a row is 12000 bytes, more than a strip's
    // share, and still gets a strip of its own.
    const struct {
        visual_case visual;
        int width;
        const char* rows_per_strip;
    } cases[] = {
        {writer_cases[3].visual, 1000, "2"},
        {writer_cases[0].visual, 1000, "8"},
        {writer_cases[3].visual, 3000, "1"},
        {writer_cases[3].visual, 20001, "1"},
        {writer_cases[0].visual, 20001, "1"},
    };
    for (const auto& c : cases) {
        made_capture m;
        make(m, c.visual, c.width, 3);
        // Both width and visual go into the name, since each of them recurs in the table and the
        // writes refuse existing files.
        const std::string path = at("strips" + std::to_string(c.width) + c.visual.name + ".tif");
        ASSERT_EQ(write_tiff_rgb(&m.cap.image, c.width, 3, lookup_.data(), path.c_str(), existing_output::refuse),
                  1);
        picture p = describe(path);
        EXPECT_EQ(p.tag("rows_per_strip"), c.rows_per_strip) << c.width << " " << c.visual.name;
        EXPECT_EQ(p.rgb, m.rgb) << c.width << " " << c.visual.name;
    }
    // The JPEG writer's rows too.
    made_capture wide_capture;
    make(wide_capture, writer_cases[3].visual, 20001, 2);
    ASSERT_EQ(write_jpeg_rgb(&wide_capture.cap.image, 20001, 2, lookup_.data(), at("wide.jpg").c_str(),
                             existing_output::refuse),
              1);
    picture wide = describe(at("wide.jpg"));
    EXPECT_EQ(wide.width(), 20001);
    EXPECT_EQ(wide.height(), 2);
}

TEST_F(Writers, IndexAndValueBuffersKeepTheirContents)
{
    saved_visual keep;
    // The 8-bit writers take no lookup argument; their palette comes from this global table.
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value, so entry i reads
    // back as exactly i.
    for (int i = 0; i < 256; i++)
        color_table[i] = {unsigned(i), uint16_t(i * 257), 0, uint16_t(65535 - i * 257), 7, 0};
    ncolors = 10;  // the palette holds all 256 entries whatever the count
    std::vector<uint8_t> indices(30 * 7);
    std::vector<int32_t> values(30 * 7);
    for (size_t i = 0; i < indices.size(); i++) {
        // The product wraps modulo 256. As 7 is odd, the 210 indices are all different, and a
        // misplaced one shows.
        indices[i] = uint8_t(i * 7);
        // The values start at -100000000 and turn positive at i = 100, which gives 300, so both
        // signs are covered.
        values[i] = int32_t(i * 1000003) - 100000000;
    }
    ASSERT_EQ(write_tiff_8bit(indices.data(), 30, 7, at("index.tif").c_str(), existing_output::refuse), 1);
    picture p = describe(at("index.tif"));
    EXPECT_EQ(p.samples, std::vector<unsigned char>(indices.begin(), indices.end()));
    // Pixel 3 of the first row holds index 3 * 7 = 21, which lies beyond ncolors and still gets
    // its colour.
    EXPECT_EQ(p.at(3, 0), (std::vector<int>{21, 0, 255 - 21}));
    // 8192 / 30 = 273 rows, not cut down to the picture's 7.
    EXPECT_EQ(p.tag("rows_per_strip"), std::to_string(8192 / 30));

    ASSERT_EQ(write_tiff_raw(values.data(), 30, 7, at("raw.tif").c_str(), existing_output::refuse), 1);
    p = describe(at("raw.tif"));
    EXPECT_EQ(p.tag("dtype"), "int32");
    // Sample format 2 is TIFF's signed integer; without it readers would take negative values as
    // large unsigned ones.
    EXPECT_EQ(p.tag("sample_format"), "2");
    ASSERT_EQ(p.samples.size(), values.size() * 4);
    EXPECT_EQ(std::memcmp(p.samples.data(), values.data(), p.samples.size()), 0);

    ASSERT_EQ(write_jpeg_8bit(indices.data(), 30, 7, at("index.jpg").c_str(), existing_output::refuse), 1);
    EXPECT_EQ(output_of("identify -format '%w %h %Q' " + shell_quoted(at("index.jpg"))), "30 7 75");
}

// The writer gathers the file in a 2 MiB buffer and writes it out when full:
// pictures of several buffers, with strips that do not divide the buffer,
// keep every sample in its place.
TEST_F(Writers, PicturesLargerThanTheWriteBufferKeepEverySample)
{
    saved_visual keep;
    for (int i = 0; i < 256; i++) color_table[i] = {unsigned(i), uint16_t(i * 257), 0, 0, 7, 0};
    // Three rows would take 8700 bytes, so a strip is 2 rows or 5800 bytes. The 2097152-byte
    // buffer holds 361 such strips and part of another, which puts a strip across the point where
    // it is written out.
    const int w = 2900, h = 1000;  // 2.9 MB of indices in strips of 2 rows
    std::vector<uint8_t> indices(size_t(w) * h);
    std::vector<int32_t> values(size_t(w) * h / 2);
    // The multiplier scatters neighbouring values: the indices begin 0, 158, 60. A simple ramp
    // would repeat at a fixed distance and could hide samples moved by that distance.
    for (size_t i = 0; i < indices.size(); i++) indices[i] = uint8_t((i * 2654435761u) >> 24);
    for (size_t i = 0; i < values.size(); i++) values[i] = int32_t(i * 2654435761u);
    ASSERT_EQ(write_tiff_8bit(indices.data(), w, h, at("big_index.tif").c_str(), existing_output::refuse), 1);
    picture p = describe(at("big_index.tif"));
    EXPECT_EQ(p.tag("rows_per_strip"), "2");
    EXPECT_TRUE(p.samples == std::vector<unsigned char>(indices.begin(), indices.end()));

    // Four-byte samples make a row 11600 bytes, so here strips are single rows and the 5.8 MB file
    // fills the buffer more than twice.
    ASSERT_EQ(write_tiff_raw(values.data(), w, h / 2, at("big_raw.tif").c_str(), existing_output::refuse), 1);
    p = describe(at("big_raw.tif"));
    ASSERT_EQ(p.samples.size(), values.size() * 4);
    EXPECT_EQ(std::memcmp(p.samples.data(), values.data(), p.samples.size()), 0);

    made_capture m;
    make(m, writer_cases[3].visual, 700, 900);  // RGB form: 2.5 MB
    ASSERT_EQ(write_tiff_rgb(&m.cap.image, 700, 900, lookup_.data(), at("big_rgb.tif").c_str(),
                             existing_output::refuse),
              1);
    p = describe(at("big_rgb.tif"));
    EXPECT_EQ(p.tag("rows_per_strip"), "2");
    EXPECT_TRUE(p.rgb == m.rgb);
}

TEST_F(Writers, ExistingNamesAreRefusedOrReplacedAndFailuresLeaveNothing)
{
    saved_visual keep;
    std::vector<uint8_t> indices(16 * 4, 3);
    const std::string path = at("taken.tif");
    { std::ofstream(path) << "old"; }
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_tiff_8bit(indices.data(), 16, 4, path.c_str(), existing_output::refuse), -1);
    EXPECT_EQ(write_jpeg_8bit(indices.data(), 16, 4, path.c_str(), existing_output::refuse), -1);
    // These two use replace, so the failure comes from opening the file in a missing directory and
    // not from the refusal tested above.
    EXPECT_EQ(write_tiff_8bit(indices.data(), 16, 4, at("no/such/dir.tif").c_str(), existing_output::replace), -1);
    EXPECT_EQ(write_jpeg_8bit(indices.data(), 16, 4, at("no/such/dir.jpg").c_str(), existing_output::replace), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Qelm will not overwrite existing file " + path), std::string::npos) << said;
    EXPECT_NE(said.find("error: can not open file: " + at("no/such/dir.tif")), std::string::npos) << said;
    EXPECT_NE(said.find("Error: can't open " + at("no/such/dir.jpg") + " for writing."), std::string::npos) << said;
    // Two refused writes must leave the old content as it was, neither truncated nor removed.
    EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));

    // A symbolic link at the name is refused, not followed.
    ASSERT_EQ(symlink(at("target.jpg").c_str(), at("link.jpg").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_jpeg_8bit(indices.data(), 16, 4, at("link.jpg").c_str(), existing_output::refuse), -1);
    testing::internal::GetCapturedStderr();
    // The link dangles, so a writer that opened through it would have created target.jpg.
    EXPECT_NE(access(at("target.jpg").c_str(), F_OK), 0);

    // The JPEG writer is given a name ending in .tif: the function called decides the format, not
    // the name.
    EXPECT_EQ(write_jpeg_8bit(indices.data(), 16, 4, path.c_str(), existing_output::replace), 1);
    EXPECT_EQ(output_of("identify -format '%w %h' " + shell_quoted(path)), "16 4");
    EXPECT_EQ(entries_with(dir_, ".taken"), "");  // no temporary file left
}

// Reads what the writer put on fd 1 while the pipe stood in for it.
std::string jpeg_through_stdout(const colormap_entry* lookup, capture& cap)
{
    int fds[2];
    if (pipe(fds) != 0) return "";
    // Text already waiting in stdio's buffer has to reach the real stdout first, or it would come
    // out at the head of the JPEG.
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(fds[1], 1);
    // Descriptor 1 is now the pipe's write end. Closing this copy lets the later dup2 close the
    // last one, without which the read loop would wait for an end of file that does not come.
    close(fds[1]);
    // Reading starts after the writer returns, so the whole stream must fit in the pipe's buffer;
    // keep pictures for this helper small.
    const int result = write_jpeg_rgb(&cap.image, cap.image.width, cap.image.height, lookup, "stdout", existing_output::refuse);
    // Bytes still held by stdio must go into the pipe before descriptor 1 is given back.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string bytes;
    char block[4096];
    ssize_t n;
    while ((n = read(fds[0], block, sizeof block)) > 0) bytes.append(block, size_t(n));
    close(fds[0]);
    // A failed write gives the same empty string as a failed pipe, and the caller asserts that it
    // is not empty.
    return result == 1 ? bytes : "";
}

TEST_F(Writers, StdoutTakesTheStreamAndStaysUsable)
{
    saved_visual keep;
    made_capture m;
    make(m, writer_cases[3].visual, 40, 30);
    // The second save shows that the first left stdout open and able to carry another stream.
    for (int save = 0; save < 2; save++) {
        const std::string bytes = jpeg_through_stdout(lookup_.data(), m.cap);
        ASSERT_FALSE(bytes.empty()) << "save " << save;
        const std::string path = at("piped" + std::to_string(save) + ".jpg");
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(describe(path).width(), 40) << "save " << save;
    }
    EXPECT_NE(std::fprintf(stdout, "%s", ""), -1);
    EXPECT_FALSE(std::ferror(stdout));
    EXPECT_NE(access(at("stdout").c_str(), F_OK), 0);
}

}  // namespace
