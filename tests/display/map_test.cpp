/*
 * Checks the conversion of image values to display pixels, for pixels of one, two and four bytes,
 * in integer and double arithmetic, serial and parallel, plain and padded 32-fold. Most value
 * tests follow one path: apply loads a setup into the globals, run calls one family member, and
 * the result is compared with expected_entry passed through pixel_for and truncated. Those three
 * read no globals, so the reference stays independent of the state under test. Because apply also
 * resets the mode flags, swapping, parallel, debug and padding have to be switched on after it.
 */
#include "display/map.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/state.h"

namespace {

// Colour k has pixel 0xA1B2C300 + k, so each width keeps a distinct low part
// and byte swapping shows in every byte.
constexpr unsigned long pixel_base = 0xA1B2C300ul;
// With 64 colours the low bytes of the colour pixels run from 0x00 to 0x3F, so these two stay
// distinct even when cut to 8 bits.
constexpr unsigned long over_pixel = 0xA1B2C3F0ul;
constexpr unsigned long under_pixel = 0xA1B2C3F1ul;

struct setup {
    const char* name;
    int data_min, data_max;  // image extremes
    int cmin, cmax, n;       // contrast limits, colours
    int show_ovf, ovf;       // overload display and threshold
    int show_unf, unf;       // underload display and threshold
};

// The contrast limits and colour count are not stored here, since the family takes them as
// arguments.
void apply(const setup& s)
{
    // The whole table is filled, not just the first n entries, so a read past n - 1 yields a
    // recognisable wrong pixel.
    for (int k = 0; k < max_colors; k++) color_table[k].pixel = pixel_base + k;
    overload_pixel = over_pixel;
    underload_pixel = under_pixel;
    data_min = s.data_min;
    data_max = s.data_max;
    show_ovf = s.show_ovf;
    ovf_value = s.ovf;
    show_unf = s.show_unf;
    unf_value = s.unf;
    swap_pixel_bytes = 0;
    parallel = 0;
    debug = 0;
    weak_data = 0;
    scale_factor = 1.0;
}

// Failure messages print the member as its number in this list, so 3 stands for t24_par.
enum member { t8, t16, t24, t24_par, t8_double, t16_double, t24_double };
const member all_members[] = {t8, t16, t24, t24_par, t8_double, t16_double, t24_double};
const member double_members[] = {t8_double, t16_double, t24_double};

bool is_double(member m) { return m == t8_double || m == t16_double || m == t24_double; }
// The t24 members write four bytes per pixel.
int width_of(member m) { return m == t8 || m == t8_double ? 1 : m == t16 || m == t16_double ? 2 : 4; }

// The mapping rule written out once, independently of the family: the entry
// (-1 overload, -2 underload) a value takes. Where p is taken in double
// follows the member table: the double members always; the 8-bit member in
// the direct regime without the overload display; the 32-bit member in the
// direct regime with it.
int expected_entry(member m, const setup& s, int v)
{
    // A highlight needs its display switched on and an image extreme that reaches the threshold.
    // This also matters for the arithmetic further down, where o selects the precision.
    bool o = s.show_ovf == 1 && s.data_max >= s.ovf;
    bool u = s.show_unf == 1 && s.data_min < s.unf;
    // Overload is tested before underload, so where the ranges overlap it wins: with ovf 600 and
    // unf 700 the value 650 is an overload.
    if (o && v >= s.ovf) return -1;
    if (u && v < s.unf) return -2;
    // These two exits also cover an empty contrast span. With cmin and cmax both 100, each value
    // leaves here, and the infinite factor computed from a zero span is never used.
    if (v <= s.cmin) return 0;
    if (v >= s.cmax) return s.n - 1;
    // The regime depends on the image extremes first and on the contrast limits second. Limits of
    // -1 and 65536 still allow the contrast table; one step further on either side makes it
    // direct.
    bool range_table = s.data_min >= 0 && s.data_max <= 65535;
    bool contrast_table = !range_table && s.cmin >= -1 && s.cmax <= 65536;
    bool direct = !range_table && !contrast_table;
    double span = double(s.cmax) - double(s.cmin);
    // Rounding the factor to float is part of the rule: 63 / 100 becomes slightly less than 0.63,
    // and that can decide a tie.
    float h = float((s.n - 1) / span);
    double p;
    if (is_double(m))
        p = (double(v) - s.cmin) * ((s.n - 1) / span);
    else if (direct && ((m == t8 && !o) || ((m == t24 || m == t24_par) && o)))
        p = (double(v) - s.cmin) * double(h);
    else
        p = double(float(v - s.cmin) * h);
    // p is not negative at this point, so adding a half and cutting rounds to nearest with ties
    // upward.
    return int(p + 0.5);
}

uint32_t pixel_for(int entry)
{
    unsigned long p = entry == -1 ? over_pixel : entry == -2 ? under_pixel : pixel_base + entry;
    return uint32_t(p);
}

uint32_t truncated(uint32_t p, int width, bool swap)
{
    // A single byte has no order, so swap is ignored. For 0xA1B2C305, width 2 gives 0xC305, or
    // 0x05C3 when swapped, and width 4 swapped gives 0x05C3B2A1.
    if (width == 1) return p & 0xff;
    if (width == 2) return swap ? __builtin_bswap16(uint16_t(p)) : (p & 0xffff);
    return swap ? __builtin_bswap32(p) : p;
}

// Runs one member and widens its pixels for comparison.
std::vector<uint32_t> run(member m, const std::vector<int32_t>& data, int cmin, int cmax, int n)
{
    // The values are passed as an image one row high.
    const int w = int(data.size());
    std::vector<uint32_t> out(data.size());
    std::vector<uint8_t> p8(data.size());
    std::vector<uint16_t> p16(data.size());
    switch (m) {
    case t8: data_to_pixel_t8(data.data(), p8.data(), w, 1, cmin, cmax, n); break;
    case t16: data_to_pixel_t16(data.data(), p16.data(), w, 1, cmin, cmax, n); break;
    case t24: data_to_pixel_t24(data.data(), out.data(), w, 1, cmin, cmax, n); break;
    case t24_par: data_to_pixel_t24_par(data.data(), out.data(), w, 1, cmin, cmax, n); break;
    case t8_double: data_to_pixel_t8_double(data.data(), p8.data(), w, 1, cmin, cmax, n); break;
    case t16_double: data_to_pixel_t16_double(data.data(), p16.data(), w, 1, cmin, cmax, n); break;
    case t24_double: data_to_pixel_t24_double(data.data(), out.data(), w, 1, cmin, cmax, n); break;
    }
    // The four-byte members have written to out directly; the narrower pixels are copied over with
    // zero upper bits.
    if (width_of(m) == 1) std::copy(p8.begin(), p8.end(), out.begin());
    if (width_of(m) == 2) std::copy(p16.begin(), p16.end(), out.begin());
    return out;
}

// Values around every threshold and a sweep, kept inside the image's extremes
// (the family's contract), plus the region-copy fill 0 where the image has it.
std::vector<int32_t> probe_values(const setup& s)
{
    // 64-bit copies keep the neighbours of each threshold and the sweep's product in range: a span
    // of 4000000000 times 400 is about 1.6e12.
    const int64_t cmin = s.cmin, cmax = s.cmax, ovf = s.ovf, unf = s.unf;
    std::vector<int64_t> v = {s.data_min, s.data_max, 0,       cmin - 1, cmin,
                              cmin + 1,   cmax - 1,   cmax,    cmax + 1, ovf - 1,
                              ovf,        ovf + 1,    unf - 1, unf,      unf + 1};
    int64_t lo = std::max<int64_t>(s.data_min, int64_t(s.cmin) - 20);
    int64_t hi = std::min<int64_t>(s.data_max, int64_t(s.cmax) + 20);
    // 401 evenly spaced points including both ends, from 20 below cmin to 20 above cmax where the
    // image reaches that far. A span shorter than 400 repeats values, which only checks them
    // twice.
    for (int i = 0; i <= 400 && hi >= lo; i++) v.push_back(lo + (hi - lo) * i / 400);
    std::vector<int32_t> out;
    for (int64_t x : v)
        if (x >= s.data_min && x <= s.data_max) out.push_back(int32_t(x));
    return out;
}

// The names give the regime that the extremes and limits select. The direct cases with cmin -2 sit
// just one step outside the contrast table. With one colour the factor is 0, so every value
// without a highlight takes entry 0.
const setup integer_cases[] = {
    // name, data_min, data_max, cmin, cmax, n, show_ovf, ovf, show_unf, unf
    {"range table", 0, 1000, 0, 100, 64, 1, 65000, 0, -1},
    {"range table, O and U", 0, 65535, 10, 5000, 64, 1, 60000, 1, 5},
    {"range table, U above O", 3, 65535, 10, 5000, 64, 1, 600, 1, 700},
    {"contrast table with mask", -1, 70000, -1, 65536, 256, 1, 65000, 0, -1},
    {"contrast table, U only", -5, 1000, 0, 900, 64, 0, 65000, 1, 0},
    {"direct, O", -2, 1000, -2, 98, 64, 1, 900, 0, -1},
    {"direct, no O", -2, 1000, -2, 98, 64, 0, 900, 0, -1},
    {"direct, wide", -2000000000, 2000000000, -1000000, 1000000000, 1024, 1, 1500000000, 1,
     -1500000000},
    {"empty contrast span", -10, 300, 100, 100, 64, 0, 65000, 0, -1},
    {"one colour", -10, 300, 0, 200, 1, 1, 250, 0, -1},
    {"1024 colours", 0, 65535, 0, 65535, 1024, 1, 65000, 0, -1},
    {"direct, the whole 32-bit range", INT_MIN, INT_MAX, -1000000000, 1000000000, 256, 1,
     INT_MAX - 1, 1, INT_MIN + 1},
    {"direct, extremes without highlights", INT_MIN, INT_MAX, -5, 1000000000, 64, 0, 65000, 0,
     -1},
};

// Limits meant for the double members alone. The distance from -2000000000 to 2000000000 does not
// fit in a 32-bit int, and 1000000001 is one more than the largest cmax for which the dispatcher
// is seen to keep the integer member.
const setup double_cases[] = {
    {"limits beyond 32 bits", INT_MIN, INT_MAX, -2000000000, 2000000000, 64, 1, 2100000000, 1,
     -2100000000},
    {"maximum beyond 1e9", 0, 65535, 0, 1000000001, 64, 0, 65000, 0, -1},
};

// A failed assertion leaves just this helper, so the caller's loops go on with the remaining
// members and setups.
void expect_member_matches_rule(member m, const setup& s, bool swap)
{
    apply(s);
    // Has to follow apply, which clears the swap flag.
    swap_pixel_bytes = swap;
    std::vector<int32_t> data = probe_values(s);
    std::vector<uint32_t> got = run(m, data, s.cmin, s.cmax, s.n);
    for (size_t i = 0; i < data.size(); i++) {
        uint32_t want = truncated(pixel_for(expected_entry(m, s, data[i])), width_of(m), swap);
        ASSERT_EQ(got[i], want) << s.name << ", member " << m << ", value " << data[i]
                                << (swap ? ", swapped" : "");
    }
}

}  // namespace

