// The windows' own choices start where a new run expects them; no option
// changes them, so they are the values of the windows' state.
#include <gtest/gtest.h>

#include "output/state.h"
#include "ui/views/state.h"

TEST(WindowStartValues, MagnifyLineAndSaveChoices)
{
    struct start_case {
        const char* name;
        int value;
        int expected;
    };
    const start_case cases[] = {
        {"magnify_mode", magnify_mode, 3}, {"magnification", magnification, 8},
        {"rb_mode", rb_mode, 4},           {"save_format", save_format, 2},
        {"plot_source", plot_source, 2},   {"linewidth", linewidth, 1},
    };
    for (const start_case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}
