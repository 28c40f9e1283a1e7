// Times the peak search on one frame, as the display-less peak job loads it:
// the fast tile search and the thorough search, every spot kept (max spots
// 0), spacing 6 and I/sigma 5 as "-find_peaks" uses, on one thread, median
// of 5 runs. Writes the spots of each mode for the scoring (bench/run_peaks.sh).
//
//   build/bench_peaks FRAME OUT_DIR
// prints "<mode> <median seconds> <spots>" per mode and writes
// OUT_DIR/qelm_<mode>.txt with one "x y" line per spot.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/load.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/window_start.h"
#include "peaks/circle_tables.h"
#include "peaks/peak_search.h"
#include "peaks/state.h"

namespace {

double median_seconds(int runs, int& spots, const int32_t* data, int width, int height)
{
    std::vector<double> times;
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        spots = dps_peaksearch(data, width, height, 0, 6, 5.0);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool save_spots(const std::string& path, int n)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (int i = 0; i < n; i++)
        if (peak_list[i].isigma != rejected_peak) std::fprintf(f, "%.3f %.3f\n", peak_list[i].column, peak_list[i].row);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_peaks FRAME OUT_DIR\n");
        return 2;
    }
    standalone_mode = 1;
    if (load_image_group(argv[1], main_image) != 1) return 1;
    image_nx = main_image.total_pixels_x;
    image_ny = main_image.total_pixels_y;
    if (chdir(argv[2]) != 0) return 1;  // the search writes its peak files here
    init_circle_tables();
    find_peaks = 0;
    const struct {
        const char* name;
        peak_search_switches switches;
    } modes[] = {{"fast", {1, 1, 0}}, {"thorough", {0, 1, 0}}};
    for (const auto& m : modes) {
        window_search_switches = m.switches;
        int spots = 0;
        const double seconds = median_seconds(5, spots, main_image.Idata, image_nx, image_ny);
        std::printf("%s %.6f %d\n", m.name, seconds, spots);
        if (!save_spots(std::string("qelm_") + m.name + ".txt", spots)) return 1;
    }
    return 0;
}