TEST(ValueToPixel, EveryMemberFollowsTheRuleInEveryRegime)
{
    // Sets the team size for the members that share their work.
    omp_set_num_threads(3);
    for (const setup& s : integer_cases)
        for (member m : all_members)
            for (bool swap : {false, true}) expect_member_matches_rule(m, s, swap);
    for (const setup& s : double_cases)
        for (member m : double_members)
            for (bool swap : {false, true}) expect_member_matches_rule(m, s, swap);
}

TEST(ValueToPixel, WorkedExamples)
{
    struct example {
        setup s;
        member m;
        int value, entry;
    };
    // plain has no negative values and so uses the range table. The other two have limits and a
    // minimum of -2, which forces the direct regime, and differ just in the overload display.
    const setup plain = {"", 0, 1000, 0, 100, 64, 0, 65000, 0, -1};
    const setup with_o = {"", -2, 1000, -2, 98, 64, 1, 900, 0, -1};
    const setup without_o = {"", -2, 1000, -2, 98, 64, 0, 900, 0, -1};
    // With limits 0 and 100 and 64 colours, 1 gives 0.63 + 0.5 and entry 1, 99 gives 62.37 + 0.5
    // and entry 62, and 100 reaches cmax and takes the last entry, 63. The value 48 is the tie on
    // which the members differ by their precision.
    const example examples[] = {
        {plain, t24, 1, 1},       {plain, t24, 50, 32},      {plain, t24, 99, 62},
        {plain, t8, 100, 63},     {plain, t16, 0, 0},        {with_o, t16, 48, 32},
        {without_o, t16, 48, 32}, {without_o, t24, 48, 32},  {with_o, t8, 48, 32},
        {with_o, t24, 48, 31},    {with_o, t24_par, 48, 31}, {without_o, t8, 48, 31},
    };
    for (const example& e : examples) {
        // The reference rule first: it must give the worked entry itself.
        EXPECT_EQ(expected_entry(e.m, e.s, e.value), e.entry)
            << "reference, member " << e.m << " value " << e.value;
        apply(e.s);
        std::vector<uint32_t> got = run(e.m, {e.value}, e.s.cmin, e.s.cmax, e.s.n);
        EXPECT_EQ(got[0], truncated(pixel_base + e.entry, width_of(e.m), false))
            << "member " << e.m << " value " << e.value;
    }
}

