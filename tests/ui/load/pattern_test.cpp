/*
 * Checks how an image path becomes a file-name pattern and a directory, and how the QELM_PATTERN
 * environment variable replaces that pattern.
 */
#include "ui/load/pattern.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GuessPattern, FromTheImageName)
{
    // A .gz or .bz2 ending is dropped first, and dots in directory names don't count:
    // /runs.d/noext gives *. A bare name has directory ".", an empty one none.
    struct { const char* image; const char* pattern; const char* directory; } cases[] = {
        {"", "*.img", ""},
        {"/data/lyso_1_001.img.gz", "*.img", "/data"},
        {"scan.0042", "scan.*", "."},
        {"/data/x.run.0001.bz2", "x.*", "/data"},
        {"/data/frame.7", "*.7", "/data"},
        {"/data/noextension", "*", "/data"},
        {"/runs.d/noext", "*", "/runs.d"},
        {"/x.img", "*.img", "/"},
        {"rel/dir/a_001.cbf", "*.cbf", "rel/dir"},
    };
    for (const auto& c : cases) {
        std::string pattern, directory;
        guess_pattern(c.image, pattern, directory);
        EXPECT_EQ(pattern, c.pattern) << c.image;
        EXPECT_EQ(directory, c.directory) << c.image;
    }
}

TEST(GuessPattern, EnvironmentOverridesWithAnyLength)
{
    // A value inherited from the calling shell would fail the fallback check.
    unsetenv("QELM_PATTERN");
    EXPECT_EQ(pattern_override("*.img"), "*.img");
    setenv("QELM_PATTERN", "*.cbf *.h5", 1);
    EXPECT_EQ(pattern_override("*.img"), "*.cbf *.h5");
    // At 600 characters, a value cut short would compare unequal.
    const std::string long_value(600, 'p');
    setenv("QELM_PATTERN", long_value.c_str(), 1);
    EXPECT_EQ(pattern_override("*.img"), long_value);
    unsetenv("QELM_PATTERN");
}

}  // namespace
