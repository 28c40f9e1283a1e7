// The background estimation on a 4096 x 4096 frame with a few hundred spots:
// Apply's Local Subtract 100% (peak search, spot removal, both smoothing
// passes, the subtraction) and Radial, beside the memcpy of the frame. The
// frame is written to the file named by the first argument for the peer
// (bench/background_peer.py), which times the same moving means and shells.
//
//   bench/run_background.sh [build-dir]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "background/estimate.h"
#include "bench/bench_support.h"
#include "core/image.h"
#include "core/settings.h"
#include "peaks/circle_tables.h"

namespace {

constexpr int side = 4096;
constexpr int spots = 300;

// A sloping background of about 100 with noise and Gaussian spots, deterministic.
std::vector<int32_t> spot_frame()
{
    std::vector<double> v(size_t(side) * side);
    uint32_t seed = 4242;
    auto next = [&]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) v[size_t(y) * side + x] = 100 + 0.01 * x + 0.005 * y + double(next() % 21) - 10;
    for (int s = 0; s < spots; s++) {
        double cx = 50 + next() % (side - 100), cy = 50 + next() % (side - 100), a = 2000 + next() % 20000;
        for (int y = int(cy) - 8; y <= int(cy) + 8; y++)
            for (int x = int(cx) - 8; x <= int(cx) + 8; x++)
                v[size_t(y) * side + x] += a * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 4.5);
    }
    std::vector<int32_t> frame(v.size());
    for (size_t i = 0; i < v.size(); i++) frame[i] = int32_t(std::min(v[i], 65000.0));
    return frame;
}

}  // namespace

int main(int argc, char** argv)
{
    init_circle_tables();
    minval = 0, ovf_value = 65000;
    beam_x_px = side / 2.0, beam_y_px = side / 2.0;
    std::vector<int32_t> frame = spot_frame(), out(frame.size());
    if (argc > 1) {
        FILE* f = std::fopen(argv[1], "wb");
        if (f) {
            std::fwrite(frame.data(), sizeof(int32_t), frame.size(), f);
            std::fclose(f);
        }
    }
    std::freopen("/dev/null", "w", stderr);  // the estimators' radius lines
    double local = bench::best_seconds(3, [&] { local_background(frame.data(), side, side, out.data(), 9, 1.0); });
    double radial = bench::best_seconds(3, [&] { radial_background(frame.data(), side, side, out.data(), 0, 1.0); });
    double copy = bench::best_seconds(5, [&] { std::memcpy(out.data(), frame.data(), frame.size() * 4); });
    std::printf("qelm, %d x %d frame, %d spots:\n", side, side, spots);
    std::printf("  Apply Local, Subtract 100%%    %9.1f ms\n", local * 1e3);
    std::printf("  Radial (Display)              %9.1f ms\n", radial * 1e3);
    std::printf("  memcpy of the frame           %9.1f ms\n", copy * 1e3);
    return 0;
}
