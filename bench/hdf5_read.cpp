// Reads one 4148 x 4362 bitshuffle+LZ4 frame with read_hdf5 (the cached-file
// path that slab stepping takes) and prints the best time beside h5py with
// hdf5plugin reading the same frame and beside a memcpy of the frame's size.
//
//   cmake --build build --target bench_hdf5_read
//   build/bench_hdf5_read [uint16|uint32] [repeats]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/run_modes.h"
#include "core/window_start.h"
#include "hdf5/reader.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns the shortest of the repeats in seconds, or -1 as soon as one call of work reports
// failure, which the table then shows as -1000.00 ms. repeats must be at least 1, because
// otherwise work is not run and the starting 1e30 comes back.
template <typename Work>
double best_of(int repeats, Work work)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!work()) return -1;
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// Runs the Python script as a separate process and takes the first number it prints as seconds.
// Its own timing is used, so the interpreter's start is not measured here. If the pipe can't be
// opened or no number arrives, the result is -1.
double peer_time(const std::string& script, const std::string& file, int repeats)
{
    std::string command = "/usr/bin/python3 '" + script + "' time '" + file + "' " + std::to_string(repeats);
    FILE* pipe = popen(command.c_str(), "r");
    double t = -1;
    if (pipe && std::fscanf(pipe, "%lf", &t) != 1) t = -1;
    if (pipe) pclose(pipe);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string dtype = argc > 1 ? argv[1] : "uint32";
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string script = std::string(QELM_SOURCE_DIR) + "/bench/hdf5_frame.py";
    const std::string file = "/tmp/qelm_bench_frame_" + dtype + ".h5";
    // The frame is made only if its file is absent, and later runs reuse it; the type in the name
    // keeps the uint16 and uint32 frames apart.
    if (std::system(("test -f '" + file + "' || /usr/bin/python3 '" + script + "' make '" + file + "' " + dtype)
                        .c_str()) != 0)
        return 1;

    standalone_mode = 1;
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);  // the reader's "Reading slab" lines
    if (read_hdf5(file.c_str(), main_image) != 1) {  // opens the file and builds its header
        std::printf("bench_hdf5_read: can not read %s\n", file.c_str());
        return 1;
    }
    const double ours = best_of(repeats, [&] { return read_hdf5(file.c_str(), main_image) == 1; });
    // Set only after the first loop, so the two figures differ by this switch while the file and
    // image stay the same.
    parallel = 1;
    const double ours_parallel = best_of(repeats, [&] { return read_hdf5(file.c_str(), main_image) == 1; });
    (void)quiet;

    // The copy is sized by the stored element: 4148 x 4362 pixels are about 36.2 MB as uint16 and
    // 72.4 MB as uint32. Any type other than uint16 counts as 4 bytes.
    const size_t element = dtype == "uint16" ? 2 : 4;
    const size_t bytes = size_t(main_image.total_pixels_x) * size_t(main_image.total_pixels_y) * element;
    std::vector<char> from(bytes, 1), to(bytes, 0);
    const double copy = best_of(repeats, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        // Reading a byte back gives best_of its success value and makes use of the copied data.
        return to[bytes / 2] == 1;
    });
    const double peer = peer_time(script, file, repeats);

    // The thread count is OpenMP's upper limit, not a count of the threads a read used.
    std::printf("one %d x %d %s frame, bitshuffle+LZ4, best of %d (OpenMP threads: %d)\n",
                main_image.total_pixels_x, main_image.total_pixels_y, dtype.c_str(), repeats,
                omp_get_max_threads());
    std::printf("  qelm read_hdf5             %8.2f ms\n", ours * 1e3);
    std::printf("  qelm read_hdf5 -parallel   %8.2f ms\n", ours_parallel * 1e3);
    std::printf("  h5py + hdf5plugin          %8.2f ms\n", peer * 1e3);
    std::printf("  memcpy of %5.1f MB          %8.2f ms\n", bytes / 1e6, copy * 1e3);
    return 0;
}
