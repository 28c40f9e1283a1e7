// Files the running viewer is asked to read that would stall it: pseudo-files
// of /proc that read on past their size (as predictions and as an image),
// FIFOs behind HDF5 external links and virtual datasets, and a status file of
// "-autoload" that is a FIFO; and HDF5 files the library itself would crash
// on. The viewer says which file it refused and serves its socket straight
// after. A device named as the image is never opened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hdf5/fixtures.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

std::string script(const char* name) { return std::string(QELM_SOURCE_DIR) + "/tests/" + name; }

// A client that sends commands and waits for the viewer to have run them;
// false when it went unanswered for two minutes (a stalled viewer never answers).
bool served(int port, const std::string& commands)
{
    const std::string path = qelm_run::run_stem("stall_commands");
    std::ofstream(path, std::ios::binary) << commands;
    const std::string run = "timeout 120 /usr/bin/python3 " + shell_word(script("remote/socket_client.py")) + " " +
                            std::to_string(port) + " <" + shell_word(path);
    const bool answered = std::system(run.c_str()) == 0;
    std::remove(path.c_str());
    return answered;
}

int socket_port(const viewer& v)
{
    if (!wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds)) return -1;
    const std::string err = v.run.err();
    return std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
}

class XStallingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        dir = qelm_run::run_stem("stalling_x");
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(script("fixtures/socket_fixtures.py")) + " " +
                               shell_word(dir) + " && /usr/bin/python3 " +
                               shell_word(script("fixtures/stalling_files.py")) + " " + shell_word(dir))
                                  .c_str()),
                  0);
    }
    void TearDown() override
    {
        if (!dir.empty()) std::system(("rm -rf " + shell_word(dir)).c_str());
    }
    std::string dir;
};

TEST_F(XStallingFiles, EachFileIsRefusedByNameAndTheSocketIsServedAfterIt)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-socket", "0", dir + "/a.img"}, "^Qelm - .*/a\\.img$"));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    struct refusal {
        const char* file;
        std::string said;
    };
    const refusal cases[] = {
        {"pagemap.qel", "\"" + dir + "/pagemap.qel\" is not an image file"},
        {"pagemap.cbf", "\"" + dir + "/pagemap.cbf\" is not an image file"},
        {"elink_fifo.h5", dir + "/fifo.h5: not a regular file; the external link to it in " + dir + "/elink_fifo.h5"},
        {"vds_series.h5", dir + "/src_1.h5: not a regular file; the virtual dataset"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(served(port, "load_image " + dir + "/" + c.file + "\nraise_window Control\n")) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, c.said, 1, start_seconds)) << v.run.err();
    }
    EXPECT_TRUE(served(port, "exit\n")) << v.run.err();
    EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
}

// Virtual datasets that read from themselves or nest too deep, a FIFO two or
// three virtual datasets down or where the library takes ${ORIGIN} to be, and
// compact data of size 0: each load is refused by name, the viewer lives, and
// a compact frame of the right size loads after them.
TEST_F(XStallingFiles, AFileTheLibraryCannotSurviveIsRefusedAndTheSocketIsServedAfterIt)
{
    const std::string damaged = hdf5_test::fixture_dir("damaged");
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-socket", "0", dir + "/a.img"}, "^Qelm - .*/a\\.img$",
                             "HDF5_VDS_PREFIX=" + shell_word("${ORIGIN}/prefix")));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    const std::string itself = ": the virtual dataset /entry/data/data reads from itself";
    const std::string fifo = dir + "/fifo.h5: not a regular file; the virtual dataset /entry/data/data";
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        {dir + "/vds_self.h5", dir + "/vds_self.h5" + itself},
        {dir + "/vds_mutual.h5", dir + "/vds_mutual.h5" + itself},
        {dir + "/loop_a.h5", dir + "/loop_a.h5" + itself},
        {dir + "/chain_0.h5", dir + "/chain_0.h5: the virtual dataset /entry/data/data reads through more than 16"},
        {dir + "/vds2_fifo.h5", fifo},
        {dir + "/vds3_fifo.h5", fifo},
        {dir + "/vds_good.h5", dir + "//prefix/good.h5: not a regular file; the virtual dataset"},
        {damaged + "/compact_short.h5", "/entry/data/data: the data kept in its header is not of the dataset's size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(served(port, "load_image " + c.file + "\nraise_window Control\n")) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, c.said, 1, start_seconds)) << v.run.err();
    }
    EXPECT_TRUE(served(port, "load_image " + damaged + "/compact.h5\n")) << v.run.err();
    EXPECT_FALSE(find_window("^Qelm - .*/compact\\.h5$").empty()) << v.run.err();
    EXPECT_TRUE(served(port, "exit\n")) << v.run.err();
    EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
}

