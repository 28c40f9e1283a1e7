/*
 * Checks the packed-image writer and its decoders against each other, against bit patterns worked
 * out by hand and against fabio. Most tests pack pixels into a temporary stream, take the bytes
 * out and give them to a decoder: read_packed_data for a known size, read_packed_image for the
 * size in the identifier line, or unpack_packed_buffer for bits in memory without that line.
 * Pixels are coded as differences in chunks, with a header giving chunk size and bit width. The
 * fabio tests share one scratch directory filled before the first of them runs.
 */
#include "formats/pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/checked_size.h"
#include "formats/pack_impl.h"
#include "tests/formats/smv_support.h"

namespace {

using namespace smv_test;

// The fabio fixtures, written once for the whole suite.
class PackFabio : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = scratch_dir();
        // The script is not started without a directory. A failure is only remembered here, and
        // the tests that need the files assert ok_ themselves.
        ok_ = !dir_.empty() && run_fixture_script("write " + dir_);
    }
    static void TearDownTestSuite() { remove_dir(dir_); }
    static std::string dir_;
    static bool ok_;
};
std::string PackFabio::dir_;
bool PackFabio::ok_ = false;

// The packed stream of pixels as write_packed_stream writes it.
std::vector<unsigned char> packed(const std::vector<uint16_t>& px, int w, int h)
{
    FILE* f = std::tmpfile();
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(write_packed_stream(px.data(), w, h, f), 1);
    // The stream was empty at the start, so the position after writing is the number of bytes
    // written.
    std::vector<unsigned char> bytes(size_t(std::ftell(f)));
    std::rewind(f);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    return bytes;
}

// The bits after the identifier line.
std::vector<unsigned char> bit_stream(const std::vector<unsigned char>& file)
{
    // The file begins with a newline of its own, so the search starts at 1 to find the one that
    // ends the identifier.
    size_t second_newline = std::string(file.begin(), file.end()).find('\n', 1);
    return std::vector<unsigned char>(file.begin() + long(second_newline) + 1, file.end());
}

// The caller closes the stream. An empty vector is not written, since its data pointer may be
// null.
FILE* stream_of(const std::vector<unsigned char>& bytes)
{
    FILE* f = std::tmpfile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

int decode16(const std::vector<unsigned char>& bytes, int w, int h, std::vector<uint16_t>& out)
{
    // Filled with a pattern first, so that pixels the decoder leaves untouched show up in the
    // comparison.
    out.assign(size_t(w) * h, 0xABCD);
    FILE* f = stream_of(bytes);
    int r = read_packed_data(out.data(), w, h, f);
    std::fclose(f);
    return r;
}

// The same seed gives the same pixels within one build, but the standard leaves the distribution's
// method to the library. Expected values must therefore come from the same call and not be written
// down as constants.
std::vector<uint16_t> random_pixels(int n, uint32_t seed, int lo, int hi)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<uint16_t> px(static_cast<size_t>(n));
    for (auto& p : px) p = uint16_t(dist(rng));
    return px;
}

TEST(Pack, SixteenBitImagesComeBackExactly)
{
    struct Case {
        const char* what;
        int w, h;
        std::vector<uint16_t> px;
    };
    std::vector<Case> cases;
    cases.push_back({"all zeros", 128, 3, std::vector<uint16_t>(384, 0)});
    cases.push_back({"one pixel", 1, 1, {40000}});
    cases.push_back({"one column", 1, 9, random_pixels(9, 1, 0, 65535)});
    cases.push_back({"one row", 9, 1, random_pixels(9, 2, 0, 65535)});
    cases.push_back({"full range, odd size", 13, 11, random_pixels(143, 3, 0, 65535)});
    cases.push_back({"small noise", 257, 129, random_pixels(257 * 129, 4, 0, 9)});
    // Neighbours differ by as much as 65535, in both directions, which is more than a signed
    // 16-bit difference can hold.
    std::vector<uint16_t> jumps(97 * 61);
    for (size_t i = 0; i < jumps.size(); i++)
        jumps[i] = (i % 7 == 0) ? 65535 : (i % 5 == 0) ? 40000 : 0;
    cases.push_back({"0, 40000 and 65535 side by side, several batches", 97, 61, jumps});
    std::vector<uint16_t> big = random_pixels(300 * 200, 5, 0, 30);
    for (size_t i = 0; i < big.size(); i += 101) big[i] = 65000;
    cases.push_back({"spots on a flat background, four batches", 300, 200, big});

    for (const Case& c : cases) {
        std::vector<uint16_t> back;
        ASSERT_EQ(decode16(packed(c.px, c.w, c.h), c.w, c.h, back), 1) << c.what;
        EXPECT_EQ(back, c.px) << c.what;
    }
}

