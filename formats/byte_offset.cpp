#include "formats/byte_offset.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
#if defined(__SSE2__)
constexpr int64_t group = 16;  // steps of one vector of bytes

// The sixteen one-byte differences in b as running sums stored from out,
// acc the value before the first; acc becomes the last. The partial sums of
// sixteen signed bytes stay within 16-bit lanes (|sum| <= 2048).
inline void store_plain_group(__m128i b, uint32_t& acc, int32_t* out)
{
    __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(b, b), 8);  // bytes 0-7 as int16
    __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(b, b), 8);  // bytes 8-15
    // Running sums within each half.
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 2));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 2));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 4));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 4));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 8));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 8));
    hi = _mm_add_epi16(hi, _mm_shuffle_epi32(_mm_shufflehi_epi16(lo, 0xFF), 0xFF));  // lo's last sum in every lane
    const __m128i base = _mm_set1_epi32(int32_t(acc));
    __m128i sums[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo), _mm_unpacklo_epi16(hi, hi),
                       _mm_unpackhi_epi16(hi, hi)};
    for (int k = 0; k < 4; k++)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_add_epi32(base, _mm_srai_epi32(sums[k], 16)));
    acc += uint32_t(int32_t(int16_t(_mm_extract_epi16(hi, 7))));
}
#endif

// Stores the values of the steps from p into out[i, limit) while they lie
// within [p, end); returns where decoding stopped, i the values stored.
const unsigned char* decode_into(const unsigned char* p, const unsigned char* end, uint32_t& acc,
                                 int32_t* out, int64_t& i, int64_t limit)
{
    p = byte_offset_decode_ahead(p, end, acc, out, i, limit);
    while (i < limit) {
        const unsigned char* q = byte_offset_step_checked(p, end, acc);
        if (!q) break;
        p = q;
        out[i++] = int32_t(acc);
    }
    return p;
}
}  // namespace

const unsigned char* byte_offset_decode_ahead(const unsigned char* p, const unsigned char* end, uint32_t& acc,
                                              int32_t* out, int64_t& i, int64_t limit)
{
#if defined(__SSE2__)
    // Sixteen bytes without the escape byte are sixteen one-byte steps; a
    // group with one is stepped through up to and with its first escape.
    const __m128i escape = _mm_set1_epi8(char(0x80));
    while (end - p >= group && limit - i >= group) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned escapes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, escape)));
        if (escapes == 0) {
            store_plain_group(b, acc, out + i);
            p += group;
            i += group;
            continue;
        }
        for (const unsigned char* first = p + __builtin_ctz(escapes); p < first; p++)
            out[i++] = int32_t(acc += uint32_t(int32_t(int8_t(p[0]))));
        if (size_t(end - p) < byte_offset_longest_step) return p;
        p = byte_offset_step(p, acc);
        out[i++] = int32_t(acc);
    }
#endif
    while (i < limit && size_t(end - p) >= byte_offset_longest_step) {
        p = byte_offset_step(p, acc);
        out[i++] = int32_t(acc);
    }
    return p;
}

int64_t uncompress_byte_offset(const unsigned char* data, size_t size, int32_t* out,
                               int64_t capacity)
{
    const unsigned char* end = data + size;
    uint32_t acc = 0;
    int64_t count = 0;
    const unsigned char* p = decode_into(data, end, acc, out, count, capacity);
    // Values beyond capacity are counted, not stored.
    while (const unsigned char* q = byte_offset_step_checked(p, end, acc)) {
        p = q;
        count++;
    }
    return count;
}

int64_t uncompress_byte_offset_count(const unsigned char* data, size_t size, int64_t count,
                                     int32_t* out, int64_t* decoded)
{
    int64_t i = 0;
    uint32_t acc = 0;
    const unsigned char* p = decode_into(data, data + size, acc, out, i, count);
    if (decoded) *decoded = i;
    return p - data;
}
