/*
 * Checks the pixel buffers behind the loaded image and the passes that turn packed 16-bit or 8-bit
 * values into 32-bit ones. The buffer tests follow capacity, reuse, failure and alignment through
 * the shared globals. The loading tests compare an image group with words read straight from its
 * file. The widening tests compute minimum, maximum, mean and counts serially, then require the
 * same results on several thread counts.
 */
#include "core/image.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/load.h"
#include "core/run_modes.h"
#include "core/widen_impl.h"
#include "read_support.h"

// A request that fits keeps the buffer and its capacity; a larger one replaces it with exactly the
// size asked for. Here n / 2 leaves the capacity at n, and 5 * n raises it.
TEST(ImageBuffers, SameSizeReusesLargerReplaces)
{
    // Sizes above what earlier tests of this process left the buffer.
    const int64_t n = idata_capacity_now() + 1000;
    ASSERT_EQ(alloc_idata(n), 1);
    int32_t* first = main_image.Idata;
    ASSERT_EQ(alloc_idata(n), 1);
    EXPECT_EQ(main_image.Idata, first);
    ASSERT_EQ(alloc_idata(n / 2), 1);
    EXPECT_EQ(idata_capacity_now(), n);
    ASSERT_EQ(alloc_idata(5 * n), 1);
    EXPECT_EQ(idata_capacity_now(), 5 * n);
    main_image.Idata[5 * n - 1] = 7;  // the whole buffer is usable (ASan checks)
}

TEST(ImageBuffers, OversizedRequestFailsCleanly)
{
    ASSERT_EQ(alloc_tmp_idata(10), 1);
    // 2^40 values of 4 bytes are 4 TiB. The failed request must also drop the earlier 10-value
    // buffer, leaving capacity 0 and a null pointer that agree with each other, and a later small
    // request must work again.
    EXPECT_EQ(alloc_tmp_idata(int64_t(1) << 40), -1);
    EXPECT_EQ(tmp_idata_capacity_now(), 0);
    EXPECT_EQ(mar2.Idata, nullptr);
    EXPECT_EQ(alloc_tmp_idata(10), 1);
}

TEST(ImageBuffers, DirectIoBuffersArePageAligned)
{
    o_direct = 1;
    // The request exceeds the present capacity because a smaller one would keep a buffer allocated
    // before o_direct was set, and its alignment would prove nothing.
    ASSERT_EQ(alloc_idata(idata_capacity_now() + 4096), 1);
    o_direct = 0;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(main_image.Idata) % 4096, 0u);
}

TEST(WidenU16Histogram, WidensInPlaceAndCounts)
{
    std::vector<int32_t> buffer(3);
    const uint16_t values[3] = {0, 65535, 7};
    // The three words take the first 6 of the buffer's 12 bytes. Widening in place must not
    // overwrite words still unread: storing element 0 as 32 bits already covers word 1.
    std::memcpy(buffer.data(), values, sizeof values);
    static histogram bins;
    int32_t lo = -1, hi = -1;
    float mean = 0;
    widen_u16_histogram(buffer.data(), 3, &lo, &hi, &mean, bins);
    EXPECT_EQ(buffer, (std::vector<int32_t>{0, 65535, 7}));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 65535);
    // The mean is (0 + 65535 + 7) / 3 = 21847.33.
    EXPECT_NEAR(mean, 21847.33f, 0.01f);
    EXPECT_EQ(bins[0], 1);
    EXPECT_EQ(bins[7], 1);
    EXPECT_EQ(bins[65535], 1);
    // The slot after the last possible 16-bit value is not a count; the pass leaves -1 in it.
    EXPECT_EQ(bins[65536], -1);
    EXPECT_EQ(bins[1], 0);
}

