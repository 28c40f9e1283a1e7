// "-autoload" following a data collection that writes a damaged file: the
// HDF5 library crashes or hangs on the header of the file, the viewer prints
// one message for it and lives, and shows the next good file announced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/hdf5/fixtures.h"
#include "tests/run_qelm.h"
#include "tests/ui/sample_rings.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

class XAutoloadDamaged : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
};

TEST_F(XAutoloadDamaged, DamagedHeaderCostsOneMessageAndTheNextGoodFileIsShown)
{
    const std::string damaged = hdf5_test::fixture_dir("damaged");
    const std::string crash = damaged + "/walk_crash.h5", hang = damaged + "/walk_hang.h5";
    const std::string sample = std::string(QELM_SOURCE_DIR) + "/samples/sample.img";
    const std::string status = run_stem("status");
    int counter = 40;
    // The collection software puts each new line in place whole.
    auto announce = [&](const std::string& path) {
        std::ofstream(status + ".new") << ++counter << " " << path << "\n";
        std::rename((status + ".new").c_str(), status.c_str());
    };
    auto message = [](const std::string& path) {
        return "qelm: the HDF5 header of " + path + " could not be read (damaged file?)";
    };

    announce(crash);
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-autoload"}, "^Qelm - .*walk_crash\\.h5$",
                             "XFORMSTATUSFILE=" + shell_word(status)));
    // The intact frame beside the damaged header is loaded.
    ASSERT_TRUE(wait_for_err(v.run, "16 x 16 pixels", 1, start_seconds)) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, message(crash), 1, 0.1)) << v.run.err();

    // A header the library loops on ends at the walk's deadline: five seconds
    // of the walk's own CPU time, which on a busy two-core machine come only
    // after half a minute or more, and then the load waits for CPU too.
    announce(hang);
    ASSERT_TRUE(wait_for_err(v.run, "16 x 16 pixels", 2, 3 * start_seconds)) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, message(hang), 1, 0.1)) << v.run.err();
    EXPECT_EQ(v.run.exit_status(0.1), -1000) << "the viewer ended:\n" << v.run.err();

    // The next good file: the sample's powder rings, which the 16 x 16
    // gradient shown before does not have.
    announce(sample);
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, sample_rings_shown, shown));
    EXPECT_EQ(command_output("xprop -id " + v.window + " WM_NAME"), "WM_NAME(STRING) = \"Qelm - " + sample + "\"");

    // Each damaged file was loaded once, so each cost one message.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // at least one more poll
    const std::string err = v.run.err();
    for (const std::string& once : {message(crash), message(hang), std::string("512 x 512 pixels")})
        EXPECT_FALSE(wait_for_err(v.run, once, 2, 0.1)) << once << " more than once:\n" << err;
    EXPECT_EQ(v.run.exit_status(0.1), -1000) << "the viewer ended:\n" << err;
    std::remove(status.c_str());
}
}  // namespace
