// Decoding a 2463 x 2527 byte-offset frame (the size of a Pilatus 6M image):
// qelm's miniCBF read and its decoders beside python3-fabio on the same file
// and beside a memcpy of the decoded size. qelm and fabio take turns, and each
// figure is the median over the rounds of the medians within one, printed
// with the load average.
//
//   cmake --build build --target bench_cbf_decode && build/bench_cbf_decode [frame.cbf]
//
// Without a file name the frame is written by bench/cbf_fabio_frame.py.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/image.h"
#include "core/raw_layout.h"
#include "formats/cbf.h"
#include "formats/cbf_decode.h"
#include "formats/minicbf.h"

namespace {

const std::string script = std::string(QELM_SOURCE_DIR) + "/bench/cbf_fabio_frame.py";

constexpr int rounds = 7;  // turns of qelm and fabio

// Median of runs, seconds.
double median(const std::function<void()>& work, int runs = 5) { return bench::median_seconds(runs, work); }

// Takes its vector by value, so sorting leaves the caller's round order alone. An even count gives
// the upper of the two middle values and an empty vector gives 0; with 7 rounds it is the fourth
// smallest.
double median_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Opens, reads and closes the file on each call, so a timing of it covers the whole way from file
// to main_image. The first bytes, up to 512, are read here and handed over in cbf_input with the
// still open stream. Only a result of 1 counts as success.
bool read_minicbf_file(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char ahead[516];
    size_t n = std::fread(ahead, 1, 512, f);
    cbf_input in{f, ahead, n};
    // Static keeps this large buffer off the stack; the terminator written below empties it again
    // for each call.
    static char header[81024];
    header[0] = '\0';
    bool scaled = false;
    int result = read_minicbf_image(path.c_str(), main_image, in, header, sizeof header, &scaled);
    std::fclose(f);
    return result == 1;
}

// The last column is a speed ratio, reference over seconds: 10 ms against a reference of 20 ms
// prints 2.00, and values below 1 are slower than fabio's decoder.
void row(const char* what, double seconds, double reference)
{
    std::printf("  %-44s %8.2f ms  %6.2f x fabio's decoder\n", what, seconds * 1e3,
                reference / seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string path = argc > 1 ? argv[1] : "/tmp/qelm_bench_frame.cbf";
    // The script writes the frame only when no path was given; a file named by the user is read as
    // it is.
    if (argc < 2 && std::system(("/usr/bin/python3 '" + script + "' write " + path).c_str()) != 0) {
        std::fprintf(stderr, "cannot write the frame with python3-fabio\n");
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::string text(bytes.begin(), bytes.end());
    // These four bytes mark the start of the binary section, so the compressed data begins 4 bytes
    // after the match.
    size_t start = text.find("\x0c\x1a\x04\xd5");
    size_t key = text.find("X-Binary-Size:");
    if (start == std::string::npos || key == std::string::npos) {
        std::fprintf(stderr, "%s is no byte-offset CBF file\n", path.c_str());
        return 1;
    }
    // 14 is the length of "X-Binary-Size:"; strtoull skips the blanks after it and stops at the
    // first character that is no digit.
    size_t size = std::strtoull(text.c_str() + key + 14, nullptr, 10);
    const unsigned char* section = bytes.data() + start + 4;

    // This untimed read comes first because it puts the image dimensions into main_image, from
    // which the output buffers are sized.
    if (!read_minicbf_file(path)) return 1;
    int64_t pixels = int64_t(main_image.total_pixels_x) * main_image.total_pixels_y;
    // The vectors are zero-filled here, so their memory has been written once before any timing
    // starts.
    std::vector<int32_t> out(static_cast<size_t>(pixels)), copy(static_cast<size_t>(pixels));

    std::vector<double> fabio_open, fabio_decoder, fabio_cpu, decode, decode_cpu, whole, library_path;
    // Each round times qelm and then fabio, so a change in the machine's load during the run falls
    // on both.
    for (int round = 0; round < rounds; round++) {
        auto decode_section = [&] { uncompress_byte_offset(section, size, out.data(), pixels); };
        decode.push_back(median(decode_section));
        // A second set of five runs, on the calling thread's CPU clock, which leaves out time
        // spent waiting for a processor.
        decode_cpu.push_back(bench::median_seconds(5, decode_section, bench::thread_cpu_seconds));
        whole.push_back(median([&] { read_minicbf_file(path); }));
        library_path.push_back(median([&] {
            char header[1] = "";
            read_cbf(path.c_str(), main_image, header);
        }, 3));
        double open = 0, decoder = 0, cpu = 0;
        FILE* peer = popen(("/usr/bin/python3 '" + script + "' time '" + path + "'").c_str(), "r");
        // The script must print three numbers in seconds: the whole open, the decoder alone and
        // the decoder's CPU time. Anything less ends the benchmark, since a missing turn would
        // leave the medians uneven.
        if (!peer || std::fscanf(peer, "%lf %lf %lf", &open, &decoder, &cpu) != 3) {
            std::fprintf(stderr, "cannot time python3-fabio\n");
            return 1;
        }
        pclose(peer);
        fabio_open.push_back(open);
        fabio_decoder.push_back(decoder);
        fabio_cpu.push_back(cpu);
    }
    // The slow decoder is timed after the rounds, as the median of three reads, and the switch is
    // cleared again afterwards.
    slow_cbf = 1;
    double slow = median([&] {
        char header[1] = "";
        read_cbf(path.c_str(), main_image, header);
    }, 3);
    slow_cbf = 0;
    // out still holds the decoded frame. At 4 bytes a pixel, 2463 x 2527 pixels make about 24.9 MB
    // to copy.
    double floor = median([&] { std::memcpy(copy.data(), out.data(), size_t(pixels) * 4); });
    const double fabio = median_of(fabio_decoder);
    double load = 0.0;
    getloadavg(&load, 1);

    std::printf("%s: %d x %d pixels, %zu compressed bytes; medians of %d rounds, qelm and fabio in turn; "
                "load %.1f\n",
                path.c_str(), main_image.total_pixels_x, main_image.total_pixels_y, size, rounds, load);
    row("fabio: decByteOffset as fabio.open calls it", fabio, fabio);
    // This ratio compares CPU times, unlike the wall times in the rows around it; above 1 means
    // qelm used less CPU.
    std::printf("  %-44s %8.2f ms CPU, qelm's uncompress_byte_offset %.2f ms CPU: %.2f x fabio's\n",
                "the same, CPU time of the decoding thread", median_of(fabio_cpu) * 1e3, median_of(decode_cpu) * 1e3,
                median_of(fabio_cpu) / median_of(decode_cpu));
    row("fabio: fabio.open(path).data", median_of(fabio_open), fabio);
    row("qelm: uncompress_byte_offset on the section", median_of(decode), fabio);
    row("qelm: miniCBF read (file to image)", median_of(whole), fabio);
    row("qelm: CBFlib read, fast decoder", median_of(library_path), fabio);
    row("qelm: CBFlib read, -slowcbf (one round)", slow, fabio);
    row("memcpy of the decoded size", floor, fabio);
    return 0;
}
