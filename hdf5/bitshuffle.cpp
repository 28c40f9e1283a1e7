#include "hdf5/bitshuffle.h"

#include <lz4.h>
#include <omp.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/parallel_blocks.h"

namespace {

// Blocks a thread takes at a time: a few, so that a thread the system stops
// holds up no more than them, the others taking the rest.
constexpr int blocks_per_take = 2;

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
void untranspose(const uint8_t* in, uint8_t* out, int64_t count, int elem_size, int64_t first_column = 0)
{
    const int es = ES ? ES : elem_size;
    const int64_t row = count / 8;  // bytes per bit-plane
    for (int64_t g = first_column; g < row; ++g) {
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

#if defined(__SSE2__)
// Bits of each byte of x: byte r = row r, bit c = column c; both 64-bit lanes
// transposed as 8 x 8 bit matrices (the same steps as transpose_8x8).
inline __m128i transpose_8x8_pair(__m128i x)
{
    const __m128i m7 = _mm_set1_epi64x(0x00AA00AA00AA00AAll);
    const __m128i m14 = _mm_set1_epi64x(0x0000CCCC0000CCCCll);
    const __m128i m28 = _mm_set1_epi64x(0x00000000F0F0F0F0ll);
    __m128i t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 7)), m7);
    x = _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi64(t, 7));
    t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 14)), m14);
    x = _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi64(t, 14));
    t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 28)), m28);
    return _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi64(t, 28));
}

// Element byte b of the 128 elements at columns column .. column+15 of the
// bit-planes 8b .. 8b+7: out[m] holds it for elements 16m .. 16m+15.
inline void byte_of_128(const uint8_t* planes, int64_t row, int64_t column, __m128i out[8])
{
    __m128i r[8];
    for (int j = 0; j < 8; ++j)
        r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes + j * row + column));
    __m128i a[8], b[8];
    for (int j = 0; j < 4; ++j) {
        a[2 * j] = _mm_unpacklo_epi8(r[2 * j], r[2 * j + 1]);
        a[2 * j + 1] = _mm_unpackhi_epi8(r[2 * j], r[2 * j + 1]);
    }
    for (int h = 0; h < 2; ++h) {  // planes 0-3, then 4-7
        b[4 * h + 0] = _mm_unpacklo_epi16(a[4 * h], a[4 * h + 2]);
        b[4 * h + 1] = _mm_unpackhi_epi16(a[4 * h], a[4 * h + 2]);
        b[4 * h + 2] = _mm_unpacklo_epi16(a[4 * h + 1], a[4 * h + 3]);
        b[4 * h + 3] = _mm_unpackhi_epi16(a[4 * h + 1], a[4 * h + 3]);
    }
    for (int q = 0; q < 4; ++q) {  // each 64-bit lane: the 8 plane bytes of one column
        out[2 * q] = transpose_8x8_pair(_mm_unpacklo_epi32(b[q], b[q + 4]));
        out[2 * q + 1] = transpose_8x8_pair(_mm_unpackhi_epi32(b[q], b[q + 4]));
    }
}

inline void store(uint8_t* dst, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v); }

// Interleaves byte vectors v[b][m] (byte b of 16 elements) into the 16 elements.
template <int ES>
void store_elements(const __m128i (*v)[8], int m, uint8_t* dst)
{
    if constexpr (ES == 1) {
        store(dst, v[0][m]);
    } else if constexpr (ES == 2) {
        store(dst, _mm_unpacklo_epi8(v[0][m], v[1][m]));
        store(dst + 16, _mm_unpackhi_epi8(v[0][m], v[1][m]));
    } else {
        __m128i pairs[ES / 2][2];  // bytes 2k, 2k+1 of elements 0-7 and 8-15
        for (int k = 0; k < ES / 2; ++k) {
            pairs[k][0] = _mm_unpacklo_epi8(v[2 * k][m], v[2 * k + 1][m]);
            pairs[k][1] = _mm_unpackhi_epi8(v[2 * k][m], v[2 * k + 1][m]);
        }
        __m128i quads[ES / 4][4];  // bytes 4k .. 4k+3 of elements 0-3, 4-7, 8-11, 12-15
        for (int k = 0; k < ES / 4; ++k)
            for (int h = 0; h < 2; ++h) {
                quads[k][2 * h] = _mm_unpacklo_epi16(pairs[2 * k][h], pairs[2 * k + 1][h]);
                quads[k][2 * h + 1] = _mm_unpackhi_epi16(pairs[2 * k][h], pairs[2 * k + 1][h]);
            }
        if constexpr (ES == 4) {
            for (int q = 0; q < 4; ++q) store(dst + 16 * q, quads[0][q]);
        } else {
            for (int q = 0; q < 4; ++q) {
                store(dst + 32 * q, _mm_unpacklo_epi32(quads[0][q], quads[1][q]));
                store(dst + 32 * q + 16, _mm_unpackhi_epi32(quads[0][q], quads[1][q]));
            }
        }
    }
}

// Columns in steps of 16 (128 elements at a time), bytes interleaved into
// elements of ES bytes (1, 2, 4 or 8). Returns the columns done.
template <int ES>
int64_t untranspose_sse2(const uint8_t* in, uint8_t* out, int64_t count)
{
    const int64_t row = count / 8;
    int64_t column = 0;
    for (; column + 16 <= row; column += 16) {
        __m128i v[ES][8];
        for (int b = 0; b < ES; ++b) byte_of_128(in + int64_t(8 * b) * row, row, column, v[b]);
        uint8_t* dst = out + column * 8 * ES;
        for (int m = 0; m < 8; ++m) store_elements<ES>(v, m, dst + 16 * m * ES);
    }
    return column;
}
#endif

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
#if defined(__SSE2__)
    switch (elem_size) {
    case 1: untranspose<1>(in, out, count, 1, untranspose_sse2<1>(in, out, count)); return;
    case 2: untranspose<2>(in, out, count, 2, untranspose_sse2<2>(in, out, count)); return;
    case 4: untranspose<4>(in, out, count, 4, untranspose_sse2<4>(in, out, count)); return;
    case 8: untranspose<8>(in, out, count, 8, untranspose_sse2<8>(in, out, count)); return;
    default: break;
    }
#endif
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
    const int threads = nblocks > 1 ? image_pass_threads(count) : 1;
#pragma omp parallel if (threads > 1) num_threads(threads)
    {
        uint8_t* scratch = lz4 ? static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(block_bytes, 1))))
                               : nullptr;
        if (lz4 && !scratch) {
#pragma omp atomic write
            failed = 1;
        }
#pragma omp for schedule(dynamic, blocks_per_take)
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
