// Exchanges arrays with the independent references of
// tests/fixtures/background_reference.py (Debian's python3 with numpy and scipy).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bg_test {

// The process id keeps test processes running at the same time apart, and the counter keeps calls
// within one process apart. Being static in an inline function, the counter is shared by all
// sources of a binary.
inline std::string scratch_path(const std::string& name)
{
    static int files = 0;
    return testing::TempDir() + "/qelm_bg_" + std::to_string(getpid()) + "_" + std::to_string(files++) + "_" + name;
}

// The layout is width and height as two int32_t, then the values, all in the machine's byte order.
// ASSERT_NE needs a function returning void, and on failure it leaves only this function, not the
// calling test.
inline void write_array(const std::string& path, int w, int h, const std::vector<int32_t>& values)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    int32_t size[2] = {w, h};
    std::fwrite(size, sizeof size, 1, f);
    std::fwrite(values.data(), sizeof(int32_t), values.size(), f);
    std::fclose(f);
}

// The file does not record its element type, so T must match what the chosen mode writes. A
// missing file, a short header or too few values all give an empty vector, which callers detect by
// its size.
template <typename T>
std::vector<T> read_array(const std::string& path)
{
    std::vector<T> values;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return values;
    int32_t size[2] = {0, 0};
    if (std::fread(size, sizeof size, 1, f) == 1) {
        values.resize(size_t(size[0]) * size_t(size[1]));
        if (std::fread(values.data(), sizeof(T), values.size(), f) != values.size()) values.clear();
    }
    std::fclose(f);
    return values;
}

// Runs the reference in mode on a w x h array; its output, empty on failure.
template <typename T>
std::vector<T> reference(const char* mode, int w, int h, const std::vector<int32_t>& values,
                         const std::string& extra = "")
{
    const std::string in = scratch_path("in.raw"), out = scratch_path("out.raw");
    write_array(in, w, h, values);
    const std::string command = "/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) +
                                "/tests/fixtures/background_reference.py " + mode + " " + in + " " + extra + " " + out;
    // A fatal assertion cannot be used in a function that returns a value, so a failed command is
    // recorded and the run goes on to read the output and remove both files.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<T> result = read_array<T>(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

// A small deterministic generator, so that every run sees the same images.
struct lcg {
    uint64_t state;
    uint32_t next()
    {
        // The product wraps modulo 2^64, as unsigned arithmetic defines. The shift by 33 then
        // keeps the upper 31 bits.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    // Both ends are included, so uniform(0, 99) has 100 outcomes; hi must not be below lo.
    int uniform(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    double normal()
    {
        // Twelve uniform values in [0, 1) have mean 6 and variance 12 / 12 = 1, so subtracting 6
        // gives nearly normal noise that never leaves -6 to 6.
        double s = 0;
        for (int k = 0; k < 12; k++) s += next() / 4294967296.0 * 2.0;  // next() < 2^31
        return s - 6.0;
    }
};

}  // namespace bg_test
