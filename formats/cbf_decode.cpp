#include "formats/cbf_decode.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cbflib/cbf_byte_offset.h>
#include <cbflib/cbf_canonical.h>
#include <cbflib/cbf_compress.h>
#include <cbflib/cbf_nibble_offset.h>
#include <cbflib/cbf_packed.h>
#include <cbflib/cbf_predictor.h>
#include <cbflib/cbf_uncompressed.h>

#include "core/checked_size.h"
#include "core/raw_layout.h"

namespace {

int64_t byte_offset_arrays = 0;  // arrays decoded by fast_byte_offset_decode_int32
int64_t packed_arrays = 0;       // arrays decoded by fast_packed_decode_int32

// --- bytes of a CBFlib file object: its buffered characters, then its stream ---

struct file_bytes {
    cbf_file* file;
    size_t budget;  // bytes that may still be taken: the rest of the binary section
};

size_t take_bytes(file_bytes& src, unsigned char* dst, size_t n)
{
    cbf_file* f = src.file;
    if (n > src.budget) n = src.budget;
    size_t got = 0;
    if (f->characters_used) {
        got = n < f->characters_used ? n : f->characters_used;
        std::memcpy(dst, f->characters, got);
        f->characters += got;
        f->characters_used -= got;
        f->characters_size -= got;
    }
    if (got < n && !f->temporary && f->stream) got += std::fread(dst + got, 1, n - got, f->stream);
    src.budget -= got;
    return got;
}

inline int next_byte(file_bytes& src)
{
    cbf_file* f = src.file;
    if (src.budget == 0) return -1;
    int c;
    if (f->characters_used) {
        c = static_cast<unsigned char>(*f->characters++);
        f->characters_used--;
        f->characters_size--;
    } else if (!f->temporary && f->stream) {
        c = getc_unlocked(f->stream);
        if (c == EOF) return -1;
    } else {
        return -1;
    }
    src.budget--;
    return c;
}

// Bits least significant first: the file object's held bits, then whole bytes.
// Fewer than 8 bits are held between fields, as in the library's own reader.
struct bit_reader {
    file_bytes src;
    uint64_t held;
    int count;

    bool read(int width, uint32_t& value)
    {
        while (count < width) {
            int c = next_byte(src);
            if (c < 0) return false;
            held |= uint64_t(c) << count;
            count += 8;
        }
        value = uint32_t(held & ((uint64_t(1) << width) - 1));
        held >>= width;
        count -= width;
        return true;
    }