TEST(WidenU16Histogram, LargeBufferMatchesScalarWidening)
{
    const int n = 100003;
    std::vector<int32_t> buffer(n);
    std::vector<uint16_t> src(n);
    // The cast wraps modulo 65536, so i = 9 gives 71271 - 65536 = 5735. The factor is odd, so any
    // 65536 consecutive i give each 16-bit value once, and n is larger than that.
    for (int i = 0; i < n; i++) src[i] = uint16_t(i * 7919u);
    std::memcpy(buffer.data(), src.data(), n * 2);
    static histogram bins;
    int32_t lo, hi;
    float mean;
    widen_u16_histogram(buffer.data(), n, &lo, &hi, &mean, bins);
    for (int i = 0; i < n; i++) ASSERT_EQ(buffer[i], src[i]) << i;
}

// Large, small, large again: every load shows its own file only, with no
// pixel or histogram count left from an earlier, larger image in the kept
// buffers. The frames come from fabio (tests/fixtures/reuse_fixtures.py); the
// expected values are the file's own little-endian words after its header.
class BufferReuse : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        ASSERT_TRUE(run_fixture_script("reuse_fixtures.py", dir));
    }
    static void TearDownTestSuite() { remove_dir(); }
};

namespace {

std::vector<int32_t> file_words(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string head(bytes.data(), std::min<size_t>(bytes.size(), 512));
    const size_t key = head.find("HEADER_BYTES=");
    // The 13 skips the length of the key itself, and atoi then stops at the first character after
    // the number. A file without the key is taken to have a 512-byte header.
    const size_t start = key == std::string::npos ? 512 : size_t(std::atoi(head.c_str() + key + 13));
    std::vector<int32_t> words((bytes.size() - start) / 2);
    for (size_t i = 0; i < words.size(); i++) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start + 2 * i;
        // Joining the bytes by hand gives little-endian words on any host, and unsigned char keeps
        // high bytes from turning negative. Bytes 0x34 0x12 give 4660.
        words[i] = p[0] | p[1] << 8;
    }
    return words;
}

}  // namespace

TEST_F(BufferReuse, LargeSmallLargeLeavesNoStalePixels)
{
    const struct {
        const char* name;
        int side;
    } loads[] = {{"large_a", 4096}, {"small", 100}, {"large_b", 4096}};
    for (const auto& load : loads) {
        const std::vector<int32_t> expected = file_words(at(std::string(load.name) + ".img"));
        // Checks the reference itself first: a wrong header length would change the number of
        // words and make the later comparisons meaningless.
        ASSERT_EQ(expected.size(), size_t(load.side) * load.side) << load.name;
        testing::internal::CaptureStderr();
        ASSERT_EQ(load_image_group(at(std::string(load.name) + ".img").c_str(), main_image), 1) << load.name;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(main_image.total_pixels_x, load.side);
        ASSERT_EQ(main_image.total_pixels_y, load.side);
        // Compared as one truth value, so that a mismatch does not print millions of pixels.
        EXPECT_TRUE(image_values(main_image) == expected) << load.name;

        std::vector<int32_t> bins(65536, 0);
        int64_t sum = 0;
        for (int32_t v : expected) {
            // The index stays within the 65536 bins because file_words yields values from 0 to
            // 65535.
            bins[size_t(v)]++;
            sum += v;
        }
        EXPECT_EQ(fast_stats, 1) << load.name;
        EXPECT_EQ(data_min, *std::min_element(expected.begin(), expected.end())) << load.name;
        EXPECT_EQ(data_max, *std::max_element(expected.begin(), expected.end())) << load.name;
        // Exact equality is fair here: the integer sum stays far below 2^53, so double holds it
        // exactly and the result is rounded to float once.
        EXPECT_EQ(image_mean, float(double(sum) / double(expected.size()))) << load.name;
        EXPECT_TRUE(std::equal(bins.begin(), bins.end(), image_histogram)) << load.name;
        // Cleared so that the next load has to set the flag itself to pass the check above.
        fast_stats = 0;
    }
}

