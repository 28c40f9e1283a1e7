// Prediction and spot files named on the command line that are no file to
// read (FIFOs, devices), empty, huge, or give a geometry that is no number:
// the real viewer says so, keeps its beam centre, and answers a client on its
// socket afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

std::string script(const char* name) { return std::string(QELM_SOURCE_DIR) + "/tests/" + name; }

// Starts the viewer on a.img and file with a socket on a free port, waits for
// said on its standard error, then has a client ask it to exit: true when it
// exited with status 0, the client having been served.
testing::AssertionResult served_after(const std::string& dir, const std::string& file, const std::string& said,
                                      double seconds)
{
    viewer v;
    testing::AssertionResult started =
        start_viewer(v, {"-socket", "0", dir + "/a.img", dir + "/" + file}, "^Qelm - .*/a\\.img$");
    if (!started) return started;
    if (!wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds))
        return testing::AssertionFailure() << "no listening message:\n" << v.run.err();
    if (!wait_for_err(v.run, said, 1, seconds)) {
        v.run.stop();
        return testing::AssertionFailure() << "never said \"" << said << "\":\n" << v.run.err();
    }
    std::string err = v.run.err();
    const int port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
    const std::string exit_command = "echo exit | timeout 120 /usr/bin/python3 " +
                                     shell_word(script("remote/socket_client.py")) + " " + std::to_string(port);
    const bool sent = std::system(exit_command.c_str()) == 0;
    const int status = v.run.exit_status(start_seconds);
    if (status != 0) v.run.stop();
    if (!sent || status != 0)
        return testing::AssertionFailure() << "the socket went unanswered (exit status " << status << "):\n"
                                           << v.run.err();
    return testing::AssertionSuccess();
}

TEST(XBadPredictionFiles, TheViewerSaysWhyAndServesItsSocketAfterEach)
{
    const std::string dir = qelm_run::run_stem("bad_predictions");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(script("fixtures/socket_fixtures.py")) + " " +
                           shell_word(dir) + " && /usr/bin/python3 " +
                           shell_word(script("fixtures/bad_prediction_files.py")) + " " + shell_word(dir))
                              .c_str()),
              0);
    struct Case {
        const char* file;
        std::string said;
        double seconds = start_seconds;
    };
    const std::vector<Case> cases = {
        {"fifo.x", dir + "/fifo.x: not a regular file\n"},
        {"fifo.qel", dir + "/fifo.qel: not a regular file\n"},
        {"zero.x", dir + "/zero.x: not a regular file\n"},
        {"zero.qel", dir + "/zero.qel: not a regular file\n"},
        {"empty.x", "bad prediction file: " + dir + "/empty.x\n"},
        {"nan.x", dir + "/nan.x: x beam nan is refused"},
        {"big.qel", "2000000 spots.\n", 300},  // a sanitizer build reads it for a while
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(served_after(dir, c.file, c.said, c.seconds));
    }
    // The refused centre never reached the beam-centre file.
    EXPECT_EQ(qelm_run::read_all(dir + "/.qelm_beam_center").find("2147483647"), std::string::npos);
    std::system(("rm -rf " + shell_word(dir)).c_str());
}

}  // namespace