    // Gives the held bits back to the file object for whatever reads next.
    void sync()
    {
        src.file->bits[0] = count;
        src.file->bits[1] = int(held);
    }
};

inline uint32_t sign_extend(uint32_t field, int width)
{
    if (width >= 32) return field;
    uint32_t top = uint32_t(1) << (width - 1);
    return (field ^ top) - top;
}

// Field widths by the width code of a chunk header.
constexpr int packed_widths[8] = {0, 4, 5, 6, 7, 8, 16, 65};
constexpr int packed_v2_widths[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 65};

// Array shape for the averaging prediction: fast x mid x slow elements.
struct packed_shape {
    size_t fast, mid, slow;
    bool uncorrelated;  // sections (slow index) are not predicted from each other
};

// Prediction of element i at (f, m, s) from its decoded neighbours, as CBFlib
// forms it: the left neighbour and three in the row above (two in the first
// and the last column, only the left one in a section's first row), and, when
// sections are correlated, the same places in the section below, where the
// left neighbour's place is the one under element i itself.
uint32_t average_predictor(const uint32_t* out, size_t i, size_t f, size_t m, size_t s,
                           const packed_shape& shape)
{
    if (i == 0) return 0;
    const size_t w = shape.fast;
    const size_t plane = shape.fast * shape.mid;
    uint32_t sum = 0;
    int used = 0;
    if (m == 0) {
        sum = f == 0 ? out[i - plane] : out[i - 1];
        used = 1;
    } else {
        const bool left = f > 0, above_left = f > 0 && f < w - 1, above_right = f == 0 || f < w - 1;
        const bool below = s > 0 && !shape.uncorrelated;
        auto add = [&](size_t here, size_t under) {
            sum += out[here];
            used++;
            if (below) {
                sum += out[under];
                used++;
            }
        };
        if (left) add(i - 1, i - plane);
        if (above_right) add(i - w + 1, i - w + 1 - plane);
        add(i - w, i - w - plane);
        if (above_left) add(i - w - 1, i - w - 1 - plane);
    }
    // Neighbour counts 1, 2, 4 and 8 give shifts 0, 1, 2 and 3, rounding half up.
    constexpr int shift_by_half[4] = {1, 2, 0, 3};
    int half = used >> 1;
    if (half == 0) return sum;
    return uint32_t(int32_t(sum + uint32_t(half)) >> shift_by_half[half - 1]);
}

// One offset field of width bits as a two's-complement number; of a 65-bit
// field only the low 32 bits reach a 4-byte element.
inline bool read_field(bit_reader& bits, int width, uint32_t& field)
{
    field = 0;
    if (width > 32) {
        uint32_t high;
        return bits.read(32, field) && bits.read(32, high) && bits.read(width - 64, high);
    }
    if (width == 0) return true;
    if (!bits.read(width, field)) return false;
    field = sign_extend(field, width);
    return true;
}

// Decodes chunks into out until nelem elements are there; *count gets the
// elements written. false when the data end first.
bool decode_chunks(bit_reader& bits, uint32_t* out, size_t nelem, bool v2, bool averaging,
                   const packed_shape& shape, size_t* count)
{
    const int header_bits = v2 ? 7 : 6;
    size_t i = 0, f = 0, m = 0, s = 0;  // element i is at (f, m, s)
    uint32_t previous = 0;
    bool ok = true;
    while (ok && i < nelem) {
        uint32_t header;
        if (!bits.read(header_bits, header)) {
            ok = false;
            break;
        }
        size_t run = size_t(1) << (header & 7);
        int width = v2 ? packed_v2_widths[(header >> 3) & 15] : packed_widths[(header >> 3) & 7];
        if (averaging && width == 65) width = 32;
        if (run > nelem - i) run = nelem - i;
        for (size_t k = 0; k < run; k++) {
            uint32_t field;
            if (!read_field(bits, width, field)) {
                ok = false;
                break;
            }
            uint32_t predictor = averaging ? average_predictor(out, i, f, m, s, shape) : previous;
            previous = out[i++] = predictor + field;
            if (++f == shape.fast) {
                f = 0;
                if (++m == shape.mid) {
                    m = 0;
                    s++;
                }
            }
        }
    }
    *count = i;
    return ok;
}

// The section's bytes after the part CBFlib has read before handing it over.
size_t section_budget(size_t compressedsize, size_t consumed)
{
    return compressedsize > consumed ? compressedsize - consumed : SIZE_MAX;
}

// CBFlib's whole-block byte-offset decoder stores one element for every step
// in the section, however few the destination has room for (and reads a
// 32-bit difference of -2^31 as the start of a 64-bit one). It decodes into
// room for as many elements as the section has bytes; the array gets its own.
int library_byte_offset(void* destination, size_t elsize, int elsign, size_t nelem,
                        size_t* nelem_read, size_t compressedsize, unsigned int compression,
                        int bits, int sign, cbf_file* file, int realarray, const char* byteorder,
                        size_t dimover, size_t dimfast, size_t dimmid, size_t dimslow,
                        size_t padding)
{
    if (compressedsize <= nelem || file->bits[0] != 0)
        return cbf_decompress_byte_offset(destination, elsize, elsign, nelem, nelem_read,
                                          compressedsize, compression, bits, sign, file,
                                          realarray, byteorder, dimover, dimfast, dimmid, dimslow,
                                          padding);
    int64_t bytes = 0;
    void* room = checked_size({int64_t(compressedsize), int64_t(elsize)}, max_buffer_bytes, bytes)
                     ? std::malloc(size_t(bytes))
                     : nullptr;
    if (!room) return CBF_ALLOC;
    size_t read = 0;
    int code = cbf_decompress_byte_offset(room, elsize, elsign, nelem, &read, compressedsize,
                                          compression, bits, sign, file, realarray, byteorder,
                                          dimover, dimfast, dimmid, dimslow, padding);
    if (read > nelem) read = nelem;
    std::memcpy(destination, room, read * elsize);
    std::free(room);
    if (nelem_read) *nelem_read = read;
    return code;
}

int byte_offset_entry(void* destination, size_t elsize, int elsign, size_t nelem,
                      size_t* nelem_read, size_t compressedsize, unsigned int compression,
                      int bits, int sign, cbf_file* file, int realarray, const char* byteorder,
                      size_t dimover, size_t dimfast, size_t dimmid, size_t dimslow,
                      size_t padding)
{
    bool whole_bytes = file->bits[0] == 0 &&
                       (elsize == 1 || elsize == 2 || elsize == 4 || elsize == 8);
    if (whole_bytes && elsize == 4 && !slow_cbf)
        return fast_byte_offset_decode_int32(destination, elsize, elsign, nelem, nelem_read,
                                             compressedsize, compression, bits, sign, file,
                                             realarray, byteorder, dimover, dimfast, dimmid,
                                             dimslow, padding);
    return library_byte_offset(destination, elsize, elsign, nelem, nelem_read, compressedsize,
                               compression, bits, sign, file, realarray, byteorder, dimover,
                               dimfast, dimmid, dimslow, padding);
}

}  // namespace

