// Files that are no prediction, spot or peak file to read: a FIFO without a
// writer, a device, a file past the size limit. Every reader refuses them at
// once with a message, where a blocking open or an endless read would hold
// the viewer for good.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/raw_layout.h"
#include "peak_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/load/state.h"

namespace {

using peak_test::read_text;
using peak_test::scratch_dir;

// The outcome of a load run in a child process under an alarm, so that a
// reader that waits on its file fails the test instead of holding it.
struct child_load {
    bool finished;  // false: the alarm ended the child
    int result;     // the loader's return value (-1 .. 254)
    std::string said;
};

child_load load_in_child(const std::function<int()>& load)
{
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("said.txt", "w", stderr)) _exit(255);
        alarm(30);
        const int result = load();
        std::fflush(stderr);
        _exit(result + 1 < 0 ? 0 : (result + 1) & 0xff);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool finished = WIFEXITED(status);
    return {finished, finished ? WEXITSTATUS(status) - 1 : -2, read_text("said.txt")};
}

TEST(UnreadableSpotFiles, FifosDevicesAndHugeFilesAreRefusedAtOnce)
{
    scratch_dir dir;
    peak_test::quiet_loader_state();
    image_nx = image_ny = 100;
    ASSERT_EQ(mkfifo("fifo.x", 0600), 0);
    ASSERT_EQ(mkfifo("fifo.qel", 0600), 0);
    ASSERT_EQ(mkfifo("fifo.gen", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.x"), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.qel"), 0);
    ASSERT_EQ(symlink("/dev/zero", "peaks.file"), 0);
    ASSERT_EQ(mkdir("directory.qel", 0755), 0);
    // A sparse file one byte past the limit: nothing of it is read.
    const int fd = open("huge.qel", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, max_spot_file_bytes + 1), 0);
    close(fd);
    const std::string too_large = ": larger than " + std::to_string(max_spot_file_bytes) + " bytes\n";
    struct Case {
        const char* name;
        std::function<int()> load;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"fifo.x", [] { return load_pred_file("fifo.x"); }, "fifo.x: not a regular file\n"},
        {"fifo.qel", [] { return load_pred_file("fifo.qel"); }, "fifo.qel: not a regular file\n"},
        {"fifo.gen", [] { return load_pred_file("fifo.gen"); }, "fifo.gen: not a regular file\n"},
        {"zero.x", [] { return load_pred_file("zero.x"); }, "zero.x: not a regular file\n"},
        {"zero.qel", [] { return load_pred_file("zero.qel"); }, "zero.qel: not a regular file\n"},
        {"zero.x read as DENZO", [] { return load_denzo_x("zero.x", pred_list); }, "zero.x: not a regular file\n"},
        {"peaks.file", [] { return load_dps_peaks("peaks.file"); }, "peaks.file: not a regular file\n"},
        {"directory.qel", [] { return load_spot_file("directory.qel", pred_list, spot_kind_qel); },
         "directory.qel: not a regular file\n"},
        {"huge.qel", [] { return load_pred_file("huge.qel"); }, "huge.qel" + too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const child_load r = load_in_child(c.load);
        ASSERT_TRUE(r.finished) << "the read waited on its file";
        EXPECT_EQ(r.result, -1);
        EXPECT_NE(r.said.find(c.said), std::string::npos) << r.said;
    }
}

}  // namespace