TEST(ValueToPixel, SerialAndParallelMembersAgree)
{
    // 10007 values do not divide evenly among any team of 2 to 8 threads.
    std::vector<int32_t> data(10007);
    uint32_t x = 12345;
    for (int32_t& v : data) {
        x = x * 1103515245u + 12345u;
        v = int32_t(x % 70000) - 2000;
    }
    for (const setup& s : integer_cases) {
        apply(s);
        // The generated values run from -2000 to 67999, so the extremes are widened to match. The
        // negative minimum rules out the range table for every case in this test.
        data_min = -2000;
        data_max = 67999;
        std::vector<uint32_t> serial(data.size());
        data_to_pixel_t24(data.data(), serial.data(), 10007, 1, s.cmin, s.cmax, s.n);
        for (int threads = 1; threads <= 8; threads++) {
            omp_set_num_threads(threads);
            std::vector<uint32_t> par(data.size()), direct(data.size());
            // The parallel result is obtained by two routes: the ordinary member with the flag
            // set, then the parallel member called directly with the flag clear.
            parallel = 1;
            data_to_pixel_t24(data.data(), par.data(), 10007, 1, s.cmin, s.cmax, s.n);
            parallel = 0;
            data_to_pixel_t24_par(data.data(), direct.data(), 10007, 1, s.cmin, s.cmax, s.n);
            ASSERT_EQ(serial, par) << s.name << " with " << threads << " threads";
            ASSERT_EQ(serial, direct) << s.name << " with " << threads << " threads";
        }
    }
}