namespace {

// Sizes on both sides of the one-thread limit, odd, and one of a single value.
constexpr int64_t widen_sizes[] = {1, 4097, 641 * 457, 2049 * 1031};
// The counts include 3, which does not divide the sizes evenly, and go beyond the number of values
// when the size is 1.
constexpr int thread_counts[] = {1, 2, 3, 8, 16};

// Random 16-bit words with 0 and 65535 at both ends and runs of one value.
std::vector<uint16_t> words_with_extremes(int64_t n, unsigned seed)
{
    std::vector<uint16_t> words(static_cast<size_t>(n));
    uint32_t x = seed;
    for (int64_t i = 0; i < n; i++) {
        x = x * 1664525u + 1013904223u;
        // Positions 0 to 999 hold 40, 1000 to 2999 pseudo-random words, 3000 to 3999 hold 40
        // again, and so on. The upper half of x is taken because the low bits of such a generator
        // repeat after short periods.
        words[size_t(i)] = (i / 1000) % 3 == 0 ? uint16_t(40) : uint16_t(x >> 16);
    }
    words.front() = 65535;
    // The size checks keep these writes inside the vector and apart from each other. A single
    // value stays 65535, so minimum and maximum are then equal.
    if (n > 1) words[1] = 0;
    if (n > 2) words.back() = 0;
    if (n > 3) words[size_t(n - 2)] = 65535;
    return words;
}

// Restores the OpenMP thread count a test changes; meanwhile "-parallel" is
// on, so the count set is the count used whatever the machine's load.
struct thread_count_guard {
    // Read when the guard is built, before the test sets its own count. The destructor puts it
    // back even when a failed ASSERT leaves the test early.
    int saved = omp_get_max_threads();
    thread_count_guard() { parallel = 1; }
    ~thread_count_guard()
    {
        omp_set_num_threads(saved);
        parallel = 0;
    }
};

}  // namespace

TEST(WidenU16Histogram, EqualsTheSerialPassOnAnyThreadCount)
{
    thread_count_guard guard;
    static histogram bins;
    for (int64_t n : widen_sizes) {
        const std::vector<uint16_t> words = words_with_extremes(n, unsigned(n));
        std::vector<int32_t> expected_bins(65536, 0);
        int64_t sum = 0;
        for (uint16_t w : words) {
            expected_bins[w]++;
            sum += w;
        }
        const float expected_mean = float(double(sum) / double(n));
        const int32_t expected_lo = *std::min_element(words.begin(), words.end());
        const int32_t expected_hi = *std::max_element(words.begin(), words.end());
        for (int threads : thread_counts) {
            omp_set_num_threads(threads);
            // No 16-bit word widens to -7, so an element the pass skipped in the upper half shows
            // up. The buffer is made anew for each thread count because the pass overwrites its
            // packed input.
            std::vector<int32_t> buffer(size_t(n), -7);
            std::memcpy(buffer.data(), words.data(), size_t(n) * 2);
            int32_t lo = -1, hi = -1;
            float mean = -1;
            widen_u16_histogram(buffer.data(), n, &lo, &hi, &mean, bins);
            const std::string what = std::to_string(n) + " values, " + std::to_string(threads) + " threads";
            EXPECT_TRUE(std::equal(words.begin(), words.end(), buffer.begin())) << what;
            EXPECT_EQ(lo, expected_lo) << what;
            EXPECT_EQ(hi, expected_hi) << what;
            EXPECT_EQ(mean, expected_mean) << what;
            // bins is reused from run to run, so counts left by an earlier size or thread count
            // would fail this comparison.
            EXPECT_TRUE(std::equal(expected_bins.begin(), expected_bins.end(), bins)) << what;
            EXPECT_EQ(bins[65536], -1) << what;
        }
    }
}