// A viewer traced by strace lives on when a failed test kills strace: it is
// ended first, by the process id strace gives its lines, while it still runs.
struct end_traced {
    const background_run& run;
    std::string trace;
    ~end_traced()
    {
        if (run.exit_status(0) != -1000) return;
        const int pid = std::atoi(read_all(trace).c_str());
        if (pid > 0) kill(pid, SIGKILL);
    }
};

// Opening /dev/ptmx makes a new pseudo-terminal each time (a tape device would
// rewind): neither the command line's image nor the status file's is opened
// to find out that it is there and no regular file.
TEST_F(XStallingFiles, ADeviceNamedAsTheImageIsNeverOpened)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const std::string status = dir + "/status";
    std::ofstream(status) << "5 /dev/ptmx\n";
    const struct {
        std::vector<std::string> args;
        std::string said;
        int times;
        bool exits;  // "-exit" ends the run at the refused first file
    } cases[] = {
        {{"-socket", "0", "-exit", "/dev/ptmx"}, "Not a regular file: /dev/ptmx", 1, true},
        // Two polls of the status file, then a socket load of the device.
        {{"-socket", "0", "-autoload"}, "Auto Loading: /dev/ptmx", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string trace = qelm_run::run_stem("opens");
        viewer v;
        const end_traced guard{v.run, trace};
        start_qelm(v.run, c.args,
                   "XFORMSTATUSFILE=" + shell_word(status) + " strace -f -qq -e trace=open,openat -o " +
                       shell_word(trace));
        const int port = socket_port(v);
        ASSERT_GT(port, 0) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, c.said, c.times, start_seconds)) << v.run.err();
        if (c.exits) {
            EXPECT_EQ(v.run.exit_status(start_seconds), 1) << v.run.err();
        } else {
            EXPECT_TRUE(served(port, "load_image /dev/ptmx\nexit\n")) << v.run.err();
            EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
        }
        const std::string opens = read_all(trace);
        EXPECT_NE(opens.find("openat("), std::string::npos) << "strace saw no opens";
        EXPECT_EQ(opens.find("/dev/ptmx"), std::string::npos) << opens.substr(0, 4000);
        std::remove(trace.c_str());
    }
}

TEST_F(XStallingFiles, APseudoFileOfPredictionsOnTheCommandLineIsRefused)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-socket", "0", dir + "/a.img", dir + "/pagemap.qel"}, "^Qelm - .*/a\\.img$"));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, dir + "/pagemap.qel: not a regular file\n", 1, start_seconds)) << v.run.err();
    EXPECT_TRUE(served(port, "exit\n")) << v.run.err();
    EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
}

// A status file that is a FIFO ends automatic loading at the start; one that
// becomes a FIFO later is passed over at each poll.
TEST_F(XStallingFiles, AStatusFileThatIsAFifoIsRefused)
{
    {
        viewer v;
        start_qelm(v.run, {"-socket", "0", "-autoload"}, "XFORMSTATUSFILE=" + shell_word(dir + "/status.fifo"));
        const int port = socket_port(v);
        ASSERT_GT(port, 0) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, "Can not open XFORMSTATUSFILE: " + dir + "/status.fifo", 1, start_seconds))
            << v.run.err();
        EXPECT_TRUE(served(port, "exit\n")) << v.run.err();
        EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
    }
    const std::string status = dir + "/status";
    std::ofstream(status) << "7 " << dir << "/a.img\n";
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-socket", "0", "-autoload"}, "^Qelm - .*/a\\.img$",
                             "XFORMSTATUSFILE=" + shell_word(status)));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    ASSERT_EQ(std::rename((dir + "/status.fifo").c_str(), status.c_str()), 0);
    EXPECT_TRUE(wait_for_err(v.run, "qelm: Can not open XFORMSTATUSFILE: \"" + status + "\"", 1, start_seconds))
        << v.run.err();
    EXPECT_TRUE(served(port, "exit\n")) << v.run.err();
    EXPECT_EQ(v.run.exit_status(start_seconds), 0) << v.run.err();
}

}  // namespace