// Values inside each case's own extremes, so the data-range table regime is
// taken where the case allows it, with and without byte swapping.
TEST(ValueToPixel, ParallelMemberAgreesInEveryRegimeOnAnyThreadCount)
{
    const int saved_threads = omp_get_max_threads();
    for (const setup& s : integer_cases) {
        std::vector<int32_t> data(1009 * 99 + 12);  // a 1009 x 99 image and a 12-value row
        uint64_t x = 99;
        // Computed in 64 bits because the full 32-bit range has 2^32 values, one more than a
        // 32-bit unsigned can hold.
        const uint64_t span = uint64_t(int64_t(s.data_max) - s.data_min) + 1;
        for (int32_t& v : data) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            // The low bits of such a generator repeat after short periods, so the bottom 16 are
            // discarded.
            v = int32_t(int64_t(s.data_min) + int64_t((x >> 16) % span));
        }
        // Puts both extremes into the data: the minimum into the large image, the maximum into the
        // short row.
        data.front() = s.data_min;
        data.back() = s.data_max;
        for (int swap : {0, 1}) {
            apply(s);
            swap_pixel_bytes = swap;
            std::vector<uint32_t> serial(data.size());
            data_to_pixel_t24(data.data(), serial.data(), 1009, 99, s.cmin, s.cmax, s.n);
            // The 12-value row follows the image in the same buffers, so one comparison covers a
            // large call and a tiny one.
            data_to_pixel_t24(data.data() + 1009 * 99, serial.data() + 1009 * 99, 12, 1, s.cmin, s.cmax, s.n);
            for (int threads : {1, 2, 3, 8, 16}) {
                omp_set_num_threads(threads);
                std::vector<uint32_t> par(data.size());
                data_to_pixel_t24_par(data.data(), par.data(), 1009, 99, s.cmin, s.cmax, s.n);
                data_to_pixel_t24_par(data.data() + 1009 * 99, par.data() + 1009 * 99, 12, 1, s.cmin, s.cmax, s.n);
                ASSERT_EQ(serial, par) << s.name << " with " << threads << " threads, swap " << swap;
            }
        }
    }
    // The team size is global to the OpenMP runtime, so later tests would otherwise inherit 16
    // threads.
    omp_set_num_threads(saved_threads);
}

