// The radial profile (circular averages out to rmax 2000) of a 4096 x 4096
// frame with each sampler at oversampling 1, 2 and 4, for its peer
// (bench/run_radial_profile.sh), which times pyFAI's integrate1d in turn with
// these calls.
//
//   bench_radial_profile DIR          writes the frame and every profile to DIR,
//                                     prints the memcpy floor and checks that the
//                                     plain x86-64 forms give the AVX2 forms' values
//   bench_radial_profile DIR serve    reads DIR/frame.i32, then for each line
//                                     "SAMPLER OVERSAMPLING" of its input prints
//                                     the seconds of one radius() call
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "ui/views/sampling.h"

namespace {
constexpr int side = 4096, rmax = 2000;
constexpr double cx = 2048.3, cy = 2047.6;

struct sampler_row {
    const char* name;
    sampler_fn f;
};
const sampler_row samplers[] = {{"nearest", interp_nearest}, {"linear", interp_linear}, {"spline", interp_spline}};

bool save_floats(const std::string& path, const std::vector<float>& v)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(v.data(), sizeof(float), v.size(), f) == v.size();
    return std::fclose(f) == 0 && ok;
}

bool load_frame(const std::string& path, std::vector<int32_t>& frame)
{
    frame.assign(size_t(side) * side, 0);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fread(frame.data(), sizeof frame[0], frame.size(), f) == frame.size();
    std::fclose(f);
    return ok;
}

// The profile of frame with sampler f at oversampling s into out.
void profile(const std::vector<int32_t>& frame, sampler_fn f, int s, bool plain, std::vector<float>& out)
{
    out.assign(size_t(rmax) * s + 1, 0.0f);
    std::vector<float> q(size_t(circle_sample_count(rmax + 1, s)) + 16);
    sample_source src{frame.data(), side, side, f, plain};
    radius(src, rmax, s, out.data(), cx, cy, 1, q.data(), q.size());
}

int serve(const std::string& dir)
{
    std::vector<int32_t> frame;
    if (!load_frame(dir + "/frame.i32", frame)) return 1;
    std::vector<float> out;
    char name[32];
    int s = 0;
    while (std::scanf("%31s %d", name, &s) == 2) {
        sampler_fn f = nullptr;
        for (const sampler_row& row : samplers)
            if (std::strcmp(row.name, name) == 0) f = row.f;
        if (!f || s < 1) return 1;
        std::printf("%.6f\n", bench::best_seconds(1, [&] { profile(frame, f, s, false, out); }));
        std::fflush(stdout);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string dir = argc > 1 ? argv[1] : ".";
    if (argc > 2 && std::strcmp(argv[2], "serve") == 0) return serve(dir);
    std::vector<int32_t> frame(size_t(side) * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            frame[size_t(y) * side + size_t(x)] = int32_t(std::lround(1000.0 + 20000.0 * std::exp(-r2 / (2 * 600.0 * 600.0))));
        }
    double floor = bench::memcpy_bandwidth(frame.size() * 4);
    std::printf("frame %d x %d, rmax %d, centre (%.1f, %.1f); memcpy of the frame: %.3f ms\n", side, side, rmax, cx,
                cy, frame.size() * 4 / floor * 1e3);
    if (!bench::save_frame(dir + "/frame.i32", frame)) return 1;
    std::vector<float> wide, plain;
    for (int s : {1, 2, 4})
        for (const sampler_row& row : samplers) {
            profile(frame, row.f, s, false, wide);
            if (!save_floats(dir + "/radial_" + row.name + "_" + std::to_string(s) + ".f32", wide)) return 1;
        }
    for (const sampler_row& row : samplers) {
        profile(frame, row.f, 4, false, wide);
        double t = bench::best_seconds(1, [&] { profile(frame, row.f, 4, true, plain); });
        std::printf("qelm radius %-7s oversampling 4, plain x86-64 forms alone: %.3f s, %s\n", row.name, t,
                    plain == wide ? "the AVX2 forms' values" : "values DIFFER from the AVX2 forms'");
    }
    return 0;
}
