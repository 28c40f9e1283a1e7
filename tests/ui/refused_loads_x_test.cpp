// A data collection that announces files before the detector has finished
// them: one viewer driven by the socket and by "-autoload" at once is sent
// refused files of every format (data that stop halfway, an HDF5 master
// whose data file is not there yet). The image shown stays as it was through
// a zoom change and Magnify (picture, title, beam-centre file); the next good
// file is shown; a failed image is never tried as predictions, while
// prediction files still load (tests/fixtures/refused_load_fixtures.py).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hdf5/fixtures.h"
#include "tests/run_qelm.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

class XRefusedLoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
};

int count_in(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
    return n;
}

// Sends commands as one client over loopback and waits until the viewer has run them.
void send(int port, const std::string& commands)
{
    const std::string path = run_stem("commands");
    {
        std::ofstream(path, std::ios::binary) << commands;
    }
    const std::string run = "timeout 300 /usr/bin/python3 " +
                            shell_word(std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py") + " " +
                            std::to_string(port) + " <" + shell_word(path);
    EXPECT_EQ(std::system(run.c_str()), 0) << commands;
    std::remove(path.c_str());
}

std::string title_of(const std::string& window) { return command_output("xprop -id " + window + " WM_NAME"); }

// Clicks a point of a window, raised first (the image window may cover it).
void click(const std::string& window, int x, int y)
{
    std::system(("xdotool windowraise " + window + " mousemove --window " + window + " " + std::to_string(x) + " " +
                 std::to_string(y) + " click 1 >/dev/null 2>&1")
                    .c_str());
}

constexpr int scale_y = 168, scale_25_x = 136, scale_50_x = 278;  // the Control window's scale toggles

TEST_F(XRefusedLoads, RefusedFilesLeaveTheShownImageAndNeverBecomePredictions)
{
    const std::string dir = run_stem("refused");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string made = hdf5_test::fixture_dir("large", "refused_load_fixtures.py");
    ASSERT_EQ(std::system(("cp " + shell_word(made) + "/* " + shell_word(dir)).c_str()), 0);
    const std::string status = dir + "/status";
    int counter = 0;
    auto announce = [&](const std::string& name) {
        std::ofstream(status + ".new") << ++counter << " " << dir << "/" << name << "\n";
        std::rename((status + ".new").c_str(), status.c_str());
    };

    announce("smv_A.img");
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-socket", "0", "-autoload"}, "^Qelm - .*/smv_A\\.img$",
                             "XFORMSTATUSFILE=" + shell_word(status)));
    ASSERT_TRUE(wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds)) << v.run.err();
    std::string err = v.run.err();
    const int port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
    ASSERT_GT(port, 0) << err;
    const std::string control = find_window("^Qelm Control$");
    ASSERT_FALSE(control.empty());
    click(control, scale_25_x, scale_y);

    struct Case {
        const char* format;
        const char* ext;
        std::vector<std::string> refused;
        const char* failure;  // the line each refusal ends with, before the path ("" when it names none)
        std::string line_for(const std::string& path) const
        {
            return *failure ? failure + path : std::string("read error\n");
        }
    };
    const Case cases[] = {
        {"smv", "img", {"smv_B.img"}, "read error on: "},
        {"minicbf", "cbf", {"minicbf_B.cbf"}, ""},
        {"cbf", "cbf", {"cbf_B.cbf"}, "Read error on CBF file: "},
        {"hdf5", "h5", {"hdf5_B.h5", "hdf5_M_master.h5"}, "read error on: "},
        {"tiff", "tif", {"tiff_B.tif"}, "read error on: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string a = std::string(c.format) + "_A." + c.ext, next = std::string(c.format) + "_C." + c.ext;
        announce(a);
        ASSERT_FALSE(find_window("^Qelm - .*/" + a + "$").empty()) << v.run.err();
        send(port, "raise_window Magnify\n");
        const capture before = settled_picture(v);
        const std::string title = title_of(v.window), centre_file = read_all(dir + "/.qelm_beam_center");
        EXPECT_TRUE(centre_file.empty()) << "a header's centre is never written: " << centre_file;
        for (const std::string& name : c.refused) {
            const std::string path = dir + "/" + name;
            const int refusals = count_in(v.run.err(), c.line_for(path));
            send(port, "load_image " + path + "\n");
            EXPECT_EQ(count_in(v.run.err(), c.line_for(path)), refusals + 1) << v.run.err();
            // Then autoload's first try and its retry.
            announce(name);
            ASSERT_TRUE(wait_for_err(v.run, "Auto Loading: " + path, 2, picture_seconds)) << v.run.err();
            ASSERT_TRUE(wait_for_err(v.run, c.line_for(path), refusals + 3, picture_seconds)) << v.run.err();
        }
        click(control, scale_50_x, scale_y);
        click(control, scale_25_x, scale_y);
        send(port, "raise_window Magnify\n");
        const capture after = settled_picture(v);
        EXPECT_TRUE(same_picture(before, after))
            << "before " << save_png(before, std::string("refused_before_") + c.format) << ", after "
            << save_png(after, std::string("refused_after_") + c.format);
        EXPECT_EQ(title_of(v.window), title);
        EXPECT_EQ(read_all(dir + "/.qelm_beam_center"), centre_file);

        announce(next);
        ASSERT_FALSE(find_window("^Qelm - .*/" + next + "$").empty()) << v.run.err();
        capture shown;
        EXPECT_TRUE(wait_for_picture(v, [&](const capture& now) { return !same_picture(now, before); }, shown));
    }
    err = v.run.err();
    EXPECT_EQ(count_in(err, "Loading predictions from"), 0) << err;
    EXPECT_EQ(count_in(err, "Unknown file type"), 0) << err;
    EXPECT_GE(count_in(err, "hdf5_M_data_000001.h5"), 2) << err;  // the reason names the missing data file

    // Ten image loads after the refusals try no prediction file; a DENZO file
    // and a DPS peak list of no name the Load window knows still load as predictions.
    send(port, "load_image " + dir + "/smv_B.img\nload_image " + dir + "/hdf5_M_master.h5\n");
    for (int k = 0; k < 10; k++) send(port, "load_image " + dir + (k % 2 ? "/smv_A.img\n" : "/smv_C.img\n"));
    const std::string six = " 1 2 3 4 5 6\n";
    {
        std::ofstream(dir + "/other.x") << "t\n" << six << six << six << "s\n"
                                       << std::string(49, ' ') << " 100.0 200.0\n999 1 1\n 2\n";
        std::ofstream(dir + "/spot_list.txt") << "DPS-PF A1.0\n20.00 10.00\n40.00 30.00\n";
    }
    send(port, "load_image " + dir + "/other.x\nload_image " + dir + "/spot_list.txt\n");
    ASSERT_TRUE(wait_for_err(v.run, "Read 2 spots.", 1, picture_seconds)) << v.run.err();
    err = v.run.err();
    EXPECT_EQ(count_in(err, "Loading predictions from"), 2) << err;
    EXPECT_EQ(count_in(err, "Read 1 reflections"), 1) << err;
    EXPECT_EQ(count_in(err, "Unknown file type"), 0) << err;
    send(port, "exit\n");
    EXPECT_EQ(v.run.exit_status(start_seconds), 0);
    std::system(("rm -rf " + shell_word(dir)).c_str());
}

}  // namespace
