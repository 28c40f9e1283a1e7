#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/output_file.h"
#include "core/run_modes.h"
#include "output/tiff_write.h"

namespace {

// A file-size limit makes libtiff's own strip writes fail part-way, after the
// file was opened: the failure the library itself notices and describes.
struct small_file_limit {
    rlimit before{};
    explicit small_file_limit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~small_file_limit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, SIG_DFL);
    }
};

TEST(TiffSaveFailure, SaysSoOnceInQelmsWords)
{
    const std::string path = testing::TempDir() + "/qelm_tiff_failure.tif";
    std::remove(path.c_str());
    // The writer gathers 2 MiB before it writes: the limit is met when the
    // last bytes go out at the close, at the first full buffer, or part-way
    // through the second.
    const struct {
        rlim_t limit;
        int width, height;
    } cases[] = {{4096, 256, 256}, {1 << 20, 2900, 1000}, {5 << 19, 2900, 1000}};
    for (const auto& c : cases) {
        std::vector<uint8_t> data(size_t(c.width) * size_t(c.height), 7);
        for (int level : {0, 1}) {
            debug = 0;
            verbose = level;
            std::string err;
            int rc;
            {
                small_file_limit limit(c.limit);
                testing::internal::CaptureStderr();
                rc = write_tiff_8bit(data.data(), c.width, c.height, path.c_str(), existing_output::replace);
                err = testing::internal::GetCapturedStderr();
            }
            EXPECT_EQ(rc, -1) << c.limit;
            const std::string said = "error: can not write " + path + ": File too large\n";
            if (level == 0) {
                EXPECT_EQ(err, said) << c.limit;
            } else {
                // With -verbose the library's lines come first, then qelm's own once.
                ASSERT_GE(err.size(), said.size()) << c.limit;
                EXPECT_EQ(err.substr(err.size() - said.size()), said) << c.limit;
                EXPECT_EQ(err.find(said), err.size() - said.size()) << c.limit;
            }
            FILE* left = std::fopen(path.c_str(), "r");
            EXPECT_EQ(left, nullptr) << "no file is left behind, limit " << c.limit;
            if (left) std::fclose(left);
        }
    }
    verbose = 0;
}

}  // namespace
