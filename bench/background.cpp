// The background estimation on a 4096 x 4096 frame with a few hundred spots:
// Apply's Local Subtract 100% (peak search, spot removal, both smoothing
// passes, the subtraction) and Radial (the same, then the clipped shell means
// and the fill), each whole and by its steps, beside the memcpy of the frame.
// Image and result live in memory taken as Apply takes its image and work
// array. The frame is written to the file named by the first argument for the
// peer (bench/background_peer.py), which runs the same steps in numpy and
// scipy.
//
//   bench/run_background.sh [build-dir]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "background/estimate.h"
#include "background/radial_shells.h"
#include "background/smoothing.h"
#include "bench/bench_support.h"
#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/image.h"
#include "peaks/circle_tables.h"
#include "peaks/peak_search.h"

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

// An image of the frame's size, taken as the loader and Apply take theirs.
struct image_buffer {
    int32_t* values = static_cast<int32_t*>(allocate_image_memory(int64_t(side) * side * 4));
    image_buffer() { std::memset(values, 0, size_t(side) * side * 4); }
    image_buffer(const image_buffer&) = delete;
    ~image_buffer() { std::free(values); }
};

}  // namespace

int main(int argc, char** argv)
{
    init_circle_tables();
    minval = 0, ovf_value = 65000;
    beam_x_px = side / 2.0, beam_y_px = side / 2.0;
    const std::vector<int32_t> made = spot_frame();
    if (argc > 1) bench::save_frame(argv[1], made);
    image_buffer frame, out, spot_free, gradient, smooth;
    std::memcpy(frame.values, made.data(), made.size() * 4);
    int32_t* const src = frame.values;
    std::freopen("/dev/null", "w", stderr);  // the estimators' radius lines

    double local = bench::best_seconds(3, [&] { local_background(src, side, side, out.values, 9, 1.0); });
    double radial = bench::best_seconds(3, [&] { radial_background(src, side, side, out.values, 0, 1.0); });
    // The steps, each on the result of the one before.
    peak_record* peaks = nullptr;
    double search = bench::best_seconds(3, [&] { dps_peaksearch_full(src, side, side, 0, 5, 0, 5.0, &peaks); });
    double removal = bench::best_seconds(3, [&] { remove_spots(src, side, side, spot_free.values); }) - search;
    double smoothing = bench::best_seconds(3, [&] {
        gradient_map(spot_free.values, side, side, gradient.values);
        adaptive_smooth(spot_free.values, side, side, gradient.values, smooth.values);
    });
    static double shell_means[max_shell_radius + 1];
    double shells = bench::best_seconds(3, [&] {
        uint16_t* shell_map = radial_shell_map(side, side, side / 2, side / 2);
        clipped_shell_means(smooth.values, shell_map, side, side, shell_means);
        apply_radial(shell_means, shell_map, src, side, side, out.values, 0, 1.0);
        std::free(shell_map);
    });
    double copy = bench::best_seconds(5, [&] { std::memcpy(out.values, src, made.size() * 4); });

    std::printf("qelm, %d x %d frame, %d spots:\n", side, side, spots);
    std::printf("  peak search (thorough)           %9.1f ms\n", search * 1e3);
    std::printf("  spot radii, masks and fits       %9.1f ms\n", removal * 1e3);
    std::printf("  smoothing passes                 %9.1f ms\n", smoothing * 1e3);
    std::printf("  shell means and fill             %9.1f ms\n", shells * 1e3);
    std::printf("  Apply Local, Subtract 100%%       %9.1f ms\n", local * 1e3);
    std::printf("  Radial (Display)                 %9.1f ms\n", radial * 1e3);
    std::printf("  memcpy of the frame              %9.1f ms\n", copy * 1e3);
    return 0;
}
