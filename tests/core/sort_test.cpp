#include "core/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

namespace {

int compare_calls = 0;  // calls of the comparison routines below

int compare_int(const void* a, const void* b)
{
    ++compare_calls;
    const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    return (x > y) - (x < y);
}

// Test data: random values with many duplicates, negatives and values above
// 65535, plus the orders that trouble quicksorts.
std::vector<int32_t> pattern(int kind, size_t n, std::mt19937& rng)
{
    std::vector<int32_t> v(n);
    std::uniform_int_distribution<int32_t> wide(-200000, 200000), few(-3, 3);
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
        case 0: v[i] = wide(rng); break;
        case 1: v[i] = few(rng) * 70000; break;  // duplicates beyond 16 bits
        case 2: v[i] = 7; break;
        case 3: v[i] = static_cast<int32_t>(i % 2); break;
        case 4: v[i] = static_cast<int32_t>(i); break;
        case 5: v[i] = static_cast<int32_t>(n - i); break;
        case 6: v[i] = static_cast<int32_t>(std::min(i, n - i)); break;  // organ pipe
        default: {  // the extremes of the type
            const int32_t step = static_cast<int32_t>(rng() % 3);
            v[i] = rng() % 2 ? INT32_MIN + step : INT32_MAX - step;
        }
        }
    }
    return v;
}

const size_t lengths[] = {0, 1, 2, 6, 7, 8, 40, 41, 100, 1000, 10007};
constexpr int pattern_count = 8;

using int_sort = void (*)(void*, size_t, size_t, compare_fn);
void sort_int_sized(void* b, size_t n, size_t s, compare_fn c)
{
    sort_int(b, static_cast<int32_t>(n), s, c);
}

TEST(Sort, IntegerSortsMatchStdSort)
{
    std::mt19937 rng(12345);
    const std::pair<const char*, int_sort> sorts[] = {
        {"quick_sort", quick_sort},
        {"quick_sort_int", quick_sort_int},
        {"sort_int", sort_int_sized}};
    for (size_t n : lengths) {
        for (int kind = 0; kind < pattern_count; ++kind) {
            const std::vector<int32_t> data = pattern(kind, n, rng);
            std::vector<int32_t> expect = data;
            std::sort(expect.begin(), expect.end());
            for (const auto& [name, sort] : sorts) {
                std::vector<int32_t> v = data;
                sort(v.data(), v.size(), sizeof(int32_t), compare_int);
                EXPECT_EQ(v, expect) << name << " n=" << n << " pattern " << kind;
            }
        }
    }
}

TEST(Sort, SelectRankGivesTheSortedValueAtTheRank)
{
    std::mt19937 rng(2401);
    for (size_t n : lengths) {
        if (n == 0) continue;
        for (int kind = 0; kind < pattern_count; ++kind) {
            const std::vector<int32_t> data = pattern(kind, n, rng);
            std::vector<int32_t> sorted = data;
            std::sort(sorted.begin(), sorted.end());
            for (size_t rank : {size_t(0), n / 2, (n + 1) / 2, n - 1, size_t(rng() % n)}) {
                if (rank >= n) continue;
                std::vector<int32_t> v = data;
                EXPECT_EQ(select_rank_int(v.data(), int32_t(n), int32_t(rank)), sorted[rank])
                    << "n=" << n << " pattern " << kind << " rank " << rank;
            }
        }
    }
}

// Records of 12 bytes (exchanged byte by byte), 8 (one word) and 16 (two words).
template <typename Record>
void check_records()
{
    std::mt19937 rng(777);
    auto by_key = [](const void* a, const void* b) {
        const int32_t x = static_cast<const Record*>(a)->key;
        const int32_t y = static_cast<const Record*>(b)->key;
        return (x > y) - (x < y);
    };
    for (size_t n : lengths) {
        for (int kind = 0; kind < pattern_count; ++kind) {
            const std::vector<int32_t> keys = pattern(kind, n, rng);
            std::vector<Record> v(n);
            for (size_t i = 0; i < n; ++i) {
                v[i] = Record{};
                v[i].key = keys[i];
                v[i].payload = static_cast<int32_t>(i);
            }
            std::vector<Record> original = v;
            quick_sort(v.data(), n, sizeof(Record), by_key);
            auto key_less = [](const Record& a, const Record& b) { return a.key < b.key; };
            EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), key_less)) << n << " " << kind;
            // Same records, only reordered.
            auto full_less = [](const Record& a, const Record& b) {
                return std::tie(a.key, a.payload) < std::tie(b.key, b.payload);
            };
            std::sort(v.begin(), v.end(), full_less);
            std::sort(original.begin(), original.end(), full_less);
            EXPECT_TRUE(std::equal(v.begin(), v.end(), original.begin(),
                                   [](const Record& a, const Record& b) {
                                       return a.key == b.key && a.payload == b.payload;
                                   }))
                << n << " " << kind;
        }
    }
}

struct record12 { int32_t key, payload, pad; };
struct record8 { int32_t key, payload; };
struct alignas(8) record16 { int32_t key, payload; int64_t pad; };

TEST(Sort, RecordsOfAnySize)
{
    check_records<record12>();
    check_records<record8>();
    check_records<record16>();
}

// Runs sort_int on count values spanning exactly [low, high] and tells whether
// it counted: the counting pass never calls the comparison routine, while the
// quicksort does on its short runs. Five values low lead, one high follows, the
// rest lie between, so even a range of 2 leaves the quicksort a short run.
bool counted(int32_t count, int32_t low, int32_t high, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> between(low + 1, high - 1);
    std::vector<int32_t> v(count);
    for (int32_t i = 0; i < count; ++i) v[i] = i < 5 ? low : i == 5 ? high : between(rng);
    std::shuffle(v.begin() + 6, v.end(), rng);
    std::vector<int32_t> expect = v;
    std::sort(expect.begin(), expect.end());
    compare_calls = 0;
    sort_int(v.data(), count, sizeof(int32_t), compare_int);
    EXPECT_EQ(v, expect) << count << " values in " << low << ".." << high;
    return compare_calls == 0;
}

TEST(Sort, SortIntCountsWhenTheRangeIsSmall)
{
    struct Case { int32_t count, low, high; bool counts; };
    const Case cases[] = {
        {2401, 1000, 48218, true},   // range 47218: the limit for a 49 x 49 box
        {2401, 1000, 48219, false},  // one beyond
        {119, 0, 2, false},          // below 120 values the limit is negative
        {120, 0, 2, true},
        {2401, -2, 40000, true},     // negatives count through the offset
        {3000, 100000, 150000, true},    // all above 65535
        {5000, -70000, -4465, true},     // range 65535
        {5000, -70000, -4464, false},    // range 65536
        {5000, INT32_MIN, INT32_MAX, false},
        {5000, INT32_MAX - 9000, INT32_MAX, true},
    };
    // Each case runs twice: the table must be all 0 again after every call.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(counted(c.count, c.low, c.high, 99 + round), c.counts)
                << c.count << " values in " << c.low << ".." << c.high;
}

}  // namespace
