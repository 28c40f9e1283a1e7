// The CCP4 pack codec's shared bodies: one predictor, one encoder and one
// decoder, instantiated for 16-bit pixels (files) and 32-bit pixels (memory).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pack_detail {

// 16-bit images keep their pixels cut to 16 bits and read every neighbour as
// a signed 16-bit number, so unsigned 16-bit data come back exactly.
struct pixels16 {
    using stored = uint16_t;
    static int64_t value(stored v) { return int16_t(v); }
    static stored store(int64_t v) { return stored(uint64_t(v)); }
};

// 32-bit images keep 32-bit pixels; the neighbour sum is formed in 64 bits
// so it cannot overflow, and each result wraps to 32 bits.
struct pixels32 {
    using stored = int32_t;
    static int64_t value(stored v) { return v; }
    static stored store(int64_t v) { return stored(uint32_t(uint64_t(v))); }
};

// Prediction of pixel p (row after row, width per row) from the pixels
// already known: the first pixel from nothing, the rest of the first row and
// the first pixel of the second row from the left neighbour, the others from
// the mean of left, above right, above and above left, truncated toward zero.
// A one-pixel-wide image has no above-right neighbour; the pixel above stands
// in for it, so the prediction never looks at the pixel being predicted.
template <class Pix>
int64_t predict(const typename Pix::stored* px, int64_t p, int64_t width)
{
    if (p == 0) return 0;
    if (p <= width) return Pix::value(px[p - 1]);
    int64_t above_right = width > 1 ? p - width + 1 : p - width;
    int64_t sum = Pix::value(px[p - 1]) + Pix::value(px[above_right]) + Pix::value(px[p - width]) +
                  Pix::value(px[p - width - 1]) + 2;
    return sum / 4;
}