// Images of an image pass's size are shared among threads by every member,
// not only the parallel one: on any number the pixels are the rule's.
TEST(ValueToPixel, LargeImagesTakeTheRulesPixelsOnAnyThreadCount)
{
    const int saved_threads = omp_get_max_threads();
    auto check = [](const setup& s, member m) {
        std::vector<int32_t> data(640 * 420);  // above the size image passes share
        uint64_t x = 7;
        const uint64_t span = uint64_t(int64_t(s.data_max) - s.data_min) + 1;
        for (int32_t& v : data) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            v = int32_t(int64_t(s.data_min) + int64_t((x >> 16) % span));
        }
        for (bool swap : {false, true}) {
            // The reference depends on the setup alone, so it can be worked out once, before the
            // globals are loaded, and reused for both team sizes.
            std::vector<uint32_t> want(data.size());
            for (size_t i = 0; i < data.size(); i++)
                want[i] = truncated(pixel_for(expected_entry(m, s, data[i])), width_of(m), swap);
            for (int threads : {3, 8}) {
                // Reloaded for each team size, and before the two flags below, which it would
                // otherwise clear.
                apply(s);
                swap_pixel_bytes = swap;
                parallel = 1;  // the team asked for, whatever the machine's load
                omp_set_num_threads(threads);
                ASSERT_TRUE(run(m, data, s.cmin, s.cmax, s.n) == want)
                    << s.name << ", member " << m << ", " << threads << " threads" << (swap ? ", swapped" : "");
            }
        }
    };
    for (const setup& s : integer_cases)
        for (member m : all_members)
            if (m != t24_par) check(s, m);
    for (const setup& s : double_cases)
        for (member m : double_members) check(s, m);
    parallel = 0;
    omp_set_num_threads(saved_threads);
}

TEST(LookupLoops, ParallelLookupEqualsSerialForOneToEightThreads)
{
    std::vector<uint32_t> table(65536);
    // Multiplying by an odd constant modulo 2^32 keeps all entries distinct, so a lookup at the
    // wrong index cannot go unnoticed.
    for (int i = 0; i < 65536; i++) table[i] = 0x9E3779B9u * uint32_t(i);
    std::vector<int32_t> data(50021);
    uint32_t x = 7;
    for (int32_t& v : data) {
        x = x * 1664525u + 1013904223u;
        // The top 16 bits are an index from 0 to 65535, which always lies inside the table.
        v = int32_t(x >> 16);
    }
    // 7, 8 and 9 surround the largest team, and 1 leaves most threads without work. The full
    // buffers are compared, so the filler 5 past n also has to match.
    for (int n : {1, 7, 8, 9, 50021}) {
        std::vector<uint32_t> serial(data.size(), 5);
        dplinux_t24(serial.data(), data.data(), table.data(), n);
        for (int threads = 1; threads <= 8; threads++) {
            omp_set_num_threads(threads);
            std::vector<uint32_t> par(data.size(), 5);
            dplinux_t24_par(par.data(), data.data(), table.data(), n);
            ASSERT_EQ(par, serial) << n << " values, " << threads << " threads";
        }
    }
}

