#include "formats/cbf_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <cbflib/cbf_packed.h>


namespace {

// --- byte-offset streams built from their differences ---

void put_difference(std::vector<unsigned char>& out, int64_t d)
{
    if (d > -128 && d < 128) {
        out.push_back(uint8_t(int8_t(d)));
    } else if (d > -32768 && d < 32768) {
        out.insert(out.end(), {0x80, uint8_t(d), uint8_t(d >> 8)});
    } else {
        uint32_t u = uint32_t(int32_t(d));
        out.insert(out.end(), {0x80, 0x00, 0x80, uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16),
                               uint8_t(u >> 24)});
    }
}

struct stream {
    std::vector<unsigned char> bytes;
    std::vector<int32_t> values;
    void add(int64_t difference)
    {
        put_difference(bytes, difference);
        uint32_t last = values.empty() ? 0u : uint32_t(values.back());
        values.push_back(int32_t(last + uint32_t(int32_t(difference))));
    }
};

// A CBFlib file object reading its first `buffered` bytes from its character
// buffer (as after the library has read ahead) and the rest from a stream.
struct file_object {
    cbf_file* file = nullptr;
    std::vector<char> rest;

    file_object(const std::vector<unsigned char>& bytes, size_t buffered)
    {
        if (buffered > bytes.size()) buffered = bytes.size();
        rest.assign(bytes.begin() + long(buffered), bytes.end());
        FILE* f = rest.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(rest.data(), rest.size(), "rb");
        cbf_make_file(&file, f);
        file->characters = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        file->characters_used = buffered;
        file->characters_size = buffered;
    }
    ~file_object()
    {
        file->characters = file->characters_base = nullptr;  // the buffer is the test's
        file->characters_used = file->characters_size = 0;
        cbf_free_file(&file);
    }
};

int fast_decode(file_object& f, std::vector<int32_t>& out, size_t nelem, size_t section,
                size_t* read)
{
    out.assign(nelem + 1, -7);  // one guard element
    return fast_byte_offset_decode_int32(out.data(), 4, 1, nelem, read, section, CBF_BYTE_OFFSET,
                                         32, 1, f.file, 0, "little_endian", nelem, nelem, 1, 0,
                                         0);
}

TEST(FastByteOffset, DecodesTheExampleBytes)
{
    std::vector<unsigned char> bytes = {0x05, 0x80, 0xE8, 0x03, 0x80, 0x00,
                                        0x80, 0x40, 0x42, 0x0F, 0x00};
    file_object f(bytes, 0);
    std::vector<int32_t> out;
    size_t read = 0;
    EXPECT_EQ(fast_decode(f, out, 3, bytes.size(), &read), 0);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(out, (std::vector<int32_t>{5, 1005, 1001005, -7}));
}

// 3- and 7-byte steps starting at every offset around the staging block's
// refill, with the data coming from the character buffer, the stream or both.
TEST(FastByteOffset, EscapesStraddlingEveryRefill)
{
    std::mt19937 rng(11);
    for (int64_t escape : {int64_t(1000), int64_t(-20000), int64_t(1) << 30, -(int64_t(1) << 31)}) {
        for (size_t lead = 32740; lead <= 32775; lead++) {
            stream s;
            for (size_t i = 0; i < lead; i++) s.add(i % 2 ? 1 : -1);
            s.add(escape);
            // More blocks with escapes at varied offsets behind the first refill.
            for (int i = 0; i < 9000; i++) {
                unsigned kind = rng() % 8;
                s.add(kind == 0 ? int64_t(int32_t(rng())) : kind == 1 ? int64_t(rng() % 60000) - 30000
                                                                     : int64_t(rng() % 200) - 100);
            }
            for (size_t buffered : {size_t(0), size_t(5000), size_t(32768), size_t(40001)}) {
                file_object f(s.bytes, buffered);
                std::vector<int32_t> out;
                size_t read = 0;
                ASSERT_EQ(fast_decode(f, out, s.values.size(), s.bytes.size(), &read), 0)
                    << lead << " " << buffered;
                EXPECT_EQ(read, s.values.size());
                EXPECT_EQ(out.back(), -7);
                out.pop_back();
                ASSERT_EQ(out, s.values) << "escape " << escape << " lead " << lead
                                         << " buffered " << buffered;
            }
        }
    }
}

