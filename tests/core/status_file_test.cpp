/*
 * Feeds literal texts to parse_status_line and compares the counter and path it takes from the
 * first line.
 */
#include "core/status_file.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusLine, CounterAndPathOfTheFirstLine)
{
    // Spaces inside a path stay, blanks around it go; without a leading number the path is dropped
    // too.
    const struct {
        const char* text;
        int counter;
        const char* path;
    } cases[] = {
        {"12 /data/a_001.img\n", 12, "/data/a_001.img"},
        {"13\t \t/data/with space.img  \t\nsecond line\n", 13, "/data/with space.img"},
        {"0 /data/a.img", 0, "/data/a.img"},
        {"7", 7, ""},
        {"7\n/data/a.img", 7, ""},
        {"abc /data/a.img", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        status_line s = parse_status_line(c.text);
        EXPECT_EQ(s.counter, c.counter) << c.text;
        EXPECT_EQ(s.path, c.path) << c.text;
    }
}

}  // namespace
