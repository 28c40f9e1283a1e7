// Files the running viewer is asked to read that would stall it: pseudo-files
// of /proc that read on past their size (as predictions and as an image),
// FIFOs behind HDF5 external links and virtual datasets, and a status file of
// "-autoload" that is a FIFO. The viewer says which file it refused and
// serves its socket straight after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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
