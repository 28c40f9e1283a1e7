/*
 * Compares the exact text left by the two writers of the peak files: write_peak_search_files,
 * which is handed an array of records, and write_peaks_files, which reads the global pred_list.
 * Each test works in its own scratch directory and sets the global peaks_qel before calling a
 * writer, since it decides whether peaks.qel follows peaks.file. The failure tests put a directory
 * in the way of a file name or remove the working directory, then check the message and what is
 * left on disk.
 */
#include "peaks/peak_files.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "peak_support.h"

namespace {

using peak_test::read_text;
using peak_test::scratch_dir;
using peak_test::write_text;

// Names in the current directory, sorted.
std::vector<std::string> entries()
{
    std::vector<std::string> names;
    DIR* d = opendir(".");
    // A failed opendir ends the loop at once and gives an empty list, which then fails the
    // caller's comparison.
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    if (d) closedir(d);
    // readdir promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Only the first and last records reach the files: a zero row, a zero column and the -9999 mark of
// a rejected peak are each left out. The row comes first here, so 3.456, 10 becomes "3.46 10.00"
// in peaks.file and "10.00 3.46 7.25" in peaks.qel.
const std::vector<peak_record> records = {
    {3.456f, 10, 7.25f, 0, 0},  {0, 5, 6, 0, 0},       {5, 0, 6, 0, 0},
    {-9999, -9999, -9999, 0, 0}, {120.5f, 7.004f, 5.5f, 0, 0},
};

TEST(PeakFiles, SearchWritesRowColumnAndColumnRowIsigma)
{
    scratch_dir dir;
    peaks_qel = 1;
    // The expected mode 0644 is 0666 with the bits of 022 removed, so the mask is pinned here and
    // the process-wide value put back after the write.
    const mode_t old = umask(022);
    ASSERT_TRUE(write_peak_search_files(records.data(), int(records.size())));
    umask(old);
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n3.46 10.00\n120.50 7.00\n");
    EXPECT_EQ(read_text("peaks.qel"), "10.00 3.46 7.25\n7.00 120.50 5.50\n");
    struct stat st;
    ASSERT_EQ(stat("peaks.file", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(entries(), std::vector<std::string>({"peaks.file", "peaks.qel"}));
    // Without "-peaks_qel" only "peaks.file" is written.
    peaks_qel = 0;
    ASSERT_TRUE(write_peak_search_files(records.data(), 1));
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n3.46 10.00\n");
    // The second call passes one record, yet both old lines are still here: with the switch off an
    // existing peaks.qel is neither rewritten nor removed.
    EXPECT_EQ(read_text("peaks.qel"), "10.00 3.46 7.25\n7.00 120.50 5.50\n");
}

TEST(PeakFiles, PickingRewritesFromThePredictionList)
{
    scratch_dir dir;
    peaks_qel = 1;
    // Items hold the column first, so 12.5, 3 is written as "3.00 12.50". Unlike in a search, a
    // position of 0, 0 is kept; the items with negative coordinates are dropped. The seventh value
    // becomes the third column of peaks.qel.
    std::vector<prediction_item> items = {
        {0, 0, 0, 0, 0, 0, 1.5f}, {12.5f, 3, 0, 0, 0, 0, 0}, {-9999, -9999, 0, 0, 0, 0, 0}, {-0.5f, 4, 0, 0, 0, 0, 0}};
    const prediction_list saved = pred_list;
    pred_list = prediction_list{};
    pred_list.items = items.data();
    pred_list.count = pred_list.capacity = int(items.size());
    write_peaks_files();
    // pred_list points into the local vector until this line, so the saved list must return before
    // the vector is destroyed.
    pred_list = saved;
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n0.00 0.00\n3.00 12.50\n");
    EXPECT_EQ(read_text("peaks.qel"), "0.00 0.00 1.50\n12.50 3.00 0.00\n");
}

// Runs write_peaks_files over items and returns what it said.
std::string rewrite_from(std::vector<prediction_item> items)
{
    const prediction_list saved = pred_list;
    pred_list = prediction_list{};
    pred_list.items = items.data();
    pred_list.count = pred_list.capacity = int(items.size());
    testing::internal::CaptureStderr();
    write_peaks_files();
    pred_list = saved;
    // The capture has to be ended here in any case, as gtest allows only one stderr capture at a
    // time.
    return testing::internal::GetCapturedStderr();
}

TEST(PeakFiles, PickingReportsAFileThatCannotBeMade)
{
    scratch_dir dir;
    peaks_qel = 1;
    const std::vector<prediction_item> items = {{12.5f, 3, 0, 0, 0, 0, 2}};
    // The current directory is gone (as root no mode bits refuse a creation):
    // the file cannot even be created.
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // The process stays in the removed directory, where creating a name fails with "No such file
    // or directory".
    ASSERT_EQ(rmdir("../gone"), 0);
    // The two writers word this same failure differently, so both texts are checked.
    EXPECT_EQ(rewrite_from(items), "error: can not open file: peaks.file\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_peak_search_files(records.data(), 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: can not write peaks.file\npeaks.file: No such file or directory\n");
    // The way back needs the full path, because the removed directory no longer has a usable
    // parent entry.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Made but not put in place: a directory in the way.
    ASSERT_EQ(mkdir("peaks.file", 0755), 0);
    write_text("peaks.qel", "old\n");
    EXPECT_EQ(rewrite_from(items), "error: can not write peaks.file\npeaks.file: Is a directory\n");
    EXPECT_EQ(read_text("peaks.qel"), "old\n");
    ASSERT_EQ(rmdir("peaks.file"), 0);
    ASSERT_EQ(std::remove("peaks.qel"), 0);
    ASSERT_EQ(mkdir("peaks.qel", 0755), 0);
    EXPECT_EQ(rewrite_from(items), "error: can not write peaks.qel\npeaks.qel: Is a directory\n");
    // peaks.file is written first, so it already holds the new content when peaks.qel fails.
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n3.00 12.50\n");
    EXPECT_EQ(entries(), std::vector<std::string>({"peaks.file", "peaks.qel"}));
}

TEST(PeakFiles, ALinkIsReplacedNotFollowed)
{
    scratch_dir dir;
    peaks_qel = 0;
    write_text("target", "keep me\n");
    ASSERT_EQ(symlink("target", "peaks.file"), 0);
    ASSERT_TRUE(write_peak_search_files(records.data(), 1));
    EXPECT_EQ(read_text("target"), "keep me\n");
    struct stat st;
    // lstat looks at the name itself; stat would follow a surviving link and report the regular
    // target, hiding the difference.
    ASSERT_EQ(lstat("peaks.file", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n3.46 10.00\n");
}

TEST(PeakFiles, AFailedFileIsReportedAndKeepsWhatWasThere)
{
    scratch_dir dir;
    peaks_qel = 1;
    // "peaks.file" cannot be replaced: "peaks.qel" is not tried.
    ASSERT_EQ(mkdir("peaks.file", 0755), 0);
    write_text("peaks.qel", "old\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_peak_search_files(records.data(), 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: can not write peaks.file\npeaks.file: Is a directory\n");
    EXPECT_EQ(read_text("peaks.qel"), "old\n");
    EXPECT_EQ(entries(), std::vector<std::string>({"peaks.file", "peaks.qel"}));  // no temporary file left
    // "peaks.qel" cannot be replaced: the new "peaks.file" stays.
    ASSERT_EQ(rmdir("peaks.file"), 0);
    ASSERT_EQ(std::remove("peaks.qel"), 0);
    ASSERT_EQ(mkdir("peaks.qel", 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_peak_search_files(records.data(), 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: can not write peaks.qel\npeaks.qel: Is a directory\n");
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n3.46 10.00\n");
    EXPECT_EQ(entries(), std::vector<std::string>({"peaks.file", "peaks.qel"}));
}

}  // namespace
