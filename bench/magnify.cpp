// Enlarges the region of a 972 x 960 Magnify window at magnifications 1, 8
// and 128 (4-byte pixels) and projects the X mesh of the region at
// magnification 1, beside the memcpy floor of the window's bytes in this run.
// With a path argument the region pixels at m 1 are written there for the
// numpy peer (bench/run_magnify.sh).
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "ui/views/gl_view.h"
#include "ui/views/mag_zoom_impl.h"
#include "ui/views/magnify_state.h"
#include "ui/views/mesh.h"
#include "ui/views/state.h"

int main(int argc, char** argv)
{
    const int W = 972, H = 960;
    const std::vector<int32_t> frame = bench::detector_frame(bench::frame_width, bench::frame_height);
    std::vector<uint32_t> out((size_t)W * H);
    const double floor = bench::memcpy_bandwidth(out.size() * 4);
    std::printf("window %d x %d, 4-byte pixels; memcpy of the window: %.3f ms\n", W, H,
                out.size() * 4 / floor * 1e3);
    for (int m : {1, 8, 128}) {
        const int rnx = ((W + m - 1) / m) | 1, rny = ((H + m - 1) / m) | 1;
        std::vector<uint32_t> cells((size_t)rnx * rny);
        for (int y = 0; y < rny; y++)
            for (int x = 0; x < rnx; x++) cells[(size_t)y * rnx + x] = frame[(size_t)y * bench::frame_width + x];
        const double t = bench::best_seconds(20, [&] { mag_zoom_cells(cells.data(), rnx, rny, out.data(), W, H, m); });
        std::printf("qelm enlarge m %3d (%d x %d cells): %.3f ms\n", m, rnx, rny, t * 1e3);
    }
    const int nx = W | 1, ny = H | 1;
    std::vector<int32_t> region((size_t)nx * ny);
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++) region[(size_t)y * nx + x] = frame[(size_t)y * bench::frame_width + x];
    if (argc > 1 && !bench::save_frame(argv[1], region)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    magnification = 1;
    hist_offset = 0, hist_factor = 1, ovf_value = 65000, data_min = 0, data_max = 65535;
    reset_trackball();
    const double t = bench::best_seconds(10, [&] { project_mesh(region.data(), nx, ny, W, H); });
    std::printf("qelm project_mesh m 1 (%d x %d points): %.3f ms\n", nx, ny, t * 1e3);
    return 0;
}