int fast_byte_offset_decode_int32(void* destination, size_t, int, size_t nelem,
                                  size_t* nelem_read, size_t compressedsize, unsigned int, int,
                                  int, cbf_file* file, int, const char*, size_t, size_t, size_t,
                                  size_t, size_t)
{
    byte_offset_arrays++;
    constexpr size_t stage_size = 32768;
    unsigned char stage[stage_size];
    int32_t* out = static_cast<int32_t*>(destination);
    file_bytes src{file, section_budget(compressedsize, 0)};
    size_t valid = take_bytes(src, stage, stage_size);  // bytes of stage that hold data
    size_t pos = 0;
    uint32_t acc = 0;
    int64_t i = 0;
    const int64_t count = int64_t(nelem);
    while (i < count) {
        if (valid - pos >= byte_offset_longest_step) {
            pos = size_t(byte_offset_decode_ahead(stage + pos, stage + valid, acc, out, i, count) - stage);
            if (i == count) break;
        }
        // Fewer than a longest step left: keep them and refill behind them.
        size_t left = valid - pos;
        std::memmove(stage, stage + pos, left);
        valid = left + take_bytes(src, stage + left, stage_size - left);
        pos = 0;
        if (valid >= byte_offset_longest_step) continue;
        while (i < count) {  // the section's last bytes
            const unsigned char* q = byte_offset_step_checked(stage + pos, stage + valid, acc);
            if (!q) break;
            pos = size_t(q - stage);
            out[i++] = int32_t(acc);
        }
        break;
    }
    if (nelem_read) *nelem_read = size_t(i);
    return i == count ? 0 : CBF_ENDOFDATA;
}

