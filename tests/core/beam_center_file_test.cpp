#include "core/beam_center_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "tests/core/resets.h"

namespace {

std::string read_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Each test works in a fresh directory, so the memory of the last write never
// matches by accident.
class BeamCenterFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qelm_beam_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        reset_core_state();
        image_nx = image_ny = 1024;
        set_image(dir + "/frame_001.img");
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        reset_core_state();
    }
    void set_image(const std::string& path)
    {
        std::snprintf(image_filename, sizeof image_filename, "%s", path.c_str());
    }
    std::string beam_file() const { return dir + "/.qelm_beam_center"; }

    std::string dir;
};

}  // namespace

TEST_F(BeamCenterFile, PathFollowsTheImageDirectory)
{
    struct Case { const char* image; const char* path; };
    const Case cases[] = {
        {"image.img", "./.qelm_beam_center"},
        {"/image.img", "//.qelm_beam_center"},
        {"a/b/c", "a/b/.qelm_beam_center"},
        {"", ""},
    };
    for (const Case& c : cases) {
        set_image(c.image);
        char out[1024] = "junk";
        beam_center_file_path(out, sizeof out);
        EXPECT_STREQ(out, c.path) << c.image;
    }
    // A path that does not fit is refused rather than cut.
    set_image(std::string(1010, 'd') + "/x.img");
    char out[1024] = "junk";
    beam_center_file_path(out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST_F(BeamCenterFile, WritesRoundedCentreOnceAndReadsItBack)
{
    write_beam_center_file(511.5, 512.5);  // halves go to the even neighbour
    EXPECT_EQ(read_text(beam_file()), "512 512 1024 1024");

    // The same centre in the same directory is not written again.
    ASSERT_EQ(unlink(beam_file().c_str()), 0);
    write_beam_center_file(511.5, 512.5);
    EXPECT_NE(access(beam_file().c_str(), F_OK), 0);
    write_beam_center_file(300.0, 400.0);
    EXPECT_EQ(read_text(beam_file()), "300 400 1024 1024");

    // Another directory with the same centre gets its own file.
    ASSERT_EQ(mkdir((dir + "/other").c_str(), 0755), 0);
    set_image(dir + "/other/frame_002.img");
    write_beam_center_file(300.0, 400.0);
    EXPECT_EQ(read_text(dir + "/other/.qelm_beam_center"), "300 400 1024 1024");

    set_image(dir + "/frame_003.img");
    double x = 5, y = 5;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 300.0);
    EXPECT_EQ(y, 400.0);
}

TEST_F(BeamCenterFile, ReplacedWholeThroughATemporaryFileWithTheModeOfAPlainCreate)
{
    // Another account may not edit the centre that later conversions write
    // into their headers: the file is 0666 less the umask, never 0666 itself.
    const mode_t masks[] = {022, 077};
    double x = 100.0;
    for (const mode_t mask : masks) {
        SCOPED_TRACE(mask);
        write_text(beam_file(), "1 2 1024 1024 and some old text that is longer");
        struct stat before;
        ASSERT_EQ(stat(beam_file().c_str(), &before), 0);
        const mode_t old_mask = umask(mask);
        write_beam_center_file(x, 200.0);
        const mode_t mask_after = umask(old_mask);
        EXPECT_EQ(mask_after, mask);  // the process's mask is left as it was
        EXPECT_EQ(read_text(beam_file()), std::to_string(int(x)) + " 200 1024 1024");
        struct stat after;
        ASSERT_EQ(stat(beam_file().c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
        EXPECT_EQ(after.st_mode & 0777, 0666u & ~mask);
        x += 1.0;
    }
    // Nothing but the file is left in the directory.
    std::string listing;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        listing += entry.path().filename().string() + " ";
    EXPECT_EQ(listing, ".qelm_beam_center ");

    // A directory that cannot be written leaves no trace and says nothing.
    ASSERT_EQ(mkdir((dir + "/ro").c_str(), 0555), 0);
    set_image(dir + "/ro/frame_001.img");
    testing::internal::CaptureStderr();
    write_beam_center_file(101.0, 200.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (geteuid() != 0) {
        EXPECT_TRUE(std::filesystem::is_empty(dir + "/ro"));
    }
    chmod((dir + "/ro").c_str(), 0755);
}

TEST_F(BeamCenterFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    write_text(beam_file(), "1 2 1024 1024");
    // A child process under a file-size limit of 8 bytes, the signal ignored
    // as the program ignores it: the line of "100 200 1024 1024" cannot be
    // written. Its standard error is a pipe, which the limit does not touch.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        close(pipe_ends[0]);
        if (dup2(pipe_ends[1], 2) < 0) _exit(2);
        const rlimit limit{8, 8};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        write_beam_center_file(100.0, 200.0);
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string said;
    char bytes[256];
    for (ssize_t got; (got = read(pipe_ends[0], bytes, sizeof bytes)) > 0;) said.append(bytes, size_t(got));
    close(pipe_ends[0]);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "error: can not write " + beam_file() + ": File too large\n");
    EXPECT_EQ(read_text(beam_file()), "1 2 1024 1024");
    std::string listing;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        listing += entry.path().filename().string() + " ";
    EXPECT_EQ(listing.find(".qelm_beam_center."), std::string::npos) << listing;
}

TEST_F(BeamCenterFile, NeverWritesThroughALinkOrIntoANonRegularFile)
{
    const std::string target = dir + "/precious";
    write_text(target, "keep me");
    ASSERT_EQ(symlink(target.c_str(), beam_file().c_str()), 0);
    write_beam_center_file(10.0, 20.0);
    EXPECT_EQ(read_text(target), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(beam_file().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A dangling link does not create its target either.
    ASSERT_EQ(unlink(beam_file().c_str()), 0);
    ASSERT_EQ(symlink((dir + "/created").c_str(), beam_file().c_str()), 0);
    write_beam_center_file(11.0, 20.0);
    EXPECT_NE(access((dir + "/created").c_str(), F_OK), 0);

    // A hard link to another file is left alone.
    ASSERT_EQ(unlink(beam_file().c_str()), 0);
    ASSERT_EQ(link(target.c_str(), beam_file().c_str()), 0);
    write_beam_center_file(12.0, 20.0);
    EXPECT_EQ(read_text(target), "keep me");

    // A FIFO neither blocks the writer nor the reader.
    ASSERT_EQ(unlink(beam_file().c_str()), 0);
    ASSERT_EQ(mkfifo(beam_file().c_str(), 0600), 0);
    write_beam_center_file(13.0, 20.0);
    double x = 0.0, y = 7.0;
    read_beam_center_file(&x, &y);  // treated as a missing file
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, -1.0);
}

TEST_F(BeamCenterFile, ReadOutcomesForEveryKindOfFile)
{
    struct Case {
        const char* text;  // nullptr: no file
        int known;
        double x, y;       // centre before the read
        double want_x, want_y;
    };
    const Case cases[] = {
        {"1023.7 1011.2 1024 1024", 0, 1, 1, 1023.7, 1011.2},  // hand-edited decimals
        {"1023.7\n\t1011.2   1024\n1024\n", 0, 1, 1, 1023.7, 1011.2},  // any white space
        {"500 500 2048 2048", 1, 100, 200, 100, 200},     // other size: header centre stays
        {"500 500 2048 2048", 0, 100, 200, -1, -1},       // ... or none is known
        {"500 500 1024.9 1024", 0, 1, 1, 1, 1},           // "%d" stops at the point: 3 values
        {nullptr, 0, 100, 200, 100, 200},                 // no file, usable centre
        {nullptr, 0, 0, 200, -1, -1},                     // no file, centre unusable
        {nullptr, 1, 0, 200, 0, 200},                     // ... but the header gave it
        {"", 0, 100, 200, -1, -1},                        // empty: 0, 0 read
        {"", 1, 100, 200, 100, 200},
        {"600 700", 0, 100, 200, 100, 200},               // short, plausible values
        {"600 2000000", 0, 100, 200, -1, -1},             // short, implausible
        {"abc def 1024 1024", 0, 100, 200, -1, -1},
        {"nan nan 1024 1024", 0, 100, 200, -1, -1},       // not finite: not read
        {"1e400 5 1024 1024", 0, 100, 200, -1, -1},
        {"600 700 99999999999 1024", 0, 100, 200, 100, 200},  // width beyond int: short
        {"1024 10 1024 1024", 0, 100, 200, -1, -1},       // outside the image: ignored
        {"10 -0.5 1024 1024", 0, 100, 200, -1, -1},
        {"5000 10 1024 1024", 1, 100, 200, 100, 200},     // ... the header's centre stays
        {"0 1023.9 1024 1024", 0, 100, 200, 0, 1023.9},   // the last row is inside
    };
    for (const Case& c : cases) {
        unlink(beam_file().c_str());
        if (c.text) write_text(beam_file(), c.text);
        beam_center_known = c.known;
        double x = c.x, y = c.y;
        read_beam_center_file(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.want_x) << (c.text ? c.text : "(none)") << " known " << c.known;
        EXPECT_DOUBLE_EQ(y, c.want_y) << (c.text ? c.text : "(none)") << " known " << c.known;
    }

    // A very long line is read only in part, and a number cut at that point does not count.
    const std::string head = "600 700 1024 10";  // "1024" cut after "10" at 4095 bytes
    write_text(beam_file(), std::string(4095 - head.size(), ' ') + head + "24");
    double x = 100, y = 200;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 100.0);  // three values: short file with a plausible centre
    std::string padded = std::string(5000, ' ') + "600 700 1024 1024";
    write_text(beam_file(), padded);
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, -1.0);
}

TEST_F(BeamCenterFile, CommandLineCentreWinsOnceAndSwitchOffStopsTheFile)
{
    write_text(beam_file(), "10 20 1024 1024");
    use_beam_center_file = 0;
    cmdline_beam_x = 400.0f;
    cmdline_beam_y = 300.0f;
    pixelsize = 0.1;
    scan_origin_mm = 1;
    fast_scan_mm = 1;
    double x = 1, y = 1;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 400.0);
    EXPECT_EQ(y, 300.0);
    EXPECT_DOUBLE_EQ(beam_x_mm, 40.05);
    EXPECT_DOUBLE_EQ(beam_y_mm, 30.05);
    EXPECT_EQ(cmdline_beam_x, -1000.0f);
    EXPECT_EQ(cmdline_beam_y, -1000.0f);

    // Switched off: the header's centre is kept and nothing is written.
    x = 7, y = 8;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 7.0);
    write_beam_center_file(55.0, 66.0);
    EXPECT_EQ(read_text(beam_file()), "10 20 1024 1024");

    use_beam_center_file = 1;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 20.0);
    scan_origin_mm = 3;
    pixelsize = 0.0707;
}
