/*
 * Checks the decisions taken from the command line before the full option parsing: whether the
 * prescan ends the run, which settings it writes, which job follows, and which output format a
 * file name asks for. The prescan leaves its findings in global settings, and chosen_job takes no
 * arguments but reads such settings, so a prescan has to come before it.
 */
#include "core/start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_modes.h"
#include "core/window_start.h"
#include "tests/core/arguments.h"

namespace {

// Resets first, so that a setting found afterwards comes from these arguments and not from an
// earlier case.
prescan_outcome prescan(std::vector<std::string> args)
{
    reset_settings();
    argument_list list(std::move(args));
    return prescan_arguments(list.argc(), list.argv());
}

TEST(Start, PrescanEndsTheRunForHelpAndVersion)
{
    struct end_case {
        std::vector<std::string> args;
        prescan_outcome expected;
    };
    // Version is matched in any mix of case, while help has two exact spellings with different
    // results. An option whose value is missing, is not a number or is a path of 256 characters
    // ends in usage_error.
    const end_case cases[] = {
        {{"-help"}, prescan_outcome::short_usage},
        {{"a.img", "-help"}, prescan_outcome::short_usage},
        {{"-HELP"}, prescan_outcome::long_usage},
        {{"-version"}, prescan_outcome::version},
        {{"-VERSION"}, prescan_outcome::version},
        {{"-VerSion", "-help"}, prescan_outcome::version},  // the first one met decides
        {{"-Help"}, prescan_outcome::go_on},               // help is compared exactly
        {{"-win_pos_delta_x"}, prescan_outcome::usage_error},
        {{"-win_pos_delta_y", "ten"}, prescan_outcome::usage_error},
        {{"-fp"}, prescan_outcome::usage_error},
        {{"-fp", std::string(256, 'd')}, prescan_outcome::usage_error},
        {{"-fp", "-help"}, prescan_outcome::go_on},  // the value is "-help"; "-help" is not compared again
    };
    for (const end_case& c : cases) EXPECT_EQ(prescan(c.args), c.expected) << c.args[0];
}

TEST(Start, PrescanSettings)
{
    ASSERT_EQ(prescan({"-sa", "-no_default_win_pos", "-win_pos_delta_x", "10", "-win_pos_delta_y", "-6",
                       "-fp", "/usr/share/fonts", "-printheader", "x.img"}),
              prescan_outcome::go_on);
    EXPECT_EQ(standalone_mode, 1);
    EXPECT_EQ(no_default_win_pos, 1);
    EXPECT_EQ(win_pos_delta_x, 10);
    EXPECT_EQ(win_pos_delta_y, -6);
    EXPECT_STREQ(font_path, "/usr/share/fonts");
    EXPECT_EQ(printheader, 1);
    EXPECT_EQ(skip_font_path, 0);

    ASSERT_EQ(prescan({"-find_peaks", "x.img"}), prescan_outcome::go_on);
    // This call had no -sa and started from reset settings, so -find_peaks alone switches
    // standalone mode on.
    EXPECT_EQ(standalone_mode, 1);
    EXPECT_EQ(find_peaks, 1);
    ASSERT_EQ(prescan({"-nofp"}), prescan_outcome::go_on);
    EXPECT_EQ(skip_font_path, 1);
    // A consumed value is compared with the options after the one that took it.
    ASSERT_EQ(prescan({"-fp", "-display"}), prescan_outcome::go_on);
    EXPECT_STREQ(font_path, "-display");
    // The text "-display" served twice: as the value of -fp and then as an option that sets
    // skip_font_path.
    EXPECT_EQ(skip_font_path, 1);
}

TEST(Start, JobChoice)
{
    struct job_case {
        std::vector<std::string> args;
        start_job expected;
    };
    // A peak search wins over printing the header, and -printheader chooses the header job only
    // together with -sa; alone it still opens windows.
    const job_case cases[] = {
        {{"-find_peaks", "a.img"}, start_job::peak_search},
        {{"-sa", "-find_peaks", "-printheader", "a.img"}, start_job::peak_search},
        {{"-sa", "-printheader", "a.img"}, start_job::header},
        {{"-sa", "a.img", "b.tif"}, start_job::conversion},
        {{"-printheader", "a.img"}, start_job::windows},
        {{"a.img"}, start_job::windows},
    };
    for (const job_case& c : cases) {
        ASSERT_EQ(prescan(c.args), prescan_outcome::go_on);
        EXPECT_EQ(chosen_job(), c.expected) << c.args[0] << " " << c.args[1];
    }
    reset_settings();
}

TEST(Start, ConversionOutputFromSuffix)
{
    struct kind_case {
        const char* name;
        output_kind expected;
    };
    // The suffix is compared without regard to case, needs its dot and must end the name: ".tif"
    // is enough, "tif" and "a.imgx" are not.
    const kind_case cases[] = {
        {"out.tif", output_kind::tiff},  {"out.TIFF", output_kind::tiff}, {".tif", output_kind::tiff},
        {"out.jpeg", output_kind::jpeg}, {"out.JPG", output_kind::jpeg},  {"out.img", output_kind::smv},
        {"OUT.IMG", output_kind::smv},   {"out.png", output_kind::none},  {"tif", output_kind::none},
        {"a.imgx", output_kind::none},   {"", output_kind::none},
    };
    for (const kind_case& c : cases) EXPECT_EQ(output_kind_of(c.name), c.expected) << c.name;
}

}  // namespace