TEST(Pack, ChunkLayoutOfSmallImages)
{
    // Zeros pack into 128-value chunks of header only (size code 7, width
    // code 0); the last 128 values, no more than 2 x 64 + 1, go as chunks of
    // 64, 32, ..., 2, 1, 1: eleven 6-bit headers, the ninth byte holds the last bits.
    EXPECT_EQ(bit_stream(packed(std::vector<uint16_t>(512, 0), 512, 1)),
              (std::vector<unsigned char>{0xC7, 0x71, 0x18, 0x05, 0x31, 0x08, 0x01, 0x00, 0x00}));
    // Five zeros: chunks of 2, 1, 1, 1 end exactly on a byte, so a zero byte follows.
    EXPECT_EQ(bit_stream(packed(std::vector<uint16_t>(5, 0), 5, 1)),
              (std::vector<unsigned char>{0x01, 0x00, 0x00, 0x00}));
    // One pixel of 5: size code 0, width code 1 (4 bits), then 5.
    EXPECT_EQ(bit_stream(packed({5}, 1, 1)), (std::vector<unsigned char>{0x48, 0x01}));
    // A difference of -8 takes 5 bits (width code 2), although 4 would hold it.
    EXPECT_EQ(bit_stream(packed({0, uint16_t(-8)}, 2, 1)),
              (std::vector<unsigned char>{0x00, 0x84, 0x01}));
    std::vector<unsigned char> file = packed({1, 2, 3}, 3, 1);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 37),
              "\nCCP4 packed image, X: 0003, Y: 0001\n");
    EXPECT_EQ(packed(random_pixels(999, 9, 0, 65535), 37, 27),
              packed(random_pixels(999, 9, 0, 65535), 37, 27));  // deterministic
}

TEST(Pack, VersionTwoStreamsUseTheirOwnWidths)
{
    // Two values in one chunk: size code 1, width code 1 = 3 bits; 3, then -2.
    std::string file = "\nCCP4 packed image V2, X: 0002, Y: 0001\n";
    // The bytes form 0x1989. From the low end: three bits 001 for the size code, four bits 0001
    // for the width code, then 011 = 3 and 110 = -2. The width code thus has one bit more than in
    // the first version, and the second pixel is 3 - 2 = 1.
    file += char(0x89);
    file += char(0x19);
    std::vector<uint16_t> out;
    ASSERT_EQ(decode16(std::vector<unsigned char>(file.begin(), file.end()), 2, 1, out), 1);
    EXPECT_EQ(out, (std::vector<uint16_t>{3, 1}));
}

TEST(Pack, IdentifierIsFoundAfterOtherLinesAndChecked)
{
    std::vector<uint16_t> px = random_pixels(35, 6, 0, 65535);
    std::vector<unsigned char> body = packed(px, 7, 5);
    // Before the identifier come a form feed, a line of 300 blanks and a line that merely mentions
    // CCP4; none of them may stop the search or match.
    std::string preface = "{\nHEADER_BYTES=512;\n}\f\n" + std::string(300, ' ') + "\nnot CCP4\n";
    std::vector<unsigned char> file(preface.begin(), preface.end());
    file.insert(file.end(), body.begin(), body.end());
    std::vector<uint16_t> out;
    ASSERT_EQ(decode16(file, 7, 5, out), 1);
    EXPECT_EQ(out, px);

    testing::internal::CaptureStderr();
    // Both shapes have 35 pixels, so the sides themselves must be compared.
    EXPECT_EQ(decode16(file, 5, 7, out), -1);  // the identifier says 7 x 5
    // Forty bytes end within the line of blanks, before any identifier.
    EXPECT_EQ(decode16(std::vector<unsigned char>(file.begin(), file.begin() + 40), 7, 5, out), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("error: Could not find PACKIDENTIFIER."), std::string::npos);

}

