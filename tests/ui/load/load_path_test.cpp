/*
 * Checks the steps from typed text to a loaded file: joining directory and name, choosing a loader
 * by the path's ending, and reporting what cannot be loaded. It also covers the rules for the
 * number fields and the arithmetic that steps through a stack's slabs. Most tests are tables of
 * inputs and expected results run through one loop. The load_path cases work on a scratch
 * directory and compare the captured error text as well as the result.
 */
#include "ui/load/load_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_names.h"

namespace {

TEST(LoadPath, JoinsDirectoryAndFile)
{
    // The expected "~" paths are built from the same variable, so the test cannot run without it.
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    // A blank directory stands for ".", one "/" is put between the parts only where it is lacking,
    // and a file name that is already absolute replaces the directory altogether.
    struct { const char* dir; const char* file; std::string path; } cases[] = {
        {"", "a.img", "./a.img"},
        {"  ", "a.img", "./a.img"},
        {"/data", "a.img ", "/data/a.img"},
        // What is typed around a name is trimmed; blanks inside names are kept.
        {" /runs/d e \t", "  a b.img\n", "/runs/d e/a b.img"},
        {"/data/", "a.img", "/data/a.img"},
        {"/data/", "/other/b.img", "/other/b.img"},
        {"~/run", "x.img", std::string(home) + "/run/x.img"},
        {"~", "", std::string(home) + "/"},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_TRUE(build_load_path(c.dir, c.file, path)) << c.dir << " + " << c.file;
        EXPECT_EQ(path, c.path);
    }
}

TEST(LoadPath, HomeComesFromThePasswordDatabaseWithoutHOME)
{
    // The value is copied before unsetenv, since the pointer from getenv may not stay valid once
    // the environment changes.
    const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("HOME");
    std::string path;
    EXPECT_TRUE(build_load_path("~/run", "x.img", path));
    // Put back before the checks, so later tests find HOME again even when one of these fails.
    setenv("HOME", saved.c_str(), 1);
    EXPECT_NE(path[0], '~');
    // "/run/x.img" is 10 characters long; only the ending is compared because the home directory
    // depends on the account running the test.
    EXPECT_EQ(path.substr(path.size() - 10), "/run/x.img");
}

TEST(LoadPath, RefusesPathsBeyond1023Characters)
{
    std::string path;
    const std::string dir(1000, 'd');
    // The leading "/", 1000 letters and the joining "/" make 1002 characters, so 21 more reach
    // exactly 1023, the longest path accepted. The refused case below has 22 and would reach 1024.
    EXPECT_TRUE(build_load_path("/" + dir, std::string(1023 - 1002, 'f'), path));
    EXPECT_EQ(path.size(), 1023u);
    EXPECT_FALSE(build_load_path("/" + dir, std::string(1023 - 1001, 'f'), path));
}

TEST(LoadPath, KindByTheEndOfThePath)
{
    // Only the end of the path decides, not a match further in: "a.param.img" is an image.
    // "peaks.file" must be the whole last name, so "my_peaks.file" is an image too.
    struct { const char* path; load_kind kind; } cases[] = {
        {"/data/run.param", load_kind::parameters},
        {"/data/set.x", load_kind::denzo},
        {"/data/set.xx", load_kind::denzo},
        {"/data/set.xyz/a.x", load_kind::denzo},  // the ".x" in the directory does not hide the ending
        {"/data/set.x/a.img", load_kind::image},
        {"/data/spots.qel", load_kind::qel},
        {"/data/det.geom", load_kind::geom},
        {"/data/peaks.file", load_kind::dps_peaks},
        {"/data/peaks.file/a.img", load_kind::image},
        {"/data/my_peaks.file", load_kind::image},
        {"/data/a.param.img", load_kind::image},
        {"/data/img_001.img", load_kind::image},
    };
    // The casts let a failure print both kinds as numbers.
    for (const auto& c : cases) EXPECT_EQ(int(classify(c.path)), int(c.kind)) << c.path;
}

// The outcome of load_path and what it wrote to the standard error stream.
int load_and_capture(const std::string& path, std::string& err)
{
    testing::internal::CaptureStderr();
    const int result = load_path(path);
    err = testing::internal::GetCapturedStderr();
    return result;
}

TEST(LoadPath, ReportsWhatItCannotLoad)
{
    // The process id keeps test programs running at the same time out of each other's directory.
    const std::string dir = testing::TempDir() + "qelm_load_path_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    // Opening a pipe for reading normally waits for a writer, and this one has none, so load_path
    // has to reject it by file type instead of opening it.
    const std::string fifo = dir + "/pipe.img";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string err;
    // run.param is never created, yet its case expects 0 and the "Reading" line; the missing image
    // gives -1. The directory itself is refused with the same words as the pipe.
    struct { std::string path; int result; std::string message; } cases[] = {
        {dir + "/run.param", 0, "Reading Parameter File: " + dir + "/run.param\n"},
        {dir + "/img_001.img", -1, "No such file: " + dir + "/img_001.img\n"},
        {fifo, -1, "Not a regular file: " + fifo + "\n"},
        {dir, -1, "Not a regular file: " + dir + "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_and_capture(c.path, err), c.result) << c.path;
        EXPECT_EQ(err, c.message);
    }
    // Filled beforehand so that the empty name checked below proves the .geom load cleared it,
    // although that load fails.
    std::snprintf(pixelmap_filename, sizeof pixelmap_filename, "%s", "map.h5");
    EXPECT_EQ(load_and_capture(dir + "/det.geom", err), -1);
    EXPECT_EQ(pixelmap_filename[0], '\0');
    EXPECT_NE(err.find("CrystFEL format no longer supported.\n"), std::string::npos);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The number fields take what the socket's commands take: whole numbers
// within int; Files from 1, Stride not 0; the Slab fields any such number
// (which slabs a stack holds is judged against the stack).
TEST(LoadNumbers, FieldsTakeWholeNumbersAsTheSocketDoes)
{
    const number_verdict taken = number_verdict::taken, outside = number_verdict::out_of_range,
                         none = number_verdict::not_a_number;
    // The verdicts separate text that is no whole number ("2.5", "x2", empty) from a whole number
    // the rule does not allow. 2147483648 is one more than the largest 32-bit int, hence out of
    // range and not malformed.
    const struct {
        number_rule rule;
        const char* text;
        number_verdict verdict;
    } cases[] = {
        {files_rule(), "3", taken},   {files_rule(), "0", outside},   {files_rule(), "2.5", none},
        {slab_rule(), "0", taken},    {slab_rule(), "-1", taken},     {slab_rule(), "", none},
        {slab_rule(), "abc", none},   {slabs_rule(), "4", taken},     {slabs_rule(), "2147483648", outside},
        {stride_rule(), "-2", taken}, {stride_rule(), "0", outside},  {stride_rule(), "x2", none},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(check_number(c.rule, c.text, &v), c.verdict) << c.rule.name << " " << c.text;
    }
}

TEST(SlabStep, StepsWithinTheFileOrLeavesIt)
{
    // current and next count from 0. From 6, a step of 2 gives 8, and 8 + 2 slabs just fits in 10;
    // from 8 it gives 10, where no slab is left.
    struct { int current, step, thickness, total; bool inside; int next; } cases[] = {
        {6, 2, 2, 10, true, 8},    // Slab 7 + 2 shows slabs 9-10
        {8, 2, 2, 10, false, 0},   // past the last group
        {0, 1, 1, 1, false, 0},
        {5, INT_MAX, 1, 10, false, 0},  // a huge stride steps past the end
        {INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX, false, 0},
    };
    for (const auto& c : cases) {
        int next = 0;
        EXPECT_EQ(next_slab_in_file(c.current, c.step, c.thickness, c.total, &next), c.inside) << c.current;
        // next is checked only for a step that stays inside; the 0 in the other rows is a filler.
        if (c.inside) {
            EXPECT_EQ(next, c.next);
        }
    }
    // Sums beyond either end of int stop at that end, where plain signed addition would be
    // undefined; sums within range are exact.
    EXPECT_EQ(saturating_add(INT_MAX, 5), INT_MAX);
    EXPECT_EQ(saturating_add(INT_MIN, -5), INT_MIN);
    EXPECT_EQ(saturating_add(3, -5), -2);
}

}  // namespace
