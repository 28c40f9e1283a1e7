// The Save window's text renderings and its name rules, written to memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/region_copy.h"
#include "output/save_rules.h"
#include "output/save_text.h"

namespace {

// Runs write on a memory stream and returns what it wrote; result in *result.
template <class F>
std::string written(F write, int* result = nullptr)
{
    // open_memstream sets these two, and they are dependable only after a flush or close. That is
    // why the stream is closed before the string is built.
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    const int r = write(out);
    if (result) *result = r;
    std::fclose(out);
    std::string s(text, size);
    // The buffer was allocated by the stream but belongs to the caller, and closing the stream
    // doesn't free it.
    std::free(text);
    return s;
}

TEST(SaveText, ImageAndRegionValues)
{
    // Values are stored row by row, 3 to a row. In the text each value is followed by a space, the
    // last of a row included, and each row ends with a newline.
    int32_t values[6] = {1, 2, 3, 4, 5, 6};
    image_record record{};
    record.total_pixels_x = 3;
    record.total_pixels_y = 2;
    record.Idata = values;
    // Starts at a value the writer doesn't return here, so the 0 checked below must have come from
    // the call.
    int result = -5;
    EXPECT_EQ(written([&](FILE* f) { return write_ascii_image(f, record); }, &result), "1 2 3 \n4 5 6 \n");
    EXPECT_EQ(result, 0);
    // A region at the image's corner reads 0 outside it, as the Magnify save copies it.
    int32_t region[4];
    // The 2 x 2 region starts at column 2, row 1, so only its first cell lies inside the image:
    // values[1 * 3 + 2] = 6. The other three become 0.
    copy_region(values, 3, 2, region, 2, 2, 2, 1);
    EXPECT_EQ(written([&](FILE* f) { return write_values_text(f, region, 2, 2); }), "6 0 \n0 0 \n");
    // With no columns the rows are still counted, so two rows give two bare newlines.
    EXPECT_EQ(written([&](FILE* f) { return write_values_text(f, values, 0, 2); }), "\n\n");
}

TEST(SaveText, ProfileHeadersFollowTheTool)
{
    // These are exact in binary, so six decimals print without rounding noise.
    const float samples[3] = {1.5f, -2.0f, 100.25f};
    // The leading 3 is the sample count. Line mode prints the next four numbers as two points; the
    // circle and Q plot modes print the first two as the centre and 30 as the radius, and leave 40
    // out.
    const profile_text drawn{3, 10, 20, 30, 40, 5, 2, samples};
    const std::string values = "0 1.500000\n1 -2.000000\n2 100.250000\n";
    struct profile_case {
        int rb_mode;
        profile_text profile;
        std::string text;
        int result;
    } cases[] = {
        {4, drawn,
         "# Line from image: a.img\n# Start: 10 20\n# End: 30 40\n# Linewidth: 5\n# Interpolation: 2\n# \n" + values,
         0},
        {0, drawn, "# Circle from image: a.img\n# Center: 10 20\n# Radius: 30\n# Linewidth: 5\n# Interpolation: 2\n# \n" +
                       values,
         0},
        {3, drawn, "# Q plot from image: a.img\n# Center: 10 20\n# Radius: 30\n# Linewidth: 5\n# Interpolation: 2\n# \n" +
                       values,
         0},
        // Before any profile: the record is all zeros.
        {4, profile_text{0, 0, 0, 0, 0, 0, 0, nullptr},
         "# Line from image: a.img\n# Start: 0 0\n# End: 0 0\n# Linewidth: 0\n# Interpolation: 0\n# \n", 0},
        {2, drawn, "", 1},
    };
    // Mode 2 is the one case that fails: it writes nothing to the stream, returns 1 and names the
    // mode on stderr. The others must leave stderr empty, so it is captured afresh for each case.
    for (const profile_case& c : cases) {
        int result = -5;
        testing::internal::CaptureStderr();
        EXPECT_EQ(written([&](FILE* f) { return write_profile_text(f, "a.img", c.rb_mode, c.profile); }, &result),
                  c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.result ? "Bad rb_mode: 2\n" : "");
        EXPECT_EQ(result, c.result) << c.rb_mode;
    }
}

// A bin's index stands for a value, and the text ends at the last bin that isn't zero. Zeros
// between filled bins are written, here 1 to 6, but the zeros from 8 up to the -1 at 20 are not.
TEST(SaveText, HistogramsInvertTheirBinning)
{
    std::vector<int32_t> bins(65537, 0);
    bins[0] = 4;
    bins[7] = 9;
    bins[8] = 0;
    bins[20] = -1;  // the end of the filled bins
    bins[30] = 5;   // beyond it: never written
    const std::string head = "# Histogram from image: h.img\n# \n";
    std::string plain = head, binned = head, numbered = head;
    for (int b = 0; b <= 7; b++) {
        const int count = bins[size_t(b)];
        plain += std::to_string(b) + " " + std::to_string(count) + "\n";
        // Used for factor 0, which can't be divided by: the bins then keep their plain numbers,
        // whatever the offset.
        numbered += std::to_string(b) + " " + std::to_string(count) + "\n";
        // Undoes bin = (value + offset) * factor. With offset 10 and factor 0.5, bin 0 is value
        // -10 and bin 7 is 7 / 0.5 - 10 = 4.
        binned += std::to_string(int(std::nearbyint(b / 0.5 - 10))) + " " + std::to_string(count) + "\n";
    }
    EXPECT_NE(binned.find("\n4 9\n"), std::string::npos);
    // An end mark in bin 0, bins that are all zero and a null pointer each give the header alone.
    // The full histogram has no end mark, and its text stops at bin 65535 although the array has
    // one entry more.
    std::vector<int32_t> never(65537, 0), empty(65537, 0), full(65537, 1);
    never[0] = -1;
    std::string full_text = head;
    for (int b = 0; b <= 65535; b++) full_text += std::to_string(b) + " 1\n";
    struct histogram_case {
        const int32_t* bins;
        double offset, factor;
        std::string text;
    } cases[] = {
        {bins.data(), 0, 1, plain}, {bins.data(), 10, 0.5, binned}, {bins.data(), 10, 0, numbered},
        {never.data(), 0, 1, head}, {empty.data(), 0, 1, head},      {nullptr, 0, 1, head},
        {full.data(), 0, 1, full_text},
    };
    for (const histogram_case& c : cases)
        EXPECT_EQ(written([&](FILE* f) { return write_histogram_text(f, "h.img", c.bins, c.offset, c.factor); }),
                  c.text)
            << c.offset << " " << c.factor;
}

TEST(SaveText, StreamErrorsFailTheWrite)
{
    FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    // At 7 bytes a value this is about 700 kB, far more than a stream usually buffers, so the
    // device's refusal is met while the values are being written.
    std::vector<int32_t> values(100000, 123456);
    image_record record{};
    record.total_pixels_x = 1000;
    record.total_pixels_y = 100;
    record.Idata = values.data();
    EXPECT_EQ(write_ascii_image(full, record), -1);
    std::fclose(full);
}

TEST(SaveRules, FormatsPutTheirExtensionInPlaceOfTheLastOne)
{
    // Everything from the last dot is replaced, so image.0001 loses its number and .hidden its
    // whole name. A name without a dot and a format outside 0 to 4 come back unchanged.
    struct extension_case {
        const char* text;
        int format;
        const char* result;
    } cases[] = {
        {"file.ps", 3, "file.tif"},       {"file.ps", 4, "file.jpg"},     {"file.ps", 0, "file.asc"},
        {"file.ps", 1, "file.img"},       {"file.tif", 2, "file.ps"},     {"file", 3, "file"},
        {"image.0001.ps", 3, "image.0001.tif"}, {"image.0001", 0, "image.asc"}, {"file.ps", 5, "file.ps"},
        {"file.ps", -1, "file.ps"},       {".hidden", 4, ".jpg"},
    };
    for (const extension_case& c : cases) EXPECT_EQ(with_save_extension(c.text, c.format), c.result) << c.text;
    // The name has no length limit at this step; save_path is where long names are refused.
    const std::string long_name = std::string(5000, 'a') + ".ps";
    EXPECT_EQ(with_save_extension(long_name, 3), std::string(5000, 'a') + ".tif");
}

TEST(SaveRules, PathsJoinDirectoryAndFileWithOneSlash)
{
    // Blanks and tabs are cut from the end of the directory but kept in the file name, and a blank
    // directory becomes the current one. The longest path accepted has 1000 + 1 + 22 = 1023
    // characters. One more is refused, whether the slash is added or already there.
    struct path_case {
        std::string directory, file;
        bool ok;
        std::string path;
    } cases[] = {
        {"/tmp", "a.ps", true, "/tmp/a.ps"},
        {"/tmp/", "a.ps", true, "/tmp/a.ps"},
        {"/tmp \t", "a.ps ", true, "/tmp/a.ps "},
        {"", "a.ps", true, "./a.ps"},
        {"   ", "a.ps", true, "./a.ps"},
        {"/", "stdout", true, "/stdout"},
        {std::string(1000, 'd'), std::string(22, 'f'), true, std::string(1000, 'd') + "/" + std::string(22, 'f')},
        {std::string(1000, 'd'), std::string(23, 'f'), false, "kept"},
        {std::string(1000, 'd') + "/", std::string(23, 'f'), false, "kept"},
    };
    for (const path_case& c : cases) {
        // Set anew for each case, to show that a refused path leaves the caller's string
        // untouched.
        std::string path = "kept";
        EXPECT_EQ(save_path(c.directory, c.file, path), c.ok) << c.directory.size();
        EXPECT_EQ(path, c.path);
    }
}

}  // namespace