TEST(Pack, IdentifierSizesOfAnyDigitCount)
{
    struct Case {
        // version is the expected return value, and 0 means the line is no identifier. Blanks may
        // be missing or repeated where the pattern has one, but not in front of the first comma.
        const char* line;
        int version;
        int64_t x, y;
    };
    const Case cases[] = {
        {"CCP4 packed image, X: 0023, Y: 0017\n", 1, 23, 17},
        {"CCP4 packed image V2, X: 4096, Y: 0001\n", 2, 4096, 1},
        {"CCP4 packed image, X: 10000, Y: 12345", 1, 10000, 12345},
        {"CCP4 packed image, X: 7, Y: 000000000000000000000000000000000000009\n", 1, 7, 9},
        {"  CCP4  packed\timage,X:5,Y:6 trailing", 1, 5, 6},  // blanks as scanf takes them
        {"CCP4 packed image, X: 99999999999999999999999, Y: 1", 1, max_image_pixels + 1, 1},
        {"CCP4 packed image, X: -5, Y: 1", 0, 0, 0},
        {"CCP4 packed image , X: 5, Y: 1", 0, 0, 0},
        {"CCP4 packed image V3, X: 5, Y: 1", 0, 0, 0},
        {"CCP4 packed image, X: , Y: 1", 0, 0, 0},
        {"CCP4 packed", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int64_t x = -1, y = -1;
        EXPECT_EQ(parse_packed_identifier(c.line, &x, &y), c.version) << c.line;
        // The sizes are compared only for lines that were accepted.
        if (c.version == 0) continue;
        EXPECT_EQ(x, c.x) << c.line;
        EXPECT_EQ(y, c.y) << c.line;
    }
}

TEST(Pack, ImagesOfTenThousandPixelsOrMoreComeBack)
{
    struct Case {
        int w, h;
        const char* identifier;
    };
    // Four digits are a minimum width, so larger sizes lengthen the line and the identifier has no
    // fixed length.
    const Case cases[] = {{10000, 1, "\nCCP4 packed image, X: 10000, Y: 0001\n"},
                          {1, 12345, "\nCCP4 packed image, X: 0001, Y: 12345\n"},
                          {10001, 2, "\nCCP4 packed image, X: 10001, Y: 0002\n"}};
    for (const Case& c : cases) {
        std::vector<uint16_t> px = random_pixels(c.w * c.h, uint32_t(c.w), 0, 65535);
        std::vector<unsigned char> file = packed(px, c.w, c.h);
        std::string id = c.identifier;
        EXPECT_EQ(std::string(file.begin(), file.begin() + long(id.size())), id);
        std::vector<uint16_t> out;
        ASSERT_EQ(decode16(file, c.w, c.h, out), 1) << c.w << " x " << c.h;
        EXPECT_EQ(out, px);
        FILE* f = stream_of(file);
        int w = 0, h = 0;
        char line[64];
        // Without a buffer of the caller's the image is sized from the identifier and goes to
        // main_image; w and h report that size.
        ASSERT_EQ(read_packed_image(nullptr, 0, f, &w, &h, &main_image, line, sizeof line), 1);
        std::fclose(f);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // A stated size beyond the largest image is refused before anything is allocated.
    std::string huge = "\nCCP4 packed image, X: 40000, Y: 40000\n";
    FILE* f = stream_of(std::vector<unsigned char>(huge.begin(), huge.end()));
    int w = 0, h = 0;
    char line[64];
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_packed_image(nullptr, 0, f, &w, &h, &main_image, line, sizeof line), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("packed image of 40000 x 40000 pixels refused"),
              std::string::npos);
    std::fclose(f);
}

TEST(Pack, TruncatedStreamsFail)
{
    std::vector<uint16_t> px = random_pixels(61 * 43, 8, 0, 65535);
    std::vector<unsigned char> file = packed(px, 61, 43);
    // The offset of the first byte after the identifier, so the cuts below leave the identifier
    // whole and shorten only the bits.
    size_t start = file.size() - bit_stream(file).size();
    std::vector<uint16_t> out;
    // The stream's last byte only completes the last value or is the trailing
    // zero; everything shorter than that must fail.
    for (size_t keep : {start, start + 1, start + (file.size() - start) / 2, file.size() - 2}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode16(std::vector<unsigned char>(file.begin(), file.begin() + long(keep)), 61,
                           43, out),
                  -1)
            << keep;
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(decode16(file, 61, 43, out), 1);
}

TEST(Pack, SizedFromTheIdentifierIntoTheMainImage)
{
    std::vector<uint16_t> px = random_pixels(23 * 17, 10, 0, 65535);
    FILE* f = stream_of(packed(px, 23, 17));
    int w = 0, h = 0;
    char line[64];
    ASSERT_EQ(read_packed_image(nullptr, 0, f, &w, &h, &main_image, line, sizeof line), 1);
    std::fclose(f);
    EXPECT_EQ(w, 23);
    EXPECT_EQ(h, 17);
    EXPECT_STREQ(line, "CCP4 packed image, X: 0023, Y: 0017");
    // After this read Idata holds 16-bit pixels side by side, so it has to be viewed as uint16_t.
    const uint16_t* got = reinterpret_cast<const uint16_t*>(main_image.Idata);
    EXPECT_EQ(std::vector<uint16_t>(got, got + px.size()), px);

    // Into the caller's buffer only when it is large enough.
    std::vector<uint16_t> small(100);
    f = stream_of(packed(px, 23, 17));
    testing::internal::CaptureStderr();
    // The image has 23 * 17 = 391 pixels and the buffer room for 100, so the read is refused. The
    // line is still filled in: eight bytes take seven characters and the ending zero.
    EXPECT_EQ(read_packed_image(small.data(), int64_t(small.size()), f, &w, &h, nullptr, line, 8), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(line, "CCP4 pa");  // cut to the caller's room
    std::fclose(f);
}

TEST(Pack, MemoryDecoderKeepsThirtyTwoBitsAndStaysInItsData)
{
    // The 32-bit instance of the shared encoder writes what the memory
    // decoder must read back: extremes, negatives, odd sizes.
    std::vector<int32_t> px = {0, -1,      INT32_MAX, INT32_MIN, 5, -70000, 123456789, -8,
                               7, 1 << 20, 0,         0,         0, -123,   99,        100000};
    for (int i = 0; i < 200; i++) px.push_back((i * 7919) % 2000001 - 1000000);
    // 16 + 200 = 216 values make 12 full rows of 18.
    int w = 18, h = int(px.size() / 18);
    px.resize(size_t(w) * h);
    FILE* f = std::tmpfile();
    // encode writes the bits alone, without an identifier line, which is the form
    // unpack_packed_buffer takes.
    ASSERT_TRUE(pack_detail::encode<pack_detail::pixels32>(px.data(), w, h, f));
    std::vector<unsigned char> bytes(size_t(std::ftell(f)));
    std::rewind(f);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);

    std::vector<int32_t> out(px.size(), 77);
    ASSERT_EQ(unpack_packed_buffer(bytes.data(), int64_t(bytes.size()), w, h, out.data()), 1);
    EXPECT_EQ(out, px);

    // Cut short, in a heap block of exactly the remaining size (ASan checks
    // that nothing past it is read): fails, undecoded pixels are 0.
    size_t keep = bytes.size() / 3;
    std::vector<unsigned char> part(bytes.begin(), bytes.begin() + long(keep));
    // out still holds the complete image from the call before, and its last pixel is 575881, so
    // the 0 found there shows that the decoder cleared it.
    EXPECT_EQ(unpack_packed_buffer(part.data(), int64_t(part.size()), w, h, out.data()), -1);
    EXPECT_EQ(out.back(), 0);
    EXPECT_EQ(unpack_packed_buffer(nullptr, 0, w, h, out.data()), -1);
}

TEST_F(PackFabio, DecodesFabioStreams)
{
    ASSERT_TRUE(ok_) << "fixture script failed";
    for (const char* name : {"bare.pck", "one_batch.pck"}) {
        std::string path = dir_ + "/" + name;
        std::vector<int32_t> expected = read_int32(path + ".expected");
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int w = 0, h = 0;
        char line[64];
        ASSERT_EQ(read_packed_image(nullptr, 0, f, &w, &h, &main_image, line, sizeof line), 1) << name;
        std::fclose(f);
        ASSERT_EQ(int64_t(w) * h, int64_t(expected.size())) << name;
        std::vector<int32_t> got(expected.size());
        const uint16_t* px = reinterpret_cast<const uint16_t*>(main_image.Idata);
        // Widened to 32 bits one by one, because the expected file stores int32 values and
        // main_image holds 16-bit ones here.
        for (size_t i = 0; i < got.size(); i++) got[i] = px[i];
        EXPECT_EQ(got, expected) << name;

        // The memory decoder, given the same bits without the identifier line.
        std::vector<unsigned char> bits = bit_stream(read_bytes(path));
        std::vector<int32_t> memory(expected.size(), -1);
        ASSERT_EQ(unpack_packed_buffer(bits.data(), int64_t(bits.size()), w, h, memory.data()), 1);
        EXPECT_EQ(memory, expected) << name;
    }
}

TEST_F(PackFabio, WritesWhatFabioWritesAndReads)
{
    ASSERT_TRUE(ok_) << "fixture script failed";
    // Within one batch the chunk choice is the same as fabio's, bit for bit.
    std::string path = dir_ + "/one_batch.pck";
    std::vector<int32_t> input = read_int32(path + ".expected");
    std::vector<uint16_t> px(input.begin(), input.end());
    // The whole file is compared, so the identifier line must match as well as the bits.
    EXPECT_EQ(packed(px, 130, 120), read_bytes(path));

    // Over several batches fabio decodes what is written.
    std::vector<uint16_t> big = random_pixels(301 * 203, 12, 0, 200);
    // Bright pixels far above the 0 to 200 background force wide chunks among narrow ones.
    for (size_t i = 0; i < big.size(); i += 97) big[i] = 30000;
    std::vector<unsigned char> file = packed(big, 301, 203);
    std::string ours = dir_ + "/ours.pck";
    write_bytes(ours, file.data(), file.size());
    // fabio decodes the file by itself and writes int32 values, so an error shared by this writer
    // and its own decoder would still be noticed.
    ASSERT_TRUE(run_fixture_script("decode " + ours + " 301 203 " + ours + ".fabio"));
    std::vector<int32_t> fabio = read_int32(ours + ".fabio");
    EXPECT_EQ(std::vector<int32_t>(big.begin(), big.end()), fabio);
}

TEST(Pack, WritingToAFileAppendsOrFailsWithAMessage)
{
    std::string dir = scratch_dir();
    ASSERT_FALSE(dir.empty());
    std::vector<uint16_t> px = random_pixels(12, 13, 0, 65535);
    std::string path = dir + "/image.pck";
    // The four bytes stand for a header written earlier: the packed image must follow them and not
    // replace them.
    write_text(path, "head");
    ASSERT_EQ(write_packed_image(px.data(), 4, 3, path.c_str()), 1);
    std::vector<unsigned char> file = read_bytes(path);
    std::vector<unsigned char> want = {'h', 'e', 'a', 'd'};
    std::vector<unsigned char> body = packed(px, 4, 3);
    want.insert(want.end(), body.begin(), body.end());
    EXPECT_EQ(file, want);

    // The caller hears of the failure; the process goes on.
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_packed_image(px.data(), 4, 3, (dir + "/no/such/dir.pck").c_str()), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "The file " + dir + "/no/such/dir.pck cannot be created!"),
              std::string::npos);
    // On Linux /dev/full can be opened, but writing to it fails for lack of space. An image this
    // small may wait in the stream's buffer, so the error may appear only when that is flushed or
    // closed. Where the device cannot be opened the check is left out.
    FILE* full = std::fopen("/dev/full", "ab");
    if (full) {
        std::fclose(full);
        EXPECT_EQ(write_packed_image(px.data(), 4, 3, "/dev/full"), -1);
    }
    remove_dir(dir);
}

}  // namespace