TEST(ValueToPixel, ChosenMemberAndCaseAreTraced)
{
    struct traced {
        setup s;
        int bytes;
        int par;
        // These limits go to the call in place of the ones in the setup, which lets one setup
        // serve several boundary cases.
        int cmin, cmax;
        const char* expected;
    };
    const setup a = {"", 0, 1000, 0, 100, 64, 1, 500, 0, -1};
    const setup masked = {"", -1, 1000, 0, 100, 64, 0, 65000, 0, -1};
    // The pairs step over one boundary at a time: -1 to -2 and 65536 to 65537 leave the contrast
    // table and turn case 8 into 12, and a cmax of 1000000001 moves the call to the double member.
    const traced cases[] = {
        {a, 1, 0, 0, 100, "Called data_to_pixel_t8\nCase 0\n"},
        {a, 2, 0, 0, 100, "Called data_to_pixel_t16\nCase 0\n"},
        {a, 4, 0, 0, 100, "Called data_to_pixel_t24\nCase 3\n"},
        {masked, 4, 0, -1, 65536, "Called data_to_pixel_t24\nCase 8\n"},
        {masked, 4, 0, -2, 65536, "Called data_to_pixel_t24\nCase 12\n"},
        {masked, 4, 0, 0, 65537, "Called data_to_pixel_t24\nCase 12\n"},
        {masked, 4, 1, -1, 65536, "Called data_to_pixel_t24_par\nCase 3a\n"},
        {masked, 2, 0, 0, 1000000000, "Called data_to_pixel_t16\nCase 5\n"},
        {masked, 2, 0, 0, 1000000001, "Called data_to_pixel_t16_double\nCase 5\n"},
        {masked, 1, 0, INT_MIN, 0, "Called data_to_pixel_t8_double\nCase 4\n"},
    };
    std::vector<int32_t> data = {1, 2, 3};
    std::vector<uint32_t> out(3);
    for (const traced& t : cases) {
        // apply clears parallel and debug, so both are set afterwards. It does not touch
        // bytes_per_pixel, which selects the member.
        apply(t.s);
        bytes_per_pixel = t.bytes;
        parallel = t.par;
        debug = 1;
        testing::internal::CaptureStderr();
        // Tracing is on just around this call, so the captured text holds its messages alone.
        data_to_pixel(data.data(), out.data(), 3, 1, t.cmin, t.cmax, color_pixels, t.s.n);
        std::string text = testing::internal::GetCapturedStderr();
        debug = 0;
        EXPECT_EQ(text, t.expected);
    }
}

TEST(ValueToPixel, EmptyCallsWriteNothing)
{
    apply({"", 0, 100, 0, 100, 64, 0, 65000, 0, -1});
    std::vector<int32_t> data(4, 50);
    std::vector<uint32_t> out(4, 7);
    for (int bytes : {1, 2, 4}) {
        bytes_per_pixel = bytes;
        data_to_pixel(data.data(), out.data(), 0, 4, 0, 100, color_pixels, 64);
        // Two negative sizes have a product of 4, which looks like a valid pixel count, so each
        // dimension matters and not just the product.
        data_to_pixel(data.data(), out.data(), -2, -2, 0, 100, color_pixels, 64);
        // Padding and a scale below 1 are set so that the padded entry point is tried in its
        // padded mode.
        weak_data = 1;
        scale_factor = 0.5;
        data_to_pixel_padsmooth(data.data(), out.data(), 4, 0, 0, 100, color_pixels, 64);
        weak_data = 0;
    }
    EXPECT_EQ(out, std::vector<uint32_t>(4, 7));
}

TEST(ValueToPixel, RangeTableEdgesAndValuesOutsideTheImageRange)
{
    // data_min 5: the fill value 0 takes the first colour whatever U and cmin say;
    // values outside data_min..data_max (a stale range) take the direct rule.
    apply({"", 5, 1000, -10, 100, 64, 1, 900, 1, 20});
    // 0 is below the underload threshold of 20, and the bare scale would give (0 + 10) * 63 / 110,
    // entry 6; as the fill value it still takes entry 0. The value 10 is an ordinary underload and
    // 950 an ordinary overload.
    std::vector<int32_t> data = {0, 10, 950, 70000, -5, 2000000000};
    std::vector<uint32_t> out(data.size());
    data_to_pixel_t24(data.data(), out.data(), int(data.size()), 1, -10, 100, 64);
    EXPECT_EQ(out[0], pixel_base + 0);
    EXPECT_EQ(out[1], under_pixel);
    EXPECT_EQ(out[2], over_pixel);
    EXPECT_EQ(out[3], over_pixel);
    EXPECT_EQ(out[4], under_pixel);
    EXPECT_EQ(out[5], over_pixel);
}

// With no colour cell to be had the table holds nothing: the picture is black
// (overloads included) and no entry of the table is read.
TEST(ValueToPixel, NoColoursAllocatedMapsToBlack)
{
    apply({"", -5, 1000, 0, 100, 0, 1, 900, 0, -1});
    // The global is saved and put back at the end so that other tests see it unchanged. The
    // temporary value matches no colour or highlight pixel.
    const unsigned long kept = black_pixel;
    black_pixel = 0x5A5A5Aul;
    // The data include the limits and an overload at 1000, so both the clamped ends and the
    // highlight have to give way to black. With zero colours, n - 1 would be entry -1.
    std::vector<int32_t> data = {-5, 0, 50, 100, 1000};
    std::vector<uint32_t> out(data.size());
    data_to_pixel_t24(data.data(), out.data(), int(data.size()), 1, 0, 100, 0);
    EXPECT_EQ(out, std::vector<uint32_t>(data.size(), 0x5A5A5Au));
    black_pixel = kept;
}