// The section's size bounds what is read; a section that ends before the
// array does is reported, with the values that were complete.
TEST(FastByteOffset, StopsAtTheEndOfTheSection)
{
    stream s;
    for (int i = 0; i < 50000; i++) s.add(i % 7 == 0 ? 70000 : (i % 3) - 1);
    std::vector<unsigned char> bytes = s.bytes;
    bytes.insert(bytes.end(), 100, 0x01);  // what follows the section in the file
    struct Case { size_t section; size_t nelem; size_t expect; int code; };
    const Case cases[] = {
        {s.bytes.size(), s.values.size(), s.values.size(), 0},
        {s.bytes.size(), s.values.size() + 5, s.values.size(), CBF_ENDOFDATA},  // not the 0x01s
        {s.bytes.size() - 3, s.values.size(), 0, CBF_ENDOFDATA},  // count worked out below
        {0, s.values.size() + 5, s.values.size() + 5, 0},  // size unknown: up to the file's end
    };
    for (const Case& c : cases) {
        file_object f(bytes, 0);
        std::vector<int32_t> out;
        size_t read = 0;
        size_t expect = c.expect ? c.expect
                                 : size_t(uncompress_byte_offset(s.bytes.data(), c.section,
                                                                 nullptr, 0));
        EXPECT_EQ(fast_decode(f, out, c.nelem, c.section, &read), c.code) << c.section;
        EXPECT_EQ(read, expect) << c.section;
        EXPECT_EQ(out[c.nelem], -7);
        for (size_t i = 0; i < read && i < s.values.size(); i++)
            ASSERT_EQ(out[i], s.values[i]) << i;
    }
    // A truncated file: the stream ends inside the section.
    std::vector<unsigned char> cut(s.bytes.begin(), s.bytes.begin() + 40000);
    file_object f(cut, 0);
    std::vector<int32_t> out;
    size_t read = 0;
    EXPECT_EQ(fast_decode(f, out, s.values.size(), s.bytes.size(), &read), CBF_ENDOFDATA);
    EXPECT_LT(read, s.values.size());
    EXPECT_EQ(out[s.values.size()], -7);
}

// Runs of one-byte steps decoded sixteen at a time: an escape at every place
// of a group and past it, the largest one-byte differences (whose running
// sums are widest), and room for fewer values than the data hold, through
// both decoders and the in-memory count.
TEST(FastByteOffset, GroupsOfPlainStepsGiveTheStepByStepValues)
{
    std::mt19937 rng(5);
    for (int64_t escape : {int64_t(300), -(int64_t(1) << 31)})
        for (int at = 0; at < 40; at++)
            for (int tail : {0, 1, 6, 7, 15, 16, 17, 33}) {
                stream s;
                for (int i = 0; i < 16 + at; i++) s.add(i % 5 == 0 ? 127 : i % 5 == 1 ? -127 : int(rng() % 255) - 127);
                s.add(escape);
                for (int i = 0; i < tail; i++) s.add(i % 2 ? 127 : int(rng() % 255) - 127);
                const int64_t n = int64_t(s.values.size());
                for (int64_t room : {n, n - 1, n - 16, int64_t(16 + at)}) {
                    std::vector<int32_t> out(size_t(room) + 1, -7);
                    ASSERT_EQ(uncompress_byte_offset(s.bytes.data(), s.bytes.size(), out.data(), room), n);
                    ASSERT_EQ(out.back(), -7);
                    out.pop_back();
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), s.values.begin())) << at << " " << tail << " " << room;
                    int64_t decoded = 0;
                    uncompress_byte_offset_count(s.bytes.data(), s.bytes.size(), room, out.data(), &decoded);
                    ASSERT_EQ(decoded, room);
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), s.values.begin()));
                }
                file_object f(s.bytes, 0);
                std::vector<int32_t> out;
                size_t read = 0;
                ASSERT_EQ(fast_decode(f, out, s.values.size(), s.bytes.size(), &read), 0);
                EXPECT_EQ(out.back(), -7);
                out.pop_back();
                ASSERT_EQ(out, s.values) << at << " " << tail;
            }
}

// --- packed streams, compared with CBFlib's own packed decoder ---

struct bit_writer {
    std::vector<unsigned char> bytes;
    uint64_t held = 0;
    int count = 0;
    void put(uint64_t value, int width)
    {
        for (int i = 0; i < width; i++) {
            held |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                bytes.push_back(uint8_t(held));
                held = 0;
                count = 0;
            }
        }
    }
    void finish()
    {
        if (count) bytes.push_back(uint8_t(held));
        bytes.insert(bytes.end(), 16, 0);  // as after a real section: more file follows
        held = 0;
        count = 0;
    }
};

