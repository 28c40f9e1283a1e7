/*
 * Runs the slab conversions, which turn one or more slabs of typed pixels into int32 values, and
 * compares the results with values worked out by hand or with another form of the same conversion.
 * A table of one-pixel cases fixes the rounding, wrapping and saturation rules. Larger
 * pseudo-random inputs then go through the serial functions once and through the parallel ones at
 * eight thread counts, and the two must agree exactly. Whether slabs are summed or averaged comes
 * from the global slab_sum, so it has to be set before each conversion that depends on it.
 */
#include "hdf5/slabs.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/raw_layout.h"
#include "core/series.h"

namespace {

// There is no unsigned 32-bit entry: the table covers such data through i32, where the bit pattern
// of the largest unsigned value reads as -1.
enum class element { i8, u8, i16, u16, i32, i64, f32, f64 };

// Converts one pixel whose slabs hold values (as the member's element type).
template <typename T, typename Member>
int32_t convert_one(Member member, const std::vector<double>& values, int slabs, int offset, double scale)
{
    std::vector<T> src;
    // The values arrive as double so that one table serves all types. Each must fit T, because
    // casting an out-of-range double to an integer type is undefined.
    for (double v : values) src.push_back(static_cast<T>(v));
    // No case expects 12345, so a conversion that leaves its output unwritten fails.
    int32_t out = 12345;
    member(&out, src.data(), 1, slabs, offset, scale);
    return out;
}

// The template type must match the element type of the function beside it, since src.data() is
// passed to it as a T pointer.
int32_t convert(element e, const std::vector<double>& v, int slabs, int offset, double scale)
{
    switch (e) {
    case element::i8: return convert_one<int8_t>(convert_slabs_int8, v, slabs, offset, scale);
    case element::u8: return convert_one<uint8_t>(convert_slabs_uint8, v, slabs, offset, scale);
    case element::i16: return convert_one<int16_t>(convert_slabs_int16, v, slabs, offset, scale);
    case element::u16: return convert_one<uint16_t>(convert_slabs_uint16, v, slabs, offset, scale);
    case element::i32: return convert_one<int32_t>(convert_slabs_int32, v, slabs, offset, scale);
    case element::i64: return convert_one<int64_t>(convert_slabs_int64, v, slabs, offset, scale);
    case element::f32: return convert_one<float>(convert_slabs_float, v, slabs, offset, scale);
    case element::f64: return convert_one<double>(convert_slabs_double, v, slabs, offset, scale);
    }
    return 0;
}

// With a single pixel, neighbouring entries of slabs are the same pixel in successive slabs, so
// the vector's length is also the slab count.
struct conversion_case {
    const char* what;
    element type;
    std::vector<double> slabs;  // one pixel, slab after slab
    int sum;                    // slab_sum
    int offset;
    double scale;
    int32_t expected;
};

const double nan_value = std::nan("");

TEST(SlabConversion, RulesOfEachElementType)
{
    // Averages round halves to even: 1 and 2 give 1.5 and then 2, while 2 and 3 give 2.5 and also
    // 2. Sums truncate the running value after each slab, so three slabs of 0.7 give 0 although
    // their full sum is 2.1, and 3 and 3 at scale 0.5 go 1.5 to 1, then 2.5 to 2. NaN and 3e9
    // become INT32_MIN, but 3e9 averaged with 1 fits and gives 1500000000. Integers wrap instead:
    // 2147483647 plus 1 is INT32_MIN, and 4294967301 keeps its low 32 bits, 5.
    const conversion_case cases[] = {
        {"avg halves to even 1,2", element::u16, {1, 2}, 0, 0, 1.0, 2},
        {"avg 2,3", element::u16, {2, 3}, 0, 0, 1.0, 2},
        {"avg 5,6", element::u16, {5, 6}, 0, 0, 1.0, 6},
        {"avg three 255", element::u8, {255, 255, 255}, 0, 0, 1.0, 255},
        {"sum i16 32767", element::i16, {32767, 32767}, 1, 0, 1.0, 65534},
        {"sum u16 65535", element::u16, {65535, 65535}, 1, 0, 1.0, 131070},
        {"sum i8 -128", element::i8, {-128, -128}, 1, 0, 1.0, -256},
        {"u32 max read as signed", element::i32, {-1}, 1, 0, 1.0, -1},
        {"float sum keeps single precision", element::f32, {16777216, 1}, 1, 0, 1.0, 16777216},
        {"double sum", element::f64, {16777216, 1}, 1, 0, 1.0, 16777217},
        {"float 1 + (1 - 2^-24)", element::f32, {1, 1 - std::ldexp(1.0, -24)}, 1, 0, 1.0, 2},
        {"double 1 + (1 - 2^-24)", element::f64, {1, 1 - std::ldexp(1.0, -24)}, 1, 0, 1.0, 1},
        {"running value truncated 0.7", element::f64, {0.7, 0.7, 0.7}, 1, 0, 1.0, 0},
        {"running value truncated -0.7", element::f64, {-0.7, -0.7, -0.7}, 1, 0, 1.0, 0},
        {"one slab toward zero 2.5", element::f64, {2.5}, 1, 0, 1.0, 2},
        {"one slab -2.5", element::f64, {-2.5}, 1, 0, 1.0, -2},
        {"one slab 3.5", element::f64, {3.5}, 1, 0, 1.0, 3},
        {"float NaN", element::f32, {nan_value}, 1, 0, 1.0, INT32_MIN},
        {"float 3e9", element::f32, {3e9}, 1, 0, 1.0, INT32_MIN},
        {"float -0.7", element::f32, {-0.7}, 1, 0, 1.0, 0},
        {"avg float 3e9 and 1", element::f32, {3e9, 1}, 0, 0, 1.0, 1500000000},
        {"avg with NaN", element::f32, {nan_value, 1}, 0, 0, 1.0, INT32_MIN},
        {"i64 low 32 bits", element::i64, {4294967301.0}, 1, 0, 1.0, 5},
        {"i64 2^40", element::i64, {1099511627776.0}, 1, 0, 1.0, 0},
        {"offset wraps before scale", element::i32, {2147483647}, 1, 1, 1.0, INT32_MIN},
        {"unscaled sum wraps", element::i32, {2147483647, 1}, 1, 0, 1.0, INT32_MIN},
        {"scaled sum truncates each slab", element::i16, {3, 3}, 1, 0, 0.5, 2},
        {"scaled avg", element::i16, {3, 3}, 0, 0, 0.5, 2},
        {"scaled sum negative", element::i16, {-3, -3}, 1, 0, 0.5, -2},
        {"scaled avg negative", element::i16, {-3, -3}, 0, 0, 0.5, -2},
        {"offset before scale with one slab", element::i16, {3}, 1, 1, 0.5, 2},
        {"offset after scale, sum", element::i16, {3, 3}, 1, 1, 0.5, 4},
        {"offset after scale, avg", element::i16, {3, 3}, 0, 1, 0.5, 2},
        {"NaN scale is scaled", element::u8, {3}, 1, 0, nan_value, INT32_MIN},
    };
    for (const conversion_case& c : cases) {
        slab_sum = c.sum;
        EXPECT_EQ(convert(c.type, c.slabs, int(c.slabs.size()), c.offset, c.scale), c.expected) << c.what;
    }
    slab_sum = 1;
}

TEST(SlabConversion, SlabCountBelowOneConvertsOneSlabAndNoPixelsWritesNothing)
{
    // Reading the second value as another slab would give 16 or 8 instead of 7.
    const int16_t src[2] = {7, 9};
    int32_t out[2] = {-5, -5};
    convert_slabs_int16(out, src, 1, 0, 0, 1.0);
    EXPECT_EQ(out[0], 7);
    // Three slabs of zero pixels are still nothing to convert, so the -5 must survive.
    convert_slabs_int16(out + 1, src, 0, 3, 0, 1.0);
    EXPECT_EQ(out[1], -5);
}

// Values that exercise wrapping, saturation, NaN and rounding for every type.
template <typename T>
std::vector<T> awkward_values(size_t count, std::mt19937_64& rng)
{
    std::vector<T> v(count);
    for (size_t i = 0; i < count; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
            // In single precision 2147483647 rounds up to 2147483648, one past the int32 range,
            // whereas in double it is the largest value that fits.
            const T specials[] = {T(0.5), T(-2.5), T(3e9), T(-3e9), T(2147483647.0), std::numeric_limits<T>::quiet_NaN(),
                                  std::numeric_limits<T>::infinity()};
            // About one value in nine is a special. The others are multiples of 1/8 from -12500 to
            // 12500, which float holds exactly. The remainder is made signed before the
            // subtraction, which would otherwise wrap.
            v[i] = rng() % 9 == 0 ? specials[rng() % 7] : T(double(int64_t(rng() % 200001) - 100000) / 8.0);
        } else {
            // The cast keeps the low bits of a 64-bit draw, so the values spread over the whole
            // range of T, negative ones included.
            v[i] = static_cast<T>(rng());
        }
    }
    return v;
}

