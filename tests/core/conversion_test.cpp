// End to end through the binary: every array and CBF fixture converted with
// "qelm -sa -smv32bits in out.img" gives the pixels the independent writer's
// own reader saw (the .i32 files made by the fixture scripts).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int32_t> little_int32(const unsigned char* p, size_t count)
{
    std::vector<int32_t> v(count);
    for (size_t i = 0; i < count; i++)
        v[i] = int32_t(uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
                       uint32_t(p[4 * i + 3]) << 24);
    return v;
}

// The pixels of a 32-bit SMV file: the data follow HEADER_BYTES of header.
std::vector<int32_t> smv_pixels(const std::string& path)
{
    std::vector<unsigned char> b = bytes_of(path);
    std::string text(b.begin(), b.begin() + std::min<size_t>(b.size(), 512));
    size_t at = text.find("HEADER_BYTES=");
    if (at == std::string::npos) return {};
    size_t header = std::strtoul(text.c_str() + at + 13, nullptr, 10);
    if (header > b.size()) return {};
    return little_int32(b.data() + header, (b.size() - header) / 4);
}

struct conversion_case {
    std::string input;     // fixture image
    std::string expected;  // its pixels as the writer's own reader sees them
};

std::vector<conversion_case> cases()
{
    const std::string dir = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/";
    std::vector<conversion_case> list;
    std::ifstream manifest(dir + "arrays/manifest.txt");
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string kind, file, expected;
        int w, h, slab, slabs;
        f >> kind >> file >> w >> h >> slab >> slabs >> expected;
        // Recognition reads a 512-byte block; the tinier fixtures are for the readers alone.
        if (slab == 0 && slabs == 1 && bytes_of(dir + "arrays/" + file).size() >= 512)
            list.push_back({dir + "arrays/" + file, dir + "arrays/" + expected});
    }
    for (const char* name : {"pilatus_63x41", "plain_20x12"})
        list.push_back({dir + "cbf/" + name + ".cbf", dir + "cbf/" + name + ".i32"});
    return list;
}

}  // namespace

TEST(Conversion, EveryReaderThroughTheBinaryGivesTheWritersPixels)
{
    char dir[] = "/tmp/qelm-conversion-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::vector<conversion_case> list = cases();
    ASSERT_FALSE(list.empty());
    int n = 0;
    for (const conversion_case& c : list) {
        std::string out = std::string(dir) + "/out" + std::to_string(n++) + ".img";
        std::string command = std::string(QELM_BINARY) + " -sa -smv32bits '" + c.input + "' '" + out +
                              "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.input;
        std::vector<unsigned char> e = bytes_of(c.expected);
        EXPECT_EQ(smv_pixels(out), little_int32(e.data(), e.size() / 4)) << c.input;
        unlink(out.c_str());
    }
    rmdir(dir);
}
