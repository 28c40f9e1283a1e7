// Shared pieces of the benchmarks: a detector-like test frame, a clock, and
// the memcpy floor measured on the machine in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

constexpr int frame_width = 4148;   // a 16M-pixel detector frame
constexpr int frame_height = 4362;

// Seconds of wall time of the best of runs calls of work.
template <typename Work>
double best_seconds(int runs, Work work)
{
    double best = 1e30;
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        work();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// Seconds on the wall clock, and of CPU time of the calling thread (what a
// busy machine leaves of the wall time).
inline double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
inline double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Seconds (by clock, the wall clock unless told) of the median of runs calls of work.
template <typename Work>
double median_seconds(int runs, Work work, double (*clock)() = wall_seconds)
{
    std::vector<double> times;
    for (int r = 0; r < runs; r++) {
        const double t0 = clock();
        work();
        times.push_back(clock() - t0);
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2];
}

// A diffraction-like frame of unsigned 16-bit counts held as int32: a smooth
// background of about 40 with noise, a lattice of spots, saturated spot
// cores (65535), and module gaps of 0, deterministic.
inline std::vector<int32_t> detector_frame(int nx, int ny)
{
    std::vector<int32_t> v(size_t(nx) * ny);
    uint32_t seed = 12345;
    for (int y = 0; y < ny; y++) {
        for (int x = 0; x < nx; x++) {
            seed = seed * 1664525u + 1013904223u;
            int value = 30 + (x + y) % 23 + int(seed >> 28);
            const int sx = x % 37, sy = y % 41;
            if (sx < 3 && sy < 3) value = (sx == 1 && sy == 1) ? int(5000 + (seed >> 16) % 60536) : 900;
            if ((x * 7 + y * 3) % 104729 == 0) value = 65535;
            if (x % 500 >= 487 || y % 520 >= 503) value = 0;  // gaps between modules
            v[size_t(y) * nx + x] = value;
        }
    }
    return v;
}

// Bytes copied per second by memcpy between two buffers of the given size.
inline double memcpy_bandwidth(size_t bytes)
{
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    double s = best_seconds(5, [&] { std::memcpy(to.data(), from.data(), bytes); });
    if (to[bytes / 2] != 1) std::puts("memcpy failed");
    return double(bytes) / s;
}

// Writes the frame as little-endian int32 for the peer programs.
inline bool save_frame(const std::string& path, const std::vector<int32_t>& v)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(v.data(), sizeof v[0], v.size(), f) == v.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace bench
