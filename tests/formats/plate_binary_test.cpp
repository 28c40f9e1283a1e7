// The header job of the built program ("-sa -printheader") on image-plate and
// CCD frames: each format's header printout, end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../core/read_support.h"

namespace {

struct job_result {
    int status;
    std::string err;
};

// Runs the built program through the shell and collects its standard error from a .err file beside
// the frame, since std::system returns only a status. The paths go between single quotes, so
// neither may contain one.
job_result print_header_of(const std::string& dir, const std::string& file)
{
    std::string err = dir + "/" + file + ".err";
    // Both variables are unset for the child, so the environment of whoever runs the tests cannot
    // alter the result.
    std::string command = "env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER '" + std::string(QELM_BINARY) +
                          "' -sa -printheader '" + dir + "/" + file + "' >/dev/null 2>'" + err + "'";
    int raw = std::system(command.c_str());
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    // WEXITSTATUS has a meaning only after a normal exit; -1000 lies outside 0 to 255, so it
    // cannot pass for an exit code.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, text.str()};
}

}  // namespace

class PlateHeaderJob : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        ASSERT_TRUE(run_fixture_script("make_plate_frames.py", dir));
    }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(PlateHeaderJob, EachFormatPrintsItsHeader)
{
    struct Case {
        const char* file;
        const char* line;  // a line of the format's printout
        // False drops only the check of the exit status: the header lines are still required, even
        // where the pixels cannot be decoded.
        bool read_succeeds;
    };
    // Each text opens with a newline, so it matches only at the start of a line, and its leading
    // blanks count.
    const Case cases[] = {
        {"old1200.mar", "\n            total_pixels_x      4\n", true},  // turned: 4 wide
        {"old2000.mar", "\n                  distance    150\n", true},
        // mar345 text lines; the pixels need the CCP4 pack decoder
        {"plate.mar2300", "\nDISTANCE       150.0", false},
        {"raxis2.img", "\n          device R-AXIS2 ", true},
        {"raxis4.img", "\n           ratio 32.000\n", true},
        {"frame.mccd", "\n                   rasterx 0.07935\n", true},
        {"big_endian.mccd", "\n            total_pixels_y      5\n", true},
        {"one_byte.sfrm", "\nFORMAT :86 ", true},
        {"format100.sfrm", "\nNEXP   :1             1             64 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        job_result r = print_header_of(dir, c.file);
        if (c.read_succeeds) {
            EXPECT_EQ(r.status, 0) << r.err;
        }
        EXPECT_NE(r.err.find("Begin Header for " + at(c.file) + "\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("End Header for " + at(c.file) + "\n"), std::string::npos) << r.err;
    }
}
