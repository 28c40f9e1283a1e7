/*
 * Tests bitshuffle decoding in three steps: undoing the bit planes alone, decoding whole LZ4
 * chunks, and reading HDF5 datasets through the registered filters. The first two build their
 * input here, with transpose_bits as the plain reference that make_chunk also relies on; the last
 * compares with raw files stored beside the fixtures. It switches off HDF5's plugin loading for
 * the whole process while it runs.
 */
#include "hdf5/bitshuffle.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <lz4.h>

#include <random>
#include <string>
#include <vector>

#include "hdf5/filters.h"
#include "tests/hdf5/fixtures.h"

namespace {

// Bit-plane layout written the slow way: plane p holds bit p of every element.
std::vector<uint8_t> transpose_bits(const std::vector<uint8_t>& elements, int64_t count, int elem_size)
{
    // The planes must start as zeros because bits are only ORed in.
    std::vector<uint8_t> planes(elements.size(), 0);
    // Bytes per plane. The count must be a multiple of 8, or neighbouring planes would overlap.
    const int64_t row = count / 8;
    for (int64_t i = 0; i < count; ++i)
        for (int p = 0; p < 8 * elem_size; ++p) {
            // For 64 elements of 2 bytes, bit 10 of element 9 is bit 2 of input byte 9 * 2 + 1 =
            // 19. It lands in byte 10 * 8 + 9 / 8 = 81, at bit 1.
            int bit = (elements[size_t(i * elem_size + p / 8)] >> (p % 8)) & 1;
            planes[size_t(p * row + i / 8)] |= uint8_t(bit << (i % 8));
        }
    return planes;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed)
{
    // The standard fixes this generator's sequence, so a given seed yields the same bytes on each
    // run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

TEST(Bitshuffle, UntransposeInvertsTheBitPlanesForEveryElementSize)
{
    // Sizes 3 and 12 are not powers of two, and 1032 leaves 8 elements after 1024, so round sizes
    // alone do not pass the test.
    for (int elem_size : {1, 2, 3, 4, 8, 12})
        for (int64_t count : {int64_t(8), int64_t(64), int64_t(1024), int64_t(1032)}) {
            auto elements = random_bytes(size_t(count * elem_size), unsigned(elem_size * 100 + count));
            auto planes = transpose_bits(elements, count, elem_size);
            std::vector<uint8_t> out(elements.size(), 0);
            bitshuffle_untranspose(planes.data(), out.data(), count, elem_size);
            EXPECT_EQ(out, elements) << "element size " << elem_size << ", count " << count;
        }
}

void put_be(std::vector<uint8_t>& v, uint64_t value, int bytes)
{
    // Highest byte first: 0x1234 in 4 bytes becomes 00 00 12 34.
    for (int i = bytes - 1; i >= 0; --i) v.push_back(uint8_t(value >> (8 * i)));
}

// An LZ4 bitshuffle chunk of count elements of 2 bytes in blocks of block elements.
std::vector<uint8_t> make_chunk(const std::vector<uint8_t>& elements, int64_t count, int64_t block)
{
    // Layout: decoded size in bytes (8 bytes), block size in bytes (4), then for each block its
    // packed length (4) and data, and last the raw tail. The damage cases below depend on these
    // offsets.
    std::vector<uint8_t> chunk;
    put_be(chunk, uint64_t(count * 2), 8);
    put_be(chunk, uint64_t(block * 2), 4);
    int64_t done = 0;
    while (count - done >= 8) {
        // The last block is rounded down to a multiple of 8 elements: with 77 elements in blocks
        // of 16, 13 remain after 64, so it takes 8 and leaves 5. The block argument must itself be
        // a multiple of 8 for transpose_bits.
        int64_t n = std::min(block, (count - done) / 8 * 8);
        std::vector<uint8_t> part(elements.begin() + done * 2, elements.begin() + (done + n) * 2);
        auto planes = transpose_bits(part, n, 2);
        // Random bytes hardly compress and may grow, so the buffer is sized for LZ4's worst case.
        std::vector<char> packed(size_t(LZ4_compressBound(int(planes.size()))));
        int length = LZ4_compress_default(reinterpret_cast<const char*>(planes.data()), packed.data(),
                                          int(planes.size()), int(packed.size()));
        put_be(chunk, uint64_t(length), 4);
        chunk.insert(chunk.end(), packed.begin(), packed.begin() + length);
        done += n;
    }
    // Fewer than 8 elements cannot fill a plane byte, so they are stored as they are, with no
    // length before them.
    chunk.insert(chunk.end(), elements.begin() + done * 2, elements.end());
    return chunk;
}

TEST(Bitshuffle, DecodesBlocksLastBlockAndRawTail)
{
    const int64_t count = 77;  // 4 blocks of 16, a last block of 8, 5 raw elements
    auto elements = random_bytes(size_t(count * 2), 5);
    auto chunk = make_chunk(elements, count, 16);
    std::vector<uint8_t> out(elements.size());
    ASSERT_EQ(bitshuffle_decode(chunk.data(), int64_t(chunk.size()), out.data(), int64_t(out.size()), 2, 0, true),
              count * 2);
    EXPECT_EQ(out, elements);
}

TEST(Bitshuffle, MalformedChunksAreRefused)
{
    const int64_t count = 77;
    auto elements = random_bytes(size_t(count * 2), 6);
    const auto good = make_chunk(elements, count, 16);
    std::vector<uint8_t> out(elements.size());
    auto decode = [&](const std::vector<uint8_t>& chunk, int64_t room) {
        return bitshuffle_decode(chunk.data(), int64_t(chunk.size()), out.data(), room, 2, 0, true);
    };
    struct damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // In the intact chunk byte 7 is the low byte of the decoded size (154), byte 11 that of the
    // block size (32), bytes 12 to 15 hold the first packed length, and data starts at 16.
    // Dropping 12 bytes removes the 10-byte tail and the last 2 bytes of the final block; 2 * 12
    // makes blocks of 12 elements; setting the low bit of 154 gives 155, no whole number of 2-byte
    // elements.
    const damage cases[] = {
        {"truncated in a block", [](std::vector<uint8_t>& c) { c.resize(c.size() - 12); }},
        {"header only", [](std::vector<uint8_t>& c) { c.resize(10); }},
        {"block length past the end", [](std::vector<uint8_t>& c) { c[12] = 0x7f; }},
        {"block size not a multiple of 8", [](std::vector<uint8_t>& c) { c[11] = 2 * 12; }},
        {"block size 0", [](std::vector<uint8_t>& c) { c[11] = 0; }},
        {"corrupt LZ4 data", [](std::vector<uint8_t>& c) { std::fill(c.begin() + 16, c.begin() + 24, 0xff); }},
        {"odd decoded size", [](std::vector<uint8_t>& c) { c[7] |= 1; }},
    };
    for (const damage& d : cases) {
        // A fresh copy keeps each case to a single kind of damage.
        auto chunk = good;
        d.apply(chunk);
        EXPECT_EQ(decode(chunk, int64_t(out.size())), -1) << d.what;
    }
    // The chunk is intact here, so the refusal comes from the room alone: 152 bytes for 154.
    EXPECT_EQ(decode(good, int64_t(out.size()) - 2), -1) << "decoded size larger than the room";
}

// Every filtered dataset of the fixtures reads back byte for byte what h5py,
// with Debian's plugins, reads; plugin loading is off, so our filters decode.
TEST(Hdf5Filters, DecodeExactlyWhatH5pyReads)
{
    const std::string dir = hdf5_test::fixture_dir("stacks");
    register_hdf5_filters();
    H5PLset_loading_state(0);
    struct item { std::string file, dataset, raw; };
    std::vector<item> items;
    for (const char* dtype : {"uint16", "uint32", "int32", "float32"})
        for (const char* comp : {"none", "gzip", "lzf", "bslz4", "bsplain", "lz4", "bslz4frames", "bsplainframes"}) {
            std::string base = dir + "/s_" + dtype + "_" + comp;
            items.push_back({base + ".h5", "entry/data/data", base + ".raw"});
        }
    for (const char* name : {"entry/data/data", "plain", "bytes", "wide"}) {
        std::string flat = name;
        // Raw files are named after the dataset with slashes replaced, as in
        // bs_blocks.entry_data_data.raw.
        for (char& c : flat) if (c == '/') c = '_';
        items.push_back({dir + "/bs_blocks.h5", name, dir + "/bs_blocks." + flat + ".raw"});
    }
    for (const item& it : items) {
        std::string expected = hdf5_test::slurp(it.raw);
        // The read buffer takes its size from the raw file, so an empty one would leave H5Dread
        // nowhere to write.
        ASSERT_FALSE(expected.empty()) << it.raw;
        hid_t file = H5Fopen(it.file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        hid_t dataset = H5Dopen2(file, it.dataset.c_str(), H5P_DEFAULT);
        hid_t stored = H5Dget_type(dataset);
        // Reading in the native type gives host byte order whatever order the file stores.
        hid_t native = H5Tget_native_type(stored, H5T_DIR_ASCEND);
        std::string got(expected.size(), '\0');
        EXPECT_GE(H5Dread(dataset, native, H5S_ALL, H5S_ALL, H5P_DEFAULT, &got[0]), 0) << it.file << " " << it.dataset;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both buffers in full.
        EXPECT_TRUE(got == expected) << it.file << " " << it.dataset;
        H5Tclose(native);
        H5Tclose(stored);
        H5Dclose(dataset);
        H5Fclose(file);
    }
    H5PLset_loading_state(H5PL_ALL_PLUGIN);
}

}  // namespace
