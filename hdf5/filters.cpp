#include "hdf5/filters.h"

#include <hdf5.h>
#include <liblzf/lzf.h>
#include <lz4.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "hdf5/bitshuffle.h"
#include "hdf5/link_targets.h"
#include "hdf5/state.h"

namespace {

uint64_t big_endian(const unsigned char* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Hands a decoded buffer back to the filter pipeline in place of the input.
size_t replace_chunk(void* decoded, size_t capacity, size_t decoded_bytes, size_t* buf_size, void** buf)
{
    H5free_memory(*buf);
    *buf = decoded;
    *buf_size = capacity;
    return decoded_bytes;
}

void* new_chunk(int64_t bytes)
{
    int64_t checked = 0;
    if (!checked_size({bytes}, max_buffer_bytes, checked)) return nullptr;
    return H5allocate_memory(size_t(checked > 0 ? checked : 1), false);
}

size_t corrupt(const char* filter)
{
    report_warning("Qelm: %s chunk is corrupt.\n", filter);
    return 0;
}

// A chunk that decodes to other than the chunk's size would leave the library
// copying a whole chunk out of a shorter buffer.
bool wrong_size(uint64_t decoded) { return expected_chunk_bytes > 0 && decoded != uint64_t(expected_chunk_bytes); }

// LZ4 chunk: 8-byte big-endian decoded size, 4-byte big-endian block size, then
// per block a 4-byte big-endian stored length and the block, stored raw when
// that length equals the block's decoded size.
size_t lz4_filter(unsigned int flags, size_t, const unsigned int[], size_t nbytes, size_t* buf_size, void** buf)
{
    if (!(flags & H5Z_FLAG_REVERSE)) return 0;
    const auto* in = static_cast<const unsigned char*>(*buf);
    if (nbytes < 12) return corrupt("LZ4");
    const uint64_t total = big_endian(in, 8);
    uint64_t block = big_endian(in + 8, 4);
    if (total > uint64_t(max_buffer_bytes) || (block == 0 && total > 0) || wrong_size(total)) return corrupt("LZ4");
    if (block > total) block = total;
    auto* out = static_cast<unsigned char*>(new_chunk(int64_t(total)));
    if (!out) return 0;
    size_t pos = 12;
    for (uint64_t done = 0; done < total; done += block) {
        if (total - done < block) block = total - done;
        if (nbytes - pos < 4) break;
        const uint64_t stored = big_endian(in + pos, 4);
        pos += 4;
        if (nbytes - pos < stored) break;
        if (stored == block) {
            std::memcpy(out + done, in + pos, size_t(block));
        } else if (block > INT_MAX ||
                   LZ4_decompress_safe(reinterpret_cast<const char*>(in + pos), reinterpret_cast<char*>(out + done),
                                       int(stored), int(block)) != int(block)) {
            break;
        }
        pos += size_t(stored);
        if (total - done == block) return replace_chunk(out, size_t(total), size_t(total), buf_size, buf);
    }
    if (total == 0) return replace_chunk(out, 1, 0, buf_size, buf);
    H5free_memory(out);
    return corrupt("LZ4");
}

// Filter values: [0..1] version, [2] element size, [3] block size in elements
// (0: default), [4] compression (2: LZ4).
size_t bitshuffle_filter(unsigned int flags, size_t cd_nelmts, const unsigned int cd_values[], size_t nbytes,
                         size_t* buf_size, void** buf)
{
    if (!(flags & H5Z_FLAG_REVERSE) || cd_nelmts < 3 || cd_values[2] == 0 || cd_values[2] > INT_MAX) return 0;
    const auto* in = static_cast<const uint8_t*>(*buf);
    const int elem_size = int(cd_values[2]);
    const int64_t block = cd_nelmts > 3 ? int64_t(cd_values[3]) : 0;
    const unsigned compression = cd_nelmts > 4 ? cd_values[4] : 0;
    if (compression != 0 && compression != 2) {
        report_warning("Qelm: bitshuffle compression %u is not supported.\n", compression);
        return 0;
    }
    const bool lz4 = compression == 2;
    const int64_t total = lz4 ? bitshuffle_lz4_decoded_size(in, int64_t(nbytes)) : int64_t(nbytes);
    if (total < 0 || wrong_size(uint64_t(total))) return corrupt("bitshuffle");
    auto* out = static_cast<uint8_t*>(new_chunk(total));
    if (!out) return 0;
    if (bitshuffle_decode(in, int64_t(nbytes), out, total, elem_size, block, lz4) != total) {
        H5free_memory(out);
        return corrupt("bitshuffle");
    }
    return replace_chunk(out, size_t(total > 0 ? total : 1), size_t(total), buf_size, buf);
}

// LZF: value [2] is the decoded chunk size when known; otherwise the buffer
// grows by the chunk size until the data fits.
size_t lzf_filter(unsigned int flags, size_t cd_nelmts, const unsigned int cd_values[], size_t nbytes,
                  size_t* buf_size, void** buf)
{
    if (!(flags & H5Z_FLAG_REVERSE) || nbytes > UINT_MAX) return 0;
    int64_t capacity = cd_nelmts >= 3 && cd_values[2] != 0 ? int64_t(cd_values[2]) : int64_t(*buf_size);
    const int64_t step = int64_t(*buf_size > 0 ? *buf_size : 1);
    while (capacity <= int64_t(UINT_MAX)) {
        void* out = new_chunk(capacity);
        if (!out) return 0;
        errno = 0;
        unsigned n = lzf_decompress(*buf, unsigned(nbytes), out, unsigned(capacity));
        if (n > 0 && !wrong_size(n)) return replace_chunk(out, size_t(capacity), n, buf_size, buf);
        H5free_memory(out);
        if (n > 0) break;
        if (errno != E2BIG) break;
        capacity += step;
    }
    return corrupt("LZF");
}

int register_class(int id, const char* name, H5Z_func_t filter)
{
    H5Z_class2_t cls = {};
    cls.version = H5Z_CLASS_T_VERS;
    cls.id = H5Z_filter_t(id);
    cls.encoder_present = 0;
    cls.decoder_present = 1;
    cls.name = name;
    cls.filter = filter;
    return int(H5Zregister(&cls));
}

}  // namespace

void register_lz4_filter()
{
    int result = register_class(h5z_filter_lz4, "HDF5 lz4 filter; decode only", lz4_filter);
    if (result < 0) report_warning("Warning: H5Zregister(H5Z_LZ4) returned %d\n", result);
}

int bshuf_register_h5filter()
{
    return register_class(h5z_filter_bitshuffle, "bitshuffle; decode only", bitshuffle_filter);
}

int register_lzf()
{
    return register_class(h5z_filter_lzf, "lzf; decode only", lzf_filter);
}

bool has_detector_filter(hid_t dataset)
{
    hid_t plist = H5Dget_create_plist(dataset);
    if (plist < 0) return false;
    bool found = false;
    const int count = H5Pget_nfilters(plist);
    for (int i = 0; i < count && !found; ++i) {
        unsigned flags = 0, config = 0;
        size_t values = 0;
        const H5Z_filter_t id = H5Pget_filter2(plist, unsigned(i), &flags, &values, nullptr, 0, nullptr, &config);
        found = id == h5z_filter_lz4 || id == h5z_filter_bitshuffle;
    }
    H5Pclose(plist);
    return found;
}

void register_hdf5_filters()
{
    // The library (built thread-safe) keeps the error-printing switch per
    // thread, so each thread that reads turns it off for itself: the first
    // image is read on a thread of its own, the later ones on the main thread.
    static thread_local bool quiet_thread = false;
    if (!debug && !quiet_thread) H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    quiet_thread = true;
    if (filters_registered) return;
    filters_registered = 1;
    guard_hdf5_external_links();
    register_lz4_filter();
    if (bshuf_register_h5filter() < 0) report_warning("Failed to register BITSHUFFLE filter.\n");
    if (register_lzf() < 0) report_warning("Failed to register LZF filter.\n");
}
