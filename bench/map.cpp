// Maps a 4148 x 4362 frame of 16-bit counts (int32) to 32-bit display pixels,
// as every redraw does, on one thread and on all threads, beside the memcpy
// bandwidth of the same buffer measured in this run. Frames within 0 .. 65535
// take the table of their value range, which the parallel form fills and
// reads on one thread; a frame with masked (-1) pixels shows the shared work. With a path argument the
// frame is also written there for the numpy peer (bench/run_map.sh).
#include <omp.h>

#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/map.h"
#include "display/state.h"

namespace {

void set_colours()
{
    ncolors = 1024;  // a TrueColor visual's table
    for (int k = 0; k < max_colors; k++) color_table[k].pixel = 0xFF000000ul + unsigned(k) * 0x010101u;
    overload_pixel = 0xFF0000FFul;
    underload_pixel = 0xFF00FF00ul;
    data_min = 0;
    data_max = 65535;
    show_ovf = 1;
    ovf_value = 65000;
    show_unf = 0;
    swap_pixel_bytes = 0;
    weak_data = 0;
    debug = 0;
}

void report(const char* what, double seconds, double pixels, double floor)
{
    const double bytes = pixels * 4;  // 4 bytes read and 4 written per pixel, as memcpy of the frame
    std::printf("  %-44s %7.2f ms  %7.1f Mpixel/s  %6.2f GB/s  %5.2f x memcpy\n", what, seconds * 1e3,
                pixels / seconds / 1e6, bytes / seconds / 1e9, bytes / seconds / floor);
}

}  // namespace

int main(int argc, char** argv)
{
    const int nx = bench::frame_width, ny = bench::frame_height;
    const std::vector<int32_t> frame = bench::detector_frame(nx, ny);
    if (argc > 1 && !bench::save_frame(argv[1], frame)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    set_colours();
    const int cmin = 20, cmax = 200;
    std::vector<uint32_t> serial(frame.size()), par(frame.size());
    const double pixels = double(frame.size());
    const double floor = bench::memcpy_bandwidth(frame.size() * 4);
    const int threads = omp_get_max_threads();

    std::printf("value-to-pixel mapping, %d x %d int32 values (0 .. 65535) to 32-bit pixels, best of 5\n",
                nx, ny);
    std::printf("  %-44s %7.2f ms  %7s            %6.2f GB/s\n", "memcpy of the frame (this machine, now)",
                double(frame.size() * 4) / floor * 1e3, "", floor / 1e9);
    parallel = 0;
    double t1 = bench::best_seconds(5, [&] {
        data_to_pixel_t24(frame.data(), serial.data(), nx, ny, cmin, cmax, ncolors);
    });
    report("qelm data_to_pixel_t24, 1 thread", t1, pixels, floor);
    double tn = bench::best_seconds(5, [&] {
        data_to_pixel_t24_par(frame.data(), par.data(), nx, ny, cmin, cmax, ncolors);
    });
    char label[64];
    std::snprintf(label, sizeof label, "qelm data_to_pixel_t24_par, %d threads", threads);
    report(label, tn, pixels, floor);
    if (serial != par) std::puts("  (serial and parallel pixels differ!)");

    // Module gaps masked as -1 (as many pixel detectors store them): the values
    // leave 0 .. 65535, so the table covers the contrast range instead and the
    // parallel form shares the work.
    std::vector<int32_t> masked(frame);
    for (int32_t& v : masked)
        if (v == 0) v = -1;
    data_min = -1;
    std::printf("the same frame with its module gaps masked as -1 (table of the contrast range)\n");
    t1 = bench::best_seconds(5, [&] {
        data_to_pixel_t24(masked.data(), serial.data(), nx, ny, cmin, cmax, ncolors);
    });
    report("qelm data_to_pixel_t24, 1 thread", t1, pixels, floor);
    tn = bench::best_seconds(5, [&] {
        data_to_pixel_t24_par(masked.data(), par.data(), nx, ny, cmin, cmax, ncolors);
    });
    report(label, tn, pixels, floor);
    if (serial != par) std::puts("  (serial and parallel pixels differ!)");
    std::printf("peer, on the first frame\n");
    return 0;
}
