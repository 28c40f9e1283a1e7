#include "formats/byte_offset.h"

namespace {
// Stores the values of the steps from p into out[i, limit) while they lie
// within [p, end); returns where decoding stopped, i the values stored.
const unsigned char* decode_into(const unsigned char* p, const unsigned char* end, uint32_t& acc,
                                 int32_t* out, int64_t& i, int64_t limit)
{
    while (i < limit && size_t(end - p) >= byte_offset_longest_step) {
        p = byte_offset_step(p, acc);
        out[i++] = int32_t(acc);
    }
    while (i < limit) {
        const unsigned char* q = byte_offset_step_checked(p, end, acc);
        if (!q) break;
        p = q;
        out[i++] = int32_t(acc);
    }
    return p;
}
}  // namespace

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
