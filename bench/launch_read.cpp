// In-process reads for bench/run_launch.sh: each named frame read into
// main_image as a load reads it (open, recognise, read, widen) with the
// statistics the after-load pass takes, the file in the page cache and the
// buffers kept from the previous read; beside a memcpy of the 32-bit image.
//
//   build/bench_launch_read READS FILE...
// prints one line per file: "<path> <read seconds> <memcpy seconds> <width> <height>",
// each time the median of READS runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "core/image.h"
#include "core/read.h"
#include "core/statistics.h"
#include "core/window_start.h"
#include "display/state.h"

namespace {

bool read_with_statistics(const char* path)
{
    if (read_image(path, main_image) != 1) return false;
    const int64_t count = int64_t(main_image.total_pixels_x) * main_image.total_pixels_y;
    if (!fast_stats) {
        int32_t lo = 0, hi = 0;
        float sigma = 0.0f;
        image_statistics(main_image.Idata, count, &lo, &hi, &image_mean, &sigma);
        data_min = lo;
        data_max = hi;
    }
    fast_stats = 0;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    standalone_mode = 1;
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);  // the readers' progress lines
    (void)quiet;
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    for (int i = 2; i < argc; i++) {
        const char* path = argv[i];
        bool ok = read_with_statistics(path);  // warms the buffers and the file cache
        double read = bench::median_seconds(reads, [&] { ok = ok && read_with_statistics(path); });
        if (!ok) {
            std::printf("%s failed 0 0 0\n", path);
            continue;
        }
        const size_t bytes = size_t(main_image.total_pixels_x) * size_t(main_image.total_pixels_y) * 4;
        std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
        double copy = bench::median_seconds(reads, [&] { std::memcpy(to.data(), from.data(), bytes); });
        if (to[bytes / 2] != 1) std::puts("memcpy failed");
        std::printf("%s %.6f %.6f %d %d\n", path, read, copy, main_image.total_pixels_x,
                    main_image.total_pixels_y);
    }
    return 0;
}
