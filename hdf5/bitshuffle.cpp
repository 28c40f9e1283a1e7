#include "hdf5/bitshuffle.h"

#include <lz4.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint64_t big_endian_64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

uint32_t big_endian_32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Transposes the 8 x 8 bit matrix held in x (byte r = row r, bit c = column c).
inline uint64_t transpose_8x8(uint64_t x)
{
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Element byte b of the 8 elements of group g is the transpose of the 8 bytes
// at column g of bit-planes 8b .. 8b+7. Fixed ES lets the common sizes unroll;
// ES 0 takes the size at run time.
template <int ES>
void untranspose(const uint8_t* in, uint8_t* out, int64_t count, int elem_size)
{
    const int es = ES ? ES : elem_size;
    const int64_t row = count / 8;  // bytes per bit-plane
    for (int64_t g = 0; g < row; ++g) {
        uint8_t* group = out + g * 8 * es;
        for (int b = 0; b < es; ++b) {
            const uint8_t* column = in + int64_t(8 * b) * row + g;
            uint64_t w = 0;
            for (int j = 0; j < 8; ++j) w |= uint64_t(column[j * row]) << (8 * j);
            w = transpose_8x8(w);
            for (int i = 0; i < 8; ++i) group[i * es + b] = uint8_t(w >> (8 * i));
        }
    }
}

struct block_span {
    int64_t start;   // first byte of the block's data in the chunk
    int64_t length;  // its stored (compressed) length
};

}  // namespace

int64_t bitshuffle_default_block(int elem_size)
{
    int64_t block = 8192 / elem_size;
    block = block / 8 * 8;
    return std::max<int64_t>(block, 128);
}

void bitshuffle_untranspose(const uint8_t* in, uint8_t* out, int64_t count, int elem_size)
{
    switch (elem_size) {
    case 1: untranspose<1>(in, out, count, 1); break;
    case 2: untranspose<2>(in, out, count, 2); break;
    case 4: untranspose<4>(in, out, count, 4); break;
    case 8: untranspose<8>(in, out, count, 8); break;
    default: untranspose<0>(in, out, count, elem_size); break;
    }
}

int64_t bitshuffle_lz4_decoded_size(const uint8_t* in, int64_t in_bytes)
{
    if (in_bytes < 12) return -1;
    uint64_t size = big_endian_64(in);
    return size > uint64_t(INT64_MAX) ? -1 : int64_t(size);
}

int64_t bitshuffle_decode(const uint8_t* in, int64_t in_bytes, uint8_t* out, int64_t out_bytes, int elem_size,
                          int64_t block_elems, bool lz4)
{
    if (elem_size <= 0) return -1;
    int64_t total = in_bytes, pos = 0;
    if (lz4) {
        total = bitshuffle_lz4_decoded_size(in, in_bytes);
        if (total < 0) return -1;
        block_elems = big_endian_32(in + 8) / elem_size;
        pos = 12;
    } else if (block_elems == 0) {
        block_elems = bitshuffle_default_block(elem_size);
    }
    if (total > out_bytes || total % elem_size != 0 || block_elems <= 0 || block_elems % 8 != 0) return -1;

    const int64_t count = total / elem_size;
    const int64_t full = count / block_elems;
    const int64_t last = count % block_elems / 8 * 8;
    const int64_t leftover = count % 8;
    std::vector<block_span> blocks;
    blocks.reserve(size_t(full + 1));
    for (int64_t k = 0; k < full + (last ? 1 : 0); ++k) {
        int64_t length = (k < full ? block_elems : last) * elem_size;
        if (lz4) {
            if (in_bytes - pos < 4) return -1;
            length = big_endian_32(in + pos);
            pos += 4;
            if (length > INT_MAX) return -1;
        }
        if (in_bytes - pos < length) return -1;
        blocks.push_back({pos, length});
        pos += length;
    }
    if (in_bytes - pos < leftover * elem_size) return -1;
    std::memcpy(out + (count - leftover) * elem_size, in + pos, size_t(leftover * elem_size));

    const int64_t block_bytes = std::min(block_elems, count) * elem_size;
    if (lz4 && block_bytes > INT_MAX) return -1;  // LZ4 blocks are sized by int
    const int64_t nblocks = int64_t(blocks.size());
    int failed = 0;
#pragma omp parallel if (nblocks > 1)
    {
        uint8_t* scratch = lz4 ? static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(block_bytes, 1))))
                               : nullptr;
        if (lz4 && !scratch) {
#pragma omp atomic write
            failed = 1;
        }
#pragma omp for schedule(static)
        for (int64_t k = 0; k < nblocks; ++k) {
            const int64_t elems = k < full ? block_elems : last;
            const int64_t bytes = elems * elem_size;
            const uint8_t* plain = in + blocks[size_t(k)].start;
            if (lz4) {
                if (!scratch) continue;
                int n = LZ4_decompress_safe(reinterpret_cast<const char*>(plain), reinterpret_cast<char*>(scratch),
                                            int(blocks[size_t(k)].length), int(bytes));
                if (n != bytes) {
#pragma omp atomic write
                    failed = 1;
                    continue;
                }
                plain = scratch;
            }
            bitshuffle_untranspose(plain, out + k * block_elems * elem_size, elems, elem_size);
        }
        std::free(scratch);
    }
    return failed ? -1 : total;
}
