/*
 * Compares the usage texts with stored golden files, then checks single lines whose layout is easy
 * to break, and finally the version line that print_version writes to stderr. The version test
 * sets the global flags debug and verbose itself, because verbose decides whether the build date
 * is appended.
 */
#include "core/usage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "core/run_modes.h"

namespace {

// Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that cannot
// be opened gives an empty string.
std::string golden(const char* name)
{
    std::ifstream in(std::string(QELM_SOURCE_DIR) + "/tests/core/golden/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Usage, TextsMatchTheGoldenCopies)
{
    std::string short_text = short_usage_text();
    std::string long_text = long_usage_text();
    ASSERT_FALSE(golden("usage_short.txt").empty());
    EXPECT_EQ(short_text, golden("usage_short.txt"));
    EXPECT_EQ(long_text, golden("usage_long.txt"));
}

TEST(Usage, ColumnPaddingAndQuirks)
{
    std::string text = long_usage_text();
    // Option columns are padded to 26; longer ones run into their text.
    EXPECT_NE(text.find("\t-scan_origin_mm UL/UR/LL/LR Scan origin (mm). Default is LL\n"), std::string::npos);
    // This option is exactly 26 characters long (12 + 1 + 13), so no padding separates it from its
    // text.
    EXPECT_NE(text.find("\t-hdf5dataset <datasetname>Name of HDF5 data set (i.e. /data)\n"), std::string::npos);
    EXPECT_NE(text.find("\t-nx N                     Number of pixels"), std::string::npos);
    EXPECT_NE(text.find("\t                          This is so that 65535"), std::string::npos);
    // "-stride N" is listed twice.
    size_t first = text.find("\t-stride N ");
    // Without this stop, first + 1 would wrap to 0 when nothing was found.
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("\t-stride N ", first + 1), std::string::npos);
    // The example is a format string in origin: one percent sign is printed.
    EXPECT_NE(text.find("scale image to 100%, display"), std::string::npos);
    EXPECT_EQ(short_usage_text().find("Environment variables"), std::string::npos);
}

TEST(Usage, VersionLine)
{
    debug = verbose = 0;
    testing::internal::CaptureStderr();
    print_version();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Qelm Version 1.0.0\n");

    verbose = 1;
    testing::internal::CaptureStderr();
    print_version();
    std::string with_date = testing::internal::GetCapturedStderr();
    verbose = 0;
    // "Qelm Version 1.0.0 Mmm dd yyyy hh:mm:ss": the build date and time.
    const std::string prefix = "Qelm Version 1.0.0 ";
    // The stamp takes 11 characters for the date, 1 space and 8 for the time; the newline makes
    // 21.
    ASSERT_EQ(with_date.size(), prefix.size() + 21) << with_date;
    EXPECT_EQ(with_date.substr(0, prefix.size()), prefix);
    std::string stamp = with_date.substr(prefix.size(), 20);
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    EXPECT_EQ(months.find(stamp.substr(0, 3)) % 3, 0u) << stamp;
    // The tens place of the day is left open because the compiler's date pads days below 10 with a
    // space.
    const std::string shape = "___ _9 9999 99:99:99";  // 9 a digit, _ anything
    for (size_t k = 0; k < shape.size(); k++) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (shape[k] == '9') {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[k]))) << stamp;
        } else if (shape[k] == ' ' || shape[k] == ':') {
            EXPECT_EQ(stamp[k], shape[k]) << stamp;
        }
    }
    EXPECT_EQ(with_date.back(), '\n');
}

}  // namespace
