// Runs the built program for its exit statuses and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run_qelm.h"

namespace {

using namespace qelm_run;

std::string golden(const char* name)
{
    return read_all(std::string(QELM_SOURCE_DIR) + "/tests/core/golden/" + name);
}

const char standalone_error[] = "\nError. When running qelm in standalone (-sa) mode\n";

TEST(QelmBinary, UsageAndVersion)
{
    run_result help = run_qelm({"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, golden("usage_short.txt"));

    run_result more = run_qelm({"-verbose", "-HELP"});
    EXPECT_EQ(more.status, 0);
    EXPECT_EQ(more.out, golden("usage_long.txt"));

    for (const char* spelling : {"-version", "-VERSION", "-Version"}) {
        run_result version = run_qelm({spelling, "-nx"});
        EXPECT_EQ(version.status, 0) << spelling;
        EXPECT_EQ(version.err, "Qelm Version 1.0.0\n") << spelling;
        EXPECT_EQ(version.out, "") << spelling;
    }
}

TEST(QelmBinary, ExitStatuses)
{
    struct status_case {
        std::vector<std::string> args;
        int status;
        std::string out;      // the whole standard output
        std::string err_has;  // a text the error stream holds
    };
    const std::string short_usage = golden("usage_short.txt");
    const std::string long_usage = golden("usage_long.txt");
    const status_case cases[] = {
        // Options the first scan acts on need no display; the rest are read
        // once the toolkit has taken its own, so without a display the run ends first.
        {{"-bogus", "a.img"}, 255, "", "Error: Can not open display.\n"},
        {{"-win_pos_delta_x"}, 1, short_usage, ""},
        {{"-fp"}, 1, short_usage, ""},
        {{"-bogus", "-help"}, 0, short_usage, ""},
        {{"-sa"}, 255, "", standalone_error},
        {{"-sa", "a.img"}, 255, "", standalone_error},
        {{"-sa", "a.img", "b.tif", "c.tif"}, 255, "", standalone_error},
        {{"-sa", "a.img", "b.png"}, 1, short_usage, "Qelm Version 1.0.0\n"},
        {{"-find_peaks"}, 1, short_usage, ""},
    };
    for (const status_case& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

// The messages a first run meets say what is wrong, each on a line of its
// own, before the usage or the display's failure that ends the run. Without
// a display an option of neither the program nor the toolkit (which takes
// its own, also abbreviated, out of the command line) is named first.
TEST(QelmBinary, MessagesSayWhatIsWrongFirst)
{
    const std::string folder = std::string(QELM_SOURCE_DIR) + "/samples";
    // The failure says what to do about it.
    const std::string no_display = "Error: Can not open display.\n"
                                   "  Set DISPLAY (or -display NAME) to the X server to show the windows on,\n"
                                   "  convert without a display with -sa (qelm -sa INPUT OUTPUT),\n"
                                   "  or start qelm with scripts/run of its source tree, which starts a virtual "
                                   "display.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err_has;  // "" : the error stream is the display's failure alone
    } cases[] = {
        {{"-sa", folder, "out.img"}, 255, "error: " + folder + " is a directory.\nqelm: error loading " + folder + "\n"},
        {{"-sa", "-printheader", folder}, 1, "error: " + folder + " is a directory.\n"},
        {{"-sa", "a.img", "b.png"}, 1,
         "qelm: b.png: the output name must end in .tif, .tiff, .jpg, .jpeg or .img\n"},
        {{"-bogus", "a.img"}, 255, "Unknown option: -bogus\n" + no_display},
        {{"-geometry", "10x10", "-xrm", "*background: red", "-rv", "-bogus"}, 255, "Unknown option: -bogus\n" + no_display},
        {{"-geom", "10x10", "-fore", "red", "-nx", "4", "a.img", "-bogus"}, 255, ""},
    };
    for (const auto& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        if (c.err_has.empty()) {
            EXPECT_EQ(r.err, no_display);
        } else {
            EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        }
    }
}

// A display-less job that fails returns its status up to main, which ends
// the run with it: an unreadable input is a failed header printout (1) and a
// failed load for the conversions and the peak search (-1, seen as 255).
TEST(QelmBinary, FailedJobsEndWithTheirStatus)
{
    const char unreadable[] = "no_such.img: No such file or directory\n";
    const char not_loaded[] = "qelm: error loading no_such.img\n";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err_has;
    } cases[] = {
        {{"-sa", "-printheader", "no_such.img"}, 1, "End Header for no_such.img\n"},
        {{"-sa", "no_such.img", "out.img"}, 255, not_loaded},
        {{"-sa", "no_such.img", "out.tif"}, 255, not_loaded},
        {{"-sa", "no_such.img", "out.jpg"}, 255, not_loaded},
        {{"-find_peaks", "no_such.img"}, 255, not_loaded},
    };
    for (const auto& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_NE(r.err.find(unreadable), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    }
}

}  // namespace