// The same pass over words still in a file, read at an odd offset after a
// header: the values and counts of the serial widening on any thread count,
// and a file that ends first is a failed read.
TEST(ReadU16Histogram, EqualsTheSerialPassOnAnyThreadCount)
{
    thread_count_guard guard;
    static histogram bins;
    const std::string path = testing::TempDir() + "/qelm_read_u16_histogram.bin";
    constexpr int64_t header = 517;
    for (int64_t n : widen_sizes) {
        const std::vector<uint16_t> words = words_with_extremes(n, unsigned(n) + 3);
        {
            // The inner block closes the stream, which flushes the data before the file is opened
            // for reading.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << std::string(size_t(header), '{');
            out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(n * 2));
        }
        std::vector<int32_t> expected_bins(65536, 0);
        int64_t sum = 0;
        for (uint16_t w : words) {
            expected_bins[w]++;
            sum += w;
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        for (int threads : thread_counts) {
            omp_set_num_threads(threads);
            std::vector<int32_t> buffer(size_t(n), -7);
            int32_t lo = -1, hi = -1;
            float mean = -1;
            const std::string what = std::to_string(n) + " values, " + std::to_string(threads) + " threads";
            // One descriptor serves all thread counts, so each call has to start at the given
            // offset wherever earlier reads ended.
            ASSERT_EQ(read_u16_histogram(fileno(file), header, buffer.data(), n, &lo, &hi, &mean, bins), 1) << what;
            EXPECT_TRUE(std::equal(words.begin(), words.end(), buffer.begin())) << what;
            EXPECT_EQ(lo, *std::min_element(words.begin(), words.end())) << what;
            EXPECT_EQ(hi, *std::max_element(words.begin(), words.end())) << what;
            EXPECT_EQ(mean, float(double(sum) / double(n))) << what;
            EXPECT_TRUE(std::equal(expected_bins.begin(), expected_bins.end(), bins)) << what;
            EXPECT_EQ(bins[65536], -1) << what;
            // One value more than the file holds.
            std::vector<int32_t> longer(size_t(n) + 1);
            // The buffer has room for n + 1 values, so the failure comes from the file ending 2
            // bytes early and not from the memory.
            EXPECT_EQ(read_u16_histogram(fileno(file), header, longer.data(), n + 1, &lo, &hi, &mean, bins), -1)
                << what;
        }
        std::fclose(file);
    }
    std::remove(path.c_str());
}

// The readers' plain widening, per element type, on any number of threads.
template <typename T>
void expect_widening_on_any_thread_count()
{
    thread_count_guard guard;
    for (int64_t n : widen_sizes) {
        // Two words per element give 4 * n bytes, enough for elements of up to 4 bytes; narrower
        // types use just the front part.
        const std::vector<uint16_t> words = words_with_extremes(n * 2, unsigned(n));
        std::vector<T> elements(static_cast<size_t>(n));
        std::memcpy(elements.data(), words.data(), size_t(n) * sizeof(T));
        for (int threads : thread_counts) {
            omp_set_num_threads(threads);
            std::vector<int32_t> buffer(size_t(n), -7);
            std::memcpy(buffer.data(), elements.data(), size_t(n) * sizeof(T));
            // The conversion is not the identity, so skipping it or applying it twice is noticed.
            // An int16_t of -32768 becomes -98303, which needs the full 32-bit result.
            widen_in_place<T>(buffer.data(), n, [](T v) { return int32_t(v) * 3 + 1; });
            for (int64_t i = 0; i < n; i++)
                ASSERT_EQ(buffer[size_t(i)], int32_t(elements[size_t(i)]) * 3 + 1)
                    << sizeof(T) << "-byte elements, " << n << " values, " << threads << " threads, at " << i;
        }
    }
}

// Signed and unsigned types read the same bytes differently: the leading word 65535 is -1 as
// int16_t and gives -2, but gives 196606 as uint16_t.
TEST(WidenInPlace, EveryElementTypeOnAnyThreadCount)
{
    expect_widening_on_any_thread_count<uint16_t>();
    expect_widening_on_any_thread_count<int16_t>();
    expect_widening_on_any_thread_count<uint8_t>();
    expect_widening_on_any_thread_count<int8_t>();
}
