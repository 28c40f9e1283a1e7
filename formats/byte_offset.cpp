#include "formats/byte_offset.h"

int64_t uncompress_byte_offset(const unsigned char* data, size_t size, int32_t* out,
                               int64_t capacity)
{
    const unsigned char* p = data;
    const unsigned char* end = data + size;
    uint32_t acc = 0;
    int64_t count = 0;
    while (count < capacity && size_t(end - p) >= byte_offset_longest_step) {
        p = byte_offset_step(p, acc);
        out[count++] = int32_t(acc);
    }
    for (;;) {
        const unsigned char* q = byte_offset_step_checked(p, end, acc);
        if (!q) break;
        p = q;
        if (count < capacity) out[count] = int32_t(acc);
        count++;
    }
    return count;
}

int64_t uncompress_byte_offset_count(const unsigned char* data, size_t size, int64_t count,
                                     int32_t* out, int64_t* decoded)
{
    const unsigned char* p = data;
    const unsigned char* end = data + size;
    uint32_t acc = 0;
    int64_t i = 0;
    while (i < count && size_t(end - p) >= byte_offset_longest_step) {
        p = byte_offset_step(p, acc);
        out[i++] = int32_t(acc);
    }
    while (i < count) {
        const unsigned char* q = byte_offset_step_checked(p, end, acc);
        if (!q) break;
        p = q;
        out[i++] = int32_t(acc);
    }
    if (decoded) *decoded = i;
    return p - data;
}