// Random chunks of every width code; the first 64 bits are the reserved word.
// Code 65 fields are 32 bits wide in averaging mode. Without zero widths every
// element takes bits, so half of the data cannot hold the whole array.
std::vector<unsigned char> random_packed(bool v2, bool averaging, size_t elements,
                                         std::mt19937& rng, bool zero_widths = true)
{
    static const int widths1[8] = {0, 4, 5, 6, 7, 8, 16, 65};
    static const int widths2[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 65};
    bit_writer w;
    w.put(0, 64);
    size_t written = 0;
    while (written < elements) {
        unsigned run = rng() % 8, code = rng() % (v2 ? 16 : 8);
        if (!zero_widths && code == 0) code = 1;
        w.put((code << 3) | run, v2 ? 7 : 6);
        int width = v2 ? widths2[code] : widths1[code];
        size_t fields = std::min(size_t(1) << run, elements - written);  // decoders stop there
        for (size_t i = 0; i < fields; i++) {
            // 65-bit fields: a 32-bit low word, then the sign bits.
            if (width == 65 && averaging) {
                w.put(rng(), 32);
            } else if (width == 65) {
                uint32_t low = uint32_t(rng());
                w.put(low, 32);
                w.put(low & 0x80000000u ? ~uint64_t(0) : 0, 33);
            } else {
                w.put(rng(), width);
            }
        }
        written += fields;
    }
    w.finish();
    return w.bytes;
}

int decode_packed(bool fast, const std::vector<unsigned char>& bytes, unsigned compression,
                  size_t nelem, size_t fast_dim, size_t mid_dim, size_t slow_dim,
                  std::vector<int32_t>& out, size_t* read)
{
    file_object f(bytes, 0);
    out.assign(nelem + 1, -7);
    auto decoder = fast ? fast_packed_decode_int32 : cbf_decompress_packed;
    return decoder(out.data(), 4, 1, nelem, read, 0, compression, 32, 1, f.file, 0,
                   "little_endian", nelem, fast_dim, mid_dim, slow_dim, 0);
}

TEST(FastPacked, MatchesTheLibraryDecoder)
{
    std::mt19937 rng(5);
    struct Shape { size_t fast, mid, slow; };
    const Shape shapes[] = {{37, 23, 0}, {2, 50, 0}, {16, 9, 3}, {0, 0, 0}, {25, 1, 0}};
    for (bool v2 : {false, true}) {
        for (unsigned flags : {0u, unsigned(CBF_FLAT_IMAGE), unsigned(CBF_UNCORRELATED_SECTIONS)}) {
            for (const Shape& s : shapes) {
                size_t nelem = (s.fast ? s.fast : 100) * (s.mid ? s.mid : 1) * (s.slow ? s.slow : 1);
                bool averaging = !(flags & CBF_FLAT_IMAGE) && (s.fast || s.mid || s.slow);
                std::vector<unsigned char> bytes = random_packed(v2, averaging, nelem, rng);
                unsigned compression = (v2 ? CBF_PACKED_V2 : CBF_PACKED) | flags;
                std::vector<int32_t> mine, library;
                size_t mine_read = 0, library_read = 0;
                int a = decode_packed(true, bytes, compression, nelem, s.fast, s.mid, s.slow, mine,
                                      &mine_read);
                int b = decode_packed(false, bytes, compression, nelem, s.fast, s.mid, s.slow,
                                      library, &library_read);
                EXPECT_EQ(a, b);
                EXPECT_EQ(mine_read, library_read);
                EXPECT_EQ(mine, library) << "v2 " << v2 << " flags " << flags << " shape "
                                         << s.fast << "x" << s.mid << "x" << s.slow;
                EXPECT_EQ(mine.back(), -7);

                // Cut short: the same error and the same values up to the cut.
                bytes = random_packed(v2, averaging, nelem, rng, false);
                size_t data = bytes.size() - 8 - 16;  // less the reserved word and what follows
                std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + long(8 + data / 2));
                a = decode_packed(true, cut, compression, nelem, s.fast, s.mid, s.slow, mine,
                                  &mine_read);
                b = decode_packed(false, cut, compression, nelem, s.fast, s.mid, s.slow, library,
                                  &library_read);
                EXPECT_EQ(a, CBF_FILEREAD);
                EXPECT_EQ(b, CBF_FILEREAD);
                EXPECT_EQ(mine_read, library_read);
                mine.resize(mine_read);
                library.resize(library_read);
                EXPECT_EQ(mine, library);
            }
        }
    }
}

// A last run longer than the elements left decodes exactly the elements wanted.
TEST(FastPacked, LongLastRunStopsAtTheArrayEnd)
{
    bit_writer w;
    w.put(0, 64);
    w.put((1u << 3) | 3, 6);                        // 8 fields of 4 bits
    for (int v : {1, 2, 3, -1, -2, 7, -8, 0}) w.put(uint64_t(v) & 15u, 4);
    w.finish();
    std::vector<int32_t> out;
    size_t read = 0;
    EXPECT_EQ(decode_packed(true, w.bytes, CBF_PACKED | CBF_FLAT_IMAGE, 5, 5, 1, 0, out, &read), 0);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(out, (std::vector<int32_t>{1, 3, 6, 5, 3, -7}));
}

}  // namespace
