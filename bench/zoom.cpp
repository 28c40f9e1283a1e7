// Shrinks a 4148 x 4362 frame to fit 1800 x 1800 display pixels with each
// zoom-out filter kind, on one thread and on all threads, beside the time
// memcpy takes for the frame in this run. With a path argument the frame is
// also written there for the scipy peer (bench/run_zoom.sh).
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_support.h"
#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "display/zoom_filters.h"

namespace {

// One row of the results table. prepare runs before either timing of its row, so both timings see
// the same settings. An empty all makes main print note in the place of the second time.
struct kind {
    const char* name;
    std::function<void()> prepare;    // settings of this kind
    std::function<void()> one;        // one thread
    std::function<void()> all;        // all threads (empty: no parallel form)
    const char* note;
};

// Each row's prepare starts here and then overrides what it needs, so a weak_data, smooth_mode or
// ovf_value set by one row does not leak into the next.
void plain_settings(int max_value)
{
    weak_data = 0;
    smooth_mode = 50;
    data_min = 0;
    data_max = max_value;
    show_ovf = 1;
    ovf_value = 65000;
    debug = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int nx = bench::frame_width, ny = bench::frame_height;
    const std::vector<int32_t> frame = bench::detector_frame(nx, ny);
    // The frame is saved before any timing starts, and a failed write ends the run with status 1.
    if (argc > 1 && !bench::save_frame(argv[1], frame)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // The same frame in units 10000 times smaller: box sums need 64 bits.
    std::vector<int32_t> large(frame.size());
    // 65535 becomes 655350000, which still fits an int32, but four such values in one box add up
    // to 2621400000, which does not.
    std::transform(frame.begin(), frame.end(), large.begin(), [](int32_t v) { return v * 10000; });

    // The smaller ratio makes both sides fit: 1800 / 4148 is about 0.434 and 1800 / 4362 about
    // 0.413, so the height decides and the width shrinks to about 1712.
    const double scale = std::min(1800.0 / nx, 1800.0 / ny);
    const int ow = display_side(nx, scale), oh = display_side(ny, scale);
    std::vector<int32_t> out(size_t(ow) * oh);
    // z_filter2 writes through a byte pointer into these 32-bit elements, so their size has to
    // agree with bytes_per_pixel = 4 below.
    std::vector<uint32_t> pixels(size_t(ow) * oh);
    const int w3 = z_filter3_width(scale);
    const int threads = omp_get_max_threads();
    // A rate in bytes per second, not a time: the report divides the frame's bytes by it to get
    // the memcpy milliseconds.
    const double floor = bench::memcpy_bandwidth(frame.size() * 4);

    bytes_per_pixel = 4;
    ncolors = 1024;
    // Entry k gets 0xFF000000 + k, for example 0xFF000005 for entry 5, so different entries give
    // different pixel values.
    for (int k = 0; k < max_colors; k++) color_table[k].pixel = 0xFF000000ul + unsigned(k);
    contrast_min = 20;
    contrast_max = 200;

    // The timed lambdas hold references to the buffers and sizes above, so this table must not
    // outlive them.
    const kind kinds[] = {
        {"plain box (z_filter3)", [] { plain_settings(65535); },
         [&] { parallel = 0; z_filter3(frame.data(), nx, ny, out.data(), scale); },
         [&] { parallel = 1; z_filter3(frame.data(), nx, ny, out.data(), scale); }, ""},
        {"small spots, doubled box (z_filter3)", [] { plain_settings(65535); smooth_mode = 100; },
         [&] { parallel = 0; z_filter3(frame.data(), nx, ny, out.data(), scale); },
         [&] { parallel = 1; z_filter3(frame.data(), nx, ny, out.data(), scale); }, ""},
        {"box, then 32-bit pixels (z_filter2)", [] { plain_settings(65535); },
         [&] { parallel = 0; z_filter2(frame.data(), nx, ny, reinterpret_cast<uint8_t*>(pixels.data()), scale); },
         [&] { parallel = 1; z_filter2(frame.data(), nx, ny, reinterpret_cast<uint8_t*>(pixels.data()), scale); },
         ""},
        {"any width (z_filter3_wn, _wn_par)", [] { plain_settings(65535); },
         [&] { z_filter3_wn(frame.data(), nx, ny, out.data(), w3, ow, scale, oh, ovf_value); },
         [&] { z_filter3_wn_par(frame.data(), nx, ny, out.data(), w3, ow, scale, oh, ovf_value); }, ""},
        {"64-bit sums (z_filter3_wn_long, _long_par)", [] { plain_settings(655350000); ovf_value = 650000000; },
         [&] { z_filter3_wn_long(large.data(), nx, ny, out.data(), w3, ow, scale, oh, ovf_value); },
         [&] { z_filter3_wn_long_par(large.data(), nx, ny, out.data(), w3, ow, scale, oh, ovf_value); }, ""},
        {"weak data (z_filter3, tile thresholds)",
         [] { plain_settings(65535); weak_data = 1; tile_sigma[tile_stale_index] = 0.0f; },
         [&] { z_filter3(frame.data(), nx, ny, out.data(), scale); }, nullptr, "serial only: no parallel form"},
    };

    std::printf("zoom-out filters, %d x %d int32 frame to %d x %d (scale %.4f, box %d), best of 5\n", nx, ny, ow,
                oh, scale, w3);
    std::printf("  %-44s %8.2f ms  (%.2f GB/s)\n", "memcpy of the frame (this machine, now)",
                double(frame.size() * 4) / floor * 1e3, floor / 1e9);
    std::printf("  %-44s %10s %14s\n", "qelm filter", "1 thread", "all threads");
    for (const kind& k : kinds) {
        // Called outside best_seconds, so the cost of changing settings is not part of the
        // measured time.
        k.prepare();
        const double one = bench::best_seconds(5, k.one);
        std::printf("  %-44s %7.2f ms", k.name, one * 1e3);
        if (k.all) {
            const double all = bench::best_seconds(5, k.all);
            std::printf("  %7.2f ms (%d threads)\n", all * 1e3, threads);
        } else {
            std::printf("  %s\n", k.note);
        }
    }
    // The parallel closures leave this global at 1.
    parallel = 0;
    return 0;
}