TEST(WeakDataMapping, PaddedValuesMapAsTheirThirtySecondth)
{
    apply({"", -20, 1000, 0, 100, 64, 0, 65000, 0, -1});
    std::vector<int32_t> plain, padded;
    for (int v = -20; v <= 120; v++) {
        plain.push_back(v);
        // Padded data carry 32 times the value, so -20 becomes -640.
        padded.push_back(v * 32);
    }
    const int n = int(plain.size());
    std::vector<uint32_t> want(n), got(n);
    bytes_per_pixel = 4;
    // The reference comes from the plain mapping at four bytes, before padding is switched on;
    // narrower pixels are then compared with its low part.
    data_to_pixel(plain.data(), want.data(), n, 1, 0, 100, color_pixels, 64);
    // Both settings are needed for the values to be read as padded; the end of this test shows
    // that scale 1 turns that off.
    weak_data = 1;
    scale_factor = 0.5;
    for (int bytes : {1, 2, 4}) {
        bytes_per_pixel = bytes;
        std::vector<uint32_t> raw(n);
        std::vector<uint8_t> p8(n);
        std::vector<uint16_t> p16(n);
        void* out = bytes == 1 ? (void*)p8.data() : bytes == 2 ? (void*)p16.data() : raw.data();
        data_to_pixel_padsmooth(padded.data(), out, n, 1, 0, 100, color_pixels, 64);
        for (int i = 0; i < n; i++) {
            uint32_t g = bytes == 1 ? p8[i] : bytes == 2 ? p16[i] : raw[i];
            ASSERT_EQ(g, truncated(want[i], bytes, false)) << "value " << plain[i] << " bytes " << bytes;
        }
    }
    // 1600 / 32 = 50: entry 32, as the plain 50.
    std::vector<int32_t> half = {1600};
    std::vector<uint32_t> out(1);
    bytes_per_pixel = 4;
    data_to_pixel_padsmooth(half.data(), out.data(), 1, 1, 0, 100, color_pixels, 64);
    EXPECT_EQ(out[0], pixel_base + 32);
    // At scale 1 the values are plain.
    scale_factor = 1.0;
    std::vector<int32_t> hundred = {100};
    // Read as plain, 100 of 200 gives 31.5 and rounds up to entry 32. Read as padded it would be
    // 3.125 and give entry 1.
    data_to_pixel_padsmooth(hundred.data(), out.data(), 1, 1, 0, 200, color_pixels, 64);
    EXPECT_EQ(out[0], pixel_base + 32);
}

TEST(WeakDataMapping, HighlightsUseUnpaddedThresholdsAndSwapBytes)
{
    apply({"", -5, 70000, 0, 1000, 64, 1, 65000, 1, 0});
    // The first value is 1/32 short of the overload threshold and takes the last colour, the next
    // meets it exactly. -1 is already below the underload threshold of 0, and 400 gives 400 *
    // 0.063 = 25.2, entry 25.
    std::vector<int32_t> padded = {65000 * 32 - 1, 65000 * 32, -1, 0, 32 * 400};
    const int n = int(padded.size());
    std::vector<uint32_t> p24(n);
    std::vector<uint16_t> p16(n);
    std::vector<uint8_t> p8(n);
    data_to_pixel_t24_padsmooth(padded.data(), p24.data(), n, 1, 0, 1000, 64);
    data_to_pixel_t16_padsmooth(padded.data(), p16.data(), n, 1, 0, 1000, 64);
    data_to_pixel_t8_padsmooth(padded.data(), p8.data(), n, 1, 0, 1000, 64);
    const uint32_t want[] = {uint32_t(pixel_base + 63), uint32_t(over_pixel), uint32_t(under_pixel),
                             uint32_t(pixel_base), uint32_t(pixel_base + 25)};
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(p24[i], want[i]) << i;
        EXPECT_EQ(p16[i], want[i] & 0xffff) << i;
        EXPECT_EQ(p8[i], want[i] & 0xff) << i;
    }
    // The same data again with swapped bytes: the wider pixels are reversed, while the one-byte
    // pixels must stay as they were.
    swap_pixel_bytes = 1;
    data_to_pixel_t24_padsmooth(padded.data(), p24.data(), n, 1, 0, 1000, 64);
    data_to_pixel_t16_padsmooth(padded.data(), p16.data(), n, 1, 0, 1000, 64);
    data_to_pixel_t8_padsmooth(padded.data(), p8.data(), n, 1, 0, 1000, 64);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(p24[i], __builtin_bswap32(want[i])) << i;
        EXPECT_EQ(p16[i], __builtin_bswap16(uint16_t(want[i]))) << i;
        EXPECT_EQ(p8[i], want[i] & 0xff) << i;
    }
}