constexpr int v1_widths[8] = {0, 4, 5, 6, 7, 8, 16, 32};
constexpr int v2_widths[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

// Bits are taken from the least significant end of each byte first. Source
// provides next(): the next byte, or -1 at the end of the data.
template <class Source>
struct bit_reader {
    Source& source;
    uint64_t bits = 0;  // pending bits, the oldest in bit 0
    int count = 0;      // number of pending bits (at most 39)

    // Takes an n-bit field (n <= 32); false when the data end first.
    bool take(int n, uint32_t& field)
    {
        while (count < n) {
            int byte = source.next();
            if (byte < 0) return false;
            bits |= uint64_t(byte) << count;
            count += 8;
        }
        field = n == 0 ? 0 : uint32_t(bits & ((uint64_t(1) << n) - 1));
        bits >>= n;
        count -= n;
        return true;
    }
};

inline int64_t sign_extend(uint32_t field, int width)
{
    if (width == 0) return 0;
    int64_t v = field;
    return (v & (int64_t(1) << (width - 1))) ? v - (int64_t(1) << width) : v;
}

// Decodes count pixels of a V1 (version 1) or V2 bit stream into px. Returns
// the number of pixels decoded: count unless the data ended first.
template <class Pix, class Source>
int64_t decode(Source& source, int version, int64_t width, int64_t count, typename Pix::stored* px)
{
    bit_reader<Source> in{source};
    const int* widths = version == 2 ? v2_widths : v1_widths;
    const int header_bits = version == 2 ? 7 : 6;
    int64_t p = 0;
    while (p < count) {
        uint32_t header;
        if (!in.take(header_bits, header)) return p;
        int64_t values = int64_t(1) << (header & 7);
        int w = widths[header >> 3];
        for (int64_t i = 0; i < values && p < count; i++, p++) {
            uint32_t field;
            if (!in.take(w, field)) return p;
            px[p] = Pix::store(sign_extend(field, w) + predict<Pix>(px, p, width));
        }
    }
    return p;
}

// Bit width the V1 writer gives a group whose largest difference is |d| = magnitude.
inline int width_for(int64_t magnitude)
{
    if (magnitude == 0) return 0;
    if (magnitude < 8) return 4;
    if (magnitude < 16) return 5;
    if (magnitude < 32) return 6;
    if (magnitude < 64) return 7;
    if (magnitude < 128) return 8;
    if (magnitude < 32768) return 16;
    return 32;
}

inline int width_code(int width)
{
    switch (width) {
    case 4:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    case 8:
        return 5;
    case 16:
        return 6;
    case 32:
        return 7;
    default:
        return 0;
    }
}

// Bits a group of g differences takes at the width of its largest magnitude.
inline int64_t group_bits(const int64_t* d, int64_t g)
{
    int64_t largest = 0;
    for (int64_t i = 0; i < g; i++) {
        int64_t m = d[i] < 0 ? -d[i] : d[i];
        if (m > largest) largest = m;
    }
    return g * width_for(largest);
}

// Gathers bits into bytes and hands complete bytes to a stream.
struct bit_writer {
    FILE* out = nullptr;
    std::vector<unsigned char> bytes;  // complete bytes not yet written
    uint64_t pending = 0;              // bits of the byte being filled, and beyond
    int count = 0;                     // number of pending bits
    bool failed = false;

    void put(uint32_t field, int n)
    {
        if (n == 0) return;
        uint64_t mask = (uint64_t(1) << n) - 1;
        pending |= (uint64_t(field) & mask) << count;
        count += n;
        while (count >= 8) {
            bytes.push_back(static_cast<unsigned char>(pending & 0xff));
            pending >>= 8;
            count -= 8;
        }
    }
    void flush()
    {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            failed = true;
        bytes.clear();
    }
    // The byte holding the last bit goes out; when the last bit ended a byte,
    // a zero byte follows, so the stream always ends with a partial byte.
    void finish()
    {
        bytes.push_back(static_cast<unsigned char>(pending & 0xff));
        flush();
    }
};

constexpr int64_t batch_size = 16384;  // differences computed at a time; chunks stay within one
constexpr size_t flush_bytes = 7672;   // complete bytes gathered before they are written

// Chooses the next chunk at d (remaining values in the batch): starting from
// one value, doubles the chunk while sharing one width costs less than a
// separate 6-bit chunk header. Sets the chunk's length and total bits.
inline void choose_chunk(const int64_t* d, int64_t remaining, int64_t& length, int64_t& bits)
{
    int64_t s = 1;
    int64_t n = group_bits(d, 1);
    for (;;) {
        if (remaining <= 2 * s + 1) break;
        int64_t m = group_bits(d + s, s);
        int64_t t = 2 * (n > m ? n : m);
        if (t >= n + m + 6) break;
        n = t;
        if (s == 64) {
            s = 128;
            break;
        }
        s *= 2;
    }
    length = s;
    bits = n;
}

// Writes the bit stream of width x height pixels (no identifier line).
template <class Pix>
bool encode(const typename Pix::stored* px, int64_t width, int64_t height, FILE* out)
{
    bit_writer w;
    w.out = out;
    std::vector<int64_t> d(batch_size);
    const int64_t total = width * height;
    for (int64_t done = 0; done < total;) {
        int64_t nb = total - done < batch_size ? total - done : batch_size;
        for (int64_t i = 0; i < nb; i++)
            d[i] = Pix::value(px[done + i]) - predict<Pix>(px, done + i, width);
        for (int64_t pos = 0; pos < nb;) {
            if (w.bytes.size() > flush_bytes) w.flush();
            int64_t length, bits;
            choose_chunk(d.data() + pos, nb - pos, length, bits);
            int value_bits = int(bits / length);
            int k = 0;
            while ((int64_t(1) << k) < length) k++;
            w.put(uint32_t(k), 3);
            w.put(uint32_t(width_code(value_bits)), 3);
            for (int64_t i = 0; i < length; i++) w.put(uint32_t(uint64_t(d[pos + i])), value_bits);
            pos += length;
        }
        done += nb;
    }
    w.finish();
    return !w.failed;
}

}  // namespace pack_detail