template <typename T, typename Serial, typename Parallel>
void expect_parallel_identical(Serial serial, Parallel par, const char* name)
{
    // The fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937_64 rng(99);
    struct run {
        int64_t pixels;
        int slabs, sum, offset;
        double scale;
        std::vector<T> src;
        std::vector<int32_t> expected;
    };
    // Three layouts, two modes and two scalings make 12 runs. Their serial results are computed
    // once and reused for each thread count.
    std::vector<run> runs;
    struct layout { int64_t pixels; int slabs; };
    // No block of 8, 2 blocks and a tail, and several tiles of pixels per thread.
    const layout layouts[] = {{5, 3}, {19, 2}, {4099, 20}};
    struct scaling { int offset; double scale; };
    const scaling scalings[] = {{0, 1.0}, {3, 0.5}};
    for (const layout& l : layouts)
        for (int sum : {0, 1})
            for (const scaling& s : scalings) {
                run r{l.pixels, l.slabs, sum, s.offset, s.scale,
                      awkward_values<T>(size_t(l.pixels * l.slabs), rng), std::vector<int32_t>(size_t(l.pixels))};
                slab_sum = sum;
                serial(r.expected.data(), r.src.data(), r.pixels, r.slabs, r.offset, r.scale);
                runs.push_back(std::move(r));
            }
    for (int threads = 1; threads <= 8; ++threads) {
        omp_set_num_threads(threads);
        for (const run& r : runs) {
            // The serial pass left slab_sum at the mode of its last run, so each parallel call
            // needs its own run's mode put back first.
            slab_sum = r.sum;
            // The filler 77 makes a pixel that no thread wrote stand out from the serial result.
            std::vector<int32_t> got(r.expected.size(), 77);
            par(got.data(), r.src.data(), r.pixels, r.slabs, r.offset, r.scale);
            ASSERT_EQ(got, r.expected) << name << " P=" << r.pixels << " N=" << r.slabs << " sum=" << r.sum
                                       << " offset=" << r.offset << " scale=" << r.scale << " threads=" << threads;
        }
    }
    slab_sum = 1;
}

