// Reading a ".qel" spot list and a DPS peak list into the prediction list,
// as the viewer loads them (no image shown), median of 5 runs.
// Usage: bench_spot_files LIST.qel [PEAKS.file]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "peaks/predictions.h"
#include "peaks/state.h"

namespace {

double median_seconds(const char* path, int kind, int& count)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        count = load_spot_file(path, pred_list, kind, true);
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_spot_files LIST.qel [PEAKS.file]\n");
        return 2;
    }
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);  // "N spots." per run
    int count = 0;
    const double qel = median_seconds(argv[1], spot_kind_qel, count);
    std::printf("qelm .qel list: %d spots, %.4f s (%.0f ns a spot)\n", count, qel, 1e9 * qel / std::max(count, 1));
    if (argc > 2) {
        const double dps = median_seconds(argv[2], spot_kind_dps, count);
        std::printf("qelm DPS peak list: %d spots, %.4f s (%.0f ns a spot)\n", count, dps,
                    1e9 * dps / std::max(count, 1));
    }
    return quiet ? 0 : 1;
}