int fast_packed_decode_int32(void* destination, size_t elsize, int elsign, size_t nelem,
                             size_t* nelem_read, size_t compressedsize, unsigned int compression,
                             int data_bits, int data_sign, cbf_file* file, int realarray,
                             const char* byteorder, size_t dimover, size_t dimfast,
                             size_t dimmid, size_t dimslow, size_t padding)
{
    if (realarray) {
        char* format = nullptr;
        cbf_get_local_real_format(&format);
        if (!format || std::strncmp(format, "ieee", 4) != 0) return CBF_ARGUMENT;
    }
    const bool v2 = (compression & CBF_COMPRESSION_MASK) == CBF_PACKED_V2;
    const bool averaging =
        !(compression & CBF_FLAT_IMAGE) && (dimfast != 0 || dimmid != 0 || dimslow != 0);
    packed_shape shape{dimfast, dimmid ? dimmid : 1, dimslow ? dimslow : 1,
                       (compression & CBF_UNCORRELATED_SECTIONS) != 0};
    if (shape.fast == 0) shape.fast = nelem / (shape.mid * shape.slow);
    if (shape.fast * shape.mid * shape.slow != nelem) return CBF_ARGUMENT;
    if (averaging && shape.fast < 2)  // one-column arrays: CBFlib's prediction reads ahead
        return cbf_decompress_packed(destination, elsize, elsign, nelem, nelem_read,
                                     compressedsize, compression, data_bits, data_sign, file,
                                     realarray, byteorder, dimover, dimfast, dimmid, dimslow,
                                     padding);
    packed_arrays++;
    // CBFlib has read the element count and the minimum and maximum (3 x 64 bits).
    bit_reader bits{{file, section_budget(compressedsize, 24)},
                    uint64_t(file->bits[1]) & ((uint64_t(1) << file->bits[0]) - 1),
                    file->bits[0]};
    size_t count = 0;
    uint32_t reserved;
    bool complete = bits.read(32, reserved) && bits.read(32, reserved) &&
                    decode_chunks(bits, static_cast<uint32_t*>(destination), nelem, v2, averaging,
                                  shape, &count);
    bits.sync();
    if (nelem_read) *nelem_read = count;
    return complete ? 0 : CBF_FILEREAD;
}

extern "C" int cbf_decompress(void* destination, size_t elsize, int elsign, size_t nelem,
                              size_t* nelem_read, size_t compressedsize, unsigned int compression,
                              int bits, int sign, cbf_file* file, int realarray,
                              const char* byteorder, size_t dimover, size_t dimfast,
                              size_t dimmid, size_t dimslow, size_t padding)
{
    switch (compression & CBF_COMPRESSION_MASK) {
    case CBF_NONE:
        return cbf_decompress_none(destination, elsize, elsign, nelem, nelem_read, compressedsize,
                                   compression, bits, sign, file, realarray, byteorder, dimover,
                                   dimfast, dimmid, dimslow, padding);
    case CBF_CANONICAL:
        return cbf_decompress_canonical(destination, elsize, elsign, nelem, nelem_read,
                                        compressedsize, compression, bits, sign, file, realarray,
                                        byteorder, dimover, dimfast, dimmid, dimslow, padding);
    case CBF_PACKED:
    case CBF_PACKED_V2:
    case 0:
        if (elsize == 4 && !slow_cbf)
            return fast_packed_decode_int32(destination, elsize, elsign, nelem, nelem_read,
                                            compressedsize, compression, bits, sign, file,
                                            realarray, byteorder, dimover, dimfast, dimmid,
                                            dimslow, padding);
        return cbf_decompress_packed(destination, elsize, elsign, nelem, nelem_read,
                                     compressedsize, compression, bits, sign, file, realarray,
                                     byteorder, dimover, dimfast, dimmid, dimslow, padding);
    case CBF_BYTE_OFFSET:
        return byte_offset_entry(destination, elsize, elsign, nelem, nelem_read, compressedsize,
                                 compression, bits, sign, file, realarray, byteorder, dimover,
                                 dimfast, dimmid, dimslow, padding);
    case CBF_NIBBLE_OFFSET:
        return cbf_decompress_nibble_offset(destination, elsize, elsign, nelem, nelem_read,
                                            compressedsize, compression, bits, sign, file,
                                            realarray, byteorder, dimover, dimfast, dimmid,
                                            dimslow, padding);
    case CBF_PREDICTOR:
        return cbf_decompress_predictor(destination, elsize, elsign, nelem, nelem_read,
                                        compressedsize, compression, bits, sign, file, realarray,
                                        byteorder, dimover, dimfast, dimmid, dimslow, padding);
    }
    return CBF_ARGUMENT;
}

bool fast_cbf_decoders_attached()
{
    return dlsym(RTLD_DEFAULT, "cbf_decompress") == reinterpret_cast<void*>(&cbf_decompress);
}

int64_t fast_byte_offset_arrays() { return byte_offset_arrays; }
int64_t fast_packed_arrays() { return packed_arrays; }