TEST(SlabConversion, ParallelFormsGiveTheSerialValuesForAnyThreadCount)
{
    // The thread count set below outlives the helper, so the earlier value is kept and put back at
    // the end.
    const int saved = omp_get_max_threads();
    expect_parallel_identical<int8_t>(convert_slabs_int8, convert_slabs_int8_par, "int8");
    expect_parallel_identical<uint8_t>(convert_slabs_uint8, convert_slabs_uint8_par, "uint8");
    expect_parallel_identical<int16_t>(convert_slabs_int16, convert_slabs_int16_par, "int16");
    expect_parallel_identical<uint16_t>(convert_slabs_uint16, convert_slabs_uint16_par, "uint16");
    expect_parallel_identical<int32_t>(convert_slabs_int32, convert_slabs_int32_par, "int32");
    expect_parallel_identical<int64_t>(convert_slabs_int64, convert_slabs_int64_par, "int64");
    expect_parallel_identical<float>(convert_slabs_float, convert_slabs_float_par, "float");
    expect_parallel_identical<double>(convert_slabs_double, convert_slabs_double_par, "double");
    omp_set_num_threads(saved);
}

TEST(SlabConversion, SwapsApplyInOrderToAnyBuffer)
{
    unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    swap_bytes = 1;
    swap_words = 1;
    swap_dwords = 1;
    // Together the three swaps reverse the full group of eight bytes. The ninth has no partner at
    // any width and stays where it is.
    swap_slab_buffer(bytes, 9);
    swap_bytes = swap_words = swap_dwords = 0;
    // bytes: 2 1 4 3 6 5 8 7 9; halfwords: 4 3 2 1 8 7 6 5 9; words: 8 7 6 5 4 3 2 1 9
    const unsigned char expected[9] = {8, 7, 6, 5, 4, 3, 2, 1, 9};
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 9), std::vector<unsigned char>(expected, expected + 9));
}

}  // namespace
