// The radial profile (circular averages out to rmax 2000) of a 4096 x 4096
// frame with each sampler at oversampling 1 and 4 (the first call and the best
// of three, as the peer times pyFAI), and at oversampling 4 with the plain
// x86-64 forms alone, beside the memcpy floor of the frame. With a directory
// argument the frame and the averages go there for the numpy peer
// (bench/run_radial_profile.sh), which times numpy.bincount's radial mean and
// map_coordinates on the same points and prints the agreement.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "ui/views/sampling.h"

namespace {
constexpr int side = 4096, rmax = 2000;
constexpr double cx = 2048.3, cy = 2047.6;

bool save_floats(const std::string& path, const std::vector<float>& v)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(v.data(), sizeof(float), v.size(), f) == v.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<int32_t> frame(size_t(side) * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            frame[size_t(y) * side + size_t(x)] = int32_t(std::lround(1000.0 + 20000.0 * std::exp(-r2 / (2 * 600.0 * 600.0))));
        }
    double floor = bench::memcpy_bandwidth(frame.size() * 4);
    std::printf("frame %d x %d, rmax %d, centre (%.1f, %.1f); memcpy of the frame: %.3f ms\n", side, side, rmax, cx,
                cy, frame.size() * 4 / floor * 1e3);
    std::string dir = argc > 1 ? argv[1] : "";
    if (!dir.empty() && !bench::save_frame(dir + "/frame.i32", frame)) return 1;
    struct sampler_row { const char* name; sampler_fn f; } samplers[] = {
        {"nearest", interp_nearest}, {"linear", interp_linear}, {"spline", interp_spline}};
    for (int s : {1, 4})
        for (const sampler_row& row : samplers) {
            std::vector<float> out(size_t(rmax) * s + 1);
            std::vector<float> q(size_t(circle_sample_count(rmax + 1, s)) + 16);
            sample_source src{frame.data(), side, side, row.f};
            auto profile = [&] { radius(src, rmax, s, out.data(), cx, cy, 1, q.data(), q.size()); };
            double first = bench::best_seconds(1, profile), t = bench::best_seconds(3, profile);
            std::printf("qelm radius %-7s oversampling %d: %.3f s (first call %.3f s)\n", row.name, s, t, first);
            if (!dir.empty()) save_floats(dir + "/radial_" + row.name + "_" + std::to_string(s) + ".f32", out);
        }
    for (const sampler_row& row : samplers) {
        std::vector<float> out(size_t(rmax) * 4 + 1), wide(out.size());
        std::vector<float> q(size_t(circle_sample_count(rmax + 1, 4)) + 16);
        sample_source src{frame.data(), side, side, row.f};
        radius(src, rmax, 4, wide.data(), cx, cy, 1, q.data(), q.size());
        src.plain = true;
        double t = bench::best_seconds(1, [&] { radius(src, rmax, 4, out.data(), cx, cy, 1, q.data(), q.size()); });
        std::printf("qelm radius %-7s oversampling 4, plain x86-64: %.3f s%s\n", row.name, t,
                    out == wide ? "" : " (values differ from the AVX2 forms!)");
    }
    return 0;
}