TEST(WeakDataMapping, PaddedTableBoundsAndHugeLimits)
{
    struct bound {
        int cmin, cmax;
        const char* label;
    };
    // Padded limits of -3 * 32 = -96 up to, but not including, 2045 * 32 = 65440 make exactly
    // 65536 table entries. Moving either limit outward by one no longer fits, and the trace shows
    // the other case.
    const bound bounds[] = {{-3, 2045, "Case 4"}, {-4, 2045, "Case 8"}, {-3, 2046, "Case 8"}};
    apply({"", -100, 70000, 0, 0, 64, 0, 65000, 0, -1});
    // These surround the table's ends: -96 and 65439 are its first and last entries, and 65440
    // lies one past it but equals cmax and so takes the last colour.
    std::vector<int32_t> padded = {-96, -95, 0, 31, 65439, 65440};
    std::vector<uint32_t> out(padded.size());
    for (const bound& b : bounds) {
        debug = 1;
        testing::internal::CaptureStderr();
        data_to_pixel_t24_padsmooth(padded.data(), out.data(), int(padded.size()), 1, b.cmin,
                                    b.cmax, 64);
        std::string text = testing::internal::GetCapturedStderr();
        debug = 0;
        EXPECT_EQ(text, std::string("Called data_to_pixel_t24_padsmooth\n") + b.label + "\n");
    }
    // The table's first and last entries (padded -96 and 65439) are filled.
    data_to_pixel_t24_padsmooth(padded.data(), out.data(), int(padded.size()), 1, -3, 2045, 64);
    const uint32_t p0 = uint32_t(pixel_base), p63 = uint32_t(pixel_base + 63);
    EXPECT_EQ(out, (std::vector<uint32_t>{p0, p0, p0, p0, p63, p63}));
    // Limits whose 32-fold leaves 32 bits still give the rule's entries.
    std::vector<int32_t> wide = {INT_MIN, 32000, INT_MAX};
    data_to_pixel_t24_padsmooth(wide.data(), out.data(), 3, 1, -100000000, 100000000, 64);
    EXPECT_EQ(out[0], pixel_base + 10);
    EXPECT_EQ(out[1], pixel_base + 32);
    EXPECT_EQ(out[2], pixel_base + 53);
}

TEST(LookupLoops, CopyTableEntries)
{
    std::vector<uint32_t> table(65536);
    for (int i = 0; i < 65536; i++) table[i] = 0x10000u + i;
    std::vector<int32_t> data = {0, 65535, 7};
    std::vector<uint32_t> p24(3, 1);
    // The narrower tables are built by cutting each entry to its low part, so entry 65535 becomes
    // 0xffff and 0xff. Data values 0 and 65535 read the first and last entries.
    std::vector<uint16_t> t16(table.begin(), table.end()), p16(3);
    std::vector<uint8_t> t8(table.begin(), table.end()), p8(3);
    dplinux_t24(p24.data(), data.data(), table.data(), 3);
    dplinux_t16(p16.data(), data.data(), t16.data(), 3);
    dplinux_t8(p8.data(), data.data(), t8.data(), 3);
    EXPECT_EQ(p24, (std::vector<uint32_t>{0x10000u, 0x1ffffu, 0x10007u}));
    EXPECT_EQ(p16, (std::vector<uint16_t>{0, 0xffff, 7}));
    EXPECT_EQ(p8, (std::vector<uint8_t>{0, 0xff, 7}));
    std::vector<uint32_t> untouched(3, 1);
    // A count of zero must write nothing, so the filler 1 has to survive.
    dplinux_t24(untouched.data(), data.data(), table.data(), 0);
    EXPECT_EQ(untouched, std::vector<uint32_t>(3, 1));
}
