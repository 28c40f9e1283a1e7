/*
 * Reads a selection of an HDF5 dataset and turns it into 32-bit pixels, combining consecutive
 * slabs into one image. Each read finds the element type and shape, checks sizes and storage,
 * fills a buffer, then swaps and converts it. Bitshuffle frames can bypass HDF5's filter pipeline,
 * and a single unscaled 32-bit slab can land in the destination without conversion. The slab
 * thickness, scale, offset and swap flags are shared settings, and the thickness may be lowered
 * here. Both read buffers are kept between calls, so two reads must not run at once.
 */
#include "hdf5/slabs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/checked_size.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "hdf5/bitshuffle.h"
#include "hdf5/filters.h"
#include "hdf5/slabs_impl.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"

// Typed entry points over one template, so the element type alone selects the conversion. The
// driver below passes pixels per slab, slab count, ioffset and iscale, in that order.
void convert_slabs_int8(int32_t* d, const int8_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_uint8(int32_t* d, const uint8_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_int16(int32_t* d, const int16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_uint16(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
// The cast changes only the element type the template sees, which selects the gap-aware
// conversion; gap_marked_u16 must therefore keep the size and layout of uint16_t.
void convert_slabs_uint16_gaps(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, reinterpret_cast<const slab_convert::gap_marked_u16*>(s), p, n, o, c);
}
void convert_slabs_int32(int32_t* d, const int32_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_int64(int32_t* d, const int64_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_float(int32_t* d, const float* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}
void convert_slabs_double(int32_t* d, const double* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs(d, s, p, n, o, c);
}

// The parallel set mirrors the serial one signature for signature, because convert_with picks
// between the two through a single function pointer type.
void convert_slabs_int8_par(int32_t* d, const int8_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_uint8_par(int32_t* d, const uint8_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_int16_par(int32_t* d, const int16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_uint16_par(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_uint16_gaps_par(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, reinterpret_cast<const slab_convert::gap_marked_u16*>(s), p, n, o, c);
}
void convert_slabs_int32_par(int32_t* d, const int32_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_int64_par(int32_t* d, const int64_t* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_float_par(int32_t* d, const float* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}
void convert_slabs_double_par(int32_t* d, const double* s, int64_t p, int n, int o, double c)
{
    slab_convert::convert_slabs_par(d, s, p, n, o, c);
}

namespace {

// The element types the driver converts, in the order their native types are tested.
enum element_kind { k_int8, k_uint8, k_int16, k_uint16, k_int32, k_uint32, k_int64, k_uint64, k_float, k_double,
                    // Must stay last, with the values before it contiguous: kind_of counts up to
                    // it, and it doubles as the answer for an unsupported type.
                    k_none };

struct kind_info {
    hid_t native;  // HDF5 memory type the data is read as
    int bytes;     // element size
};

// HDF5's native type names stand for ids that exist only once the library is running, so the pairs
// are built on request instead of in a constant table.
kind_info info_of(element_kind kind)
{
    switch (kind) {
    case k_int8: return {H5T_NATIVE_INT8, 1};
    case k_uint8: return {H5T_NATIVE_UINT8, 1};
    case k_int16: return {H5T_NATIVE_INT16, 2};
    case k_uint16: return {H5T_NATIVE_UINT16, 2};
    case k_int32: return {H5T_NATIVE_INT32, 4};
    case k_uint32: return {H5T_NATIVE_UINT32, 4};
    case k_int64: return {H5T_NATIVE_INT64, 8};
    case k_uint64: return {H5T_NATIVE_UINT64, 8};
    case k_float: return {H5T_NATIVE_FLOAT, 4};
    case k_double: return {H5T_NATIVE_DOUBLE, 8};
    default: return {-1, 0};
    }
}

element_kind kind_of(hid_t native)
{
    // H5Tequal gives a negative value on error, so only a positive answer counts as a match.
    for (int k = k_int8; k < k_none; ++k)
        if (H5Tequal(native, info_of(element_kind(k)).native) > 0) return element_kind(k);
    return k_none;
}

// Lowers slab_thickness to what the data holds.
void lower_thickness(int dim_index, int64_t available)
{
    // The shared setting itself changes, so the lower thickness stays in force after this read.
    report_warning("Warning: dims[%d]: %d Slab Thick: %d\n", dim_index, int(available), slab_thickness);
    slab_thickness = int(available);
}

struct slab_shape {
    int64_t pixels = 0;    // P: pixels per slab
    int slabs = 1;         // N: slabs combined
    int64_t elements = 0;  // E: elements one read delivers
};

// P, N and E from the selection's (or dataset's) dimensions, slowest first.
// Returns false (message printed) when a size does not pass the checks.
bool shape_of(const hsize_t* dims, int rank, slab_shape& shape)
{
    int64_t all = 1;
    // The product is checked at each dimension, before it can overflow. The INT64_MAX test comes
    // first because the cast to a signed value would otherwise turn a huge extent negative.
    for (int i = 0; i < rank; ++i)
        if (dims[i] > hsize_t(INT64_MAX) || !checked_size({all, int64_t(dims[i])}, max_buffer_bytes, all)) {
            report_warning("Qelm: HDF5 selection too large.\n");
            return false;
        }
    shape.elements = all;
    if (rank == 2) {
        shape.pixels = all;
    } else if (rank == 3 && dims[2] == 1) {
        // A trailing dimension of 1 marks a single image: {2000, 1000, 1} is one slab of 2000000
        // pixels, not 2000 slabs of 1000.
        shape.pixels = all;
        if (slab_thickness > 1) lower_thickness(2, 1);
    } else if (rank == 3 || rank == 4) {
        // With rank 3 the slabs run along dims[0], with rank 4 along dims[1]. A selection of {5,
        // 1000, 1000} gives 1000000 pixels per slab and 5000000 elements; a thickness of 8 is
        // lowered to 5, while 3 combines just the first three slabs.
        int first = rank - 3;  // the slab dimension
        shape.pixels = int64_t(dims[first + 1]) * int64_t(dims[first + 2]);
        if (rank == 4) report_warning("Warning: ndims: %d\n", rank);
        if (int64_t(dims[first]) < slab_thickness) {
            if (rank == 3) lower_thickness(0, int64_t(dims[first]));
            else slab_thickness = int(dims[first]);
        }
        // A thickness of zero or less still yields one slab.
        shape.slabs = slab_thickness < 1 ? 1 : slab_thickness;
    } else {
        report_warning("Warning: ndims: %d\n", rank);
        // Any other rank is taken as one flat slab; the caller then rejects it if it exceeds the
        // destination.
        shape.pixels = all;
    }
    std::fflush(stderr);
    return true;
}

// A memory space id of 0 or less means the whole dataset, whose own extent is then used. The dims
// array needs room for H5S_MAX_RANK entries, since the rank is not known beforehand.
int selection_dims(hid_t dataset, hid_t memory_space, hsize_t* dims)
{
    int rank = memory_space > 0 ? H5Sget_simple_extent_dims(memory_space, dims, nullptr) : 0;
    if (rank > 0) return rank;
    hid_t space = H5Dget_space(dataset);
    if (space < 0) return -1;
    rank = H5Sget_simple_extent_dims(space, dims, nullptr);
    H5Sclose(space);
    return rank;
}

// A kept buffer, grown to hold bytes (its contents are not kept).
unsigned char* kept_buffer(unsigned char*& buffer, int64_t& size, int64_t bytes)
{
    // The old block is released before the new one is requested, so both are never held together.
    // It goes through std::free, so the allocator must return memory that std::free accepts. After
    // a failed allocation the pointer is null and the size 0, and the next call starts afresh.
    if (size >= bytes && buffer) return buffer;
    std::free(buffer);
    buffer = static_cast<unsigned char*>(allocate_image_memory(bytes));
    size = buffer ? bytes : 0;
    return buffer;
}

// The bitshuffle filter values of a dataset whose only filter it is: element
// size, block size and whether blocks are LZ4-compressed.
struct bitshuffle_chunks {
    int elem_size = 0;
    int64_t block = 0;
    bool lz4 = false;
};

bool only_bitshuffle(hid_t plist, bitshuffle_chunks& chunks)
{
    // A second filter would leave its own encoding in the stored chunk, which the direct path does
    // not undo.
    if (H5Pget_layout(plist) != H5D_CHUNKED || H5Pget_nfilters(plist) != 1) return false;
    unsigned flags = 0, config = 0, values[8] = {};
    // On input this is the room in values; HDF5 replaces it with the number of values the filter
    // has, which decides below which entries may be used.
    size_t count = 8;
    char name[8];
    if (H5Pget_filter2(plist, 0, &flags, &count, values, sizeof name, name, &config) != h5z_filter_bitshuffle ||
        count < 3)
        return false;
    const unsigned compression = count > 4 ? values[4] : 0;
    // Only uncompressed (0) and LZ4 (2) blocks are decoded here; any other code sends the dataset
    // down the ordinary read.
    if (compression != 0 && compression != 2) return false;
    chunks.elem_size = int(values[2]);
    chunks.block = count > 3 ? int64_t(values[3]) : 0;
    chunks.lz4 = compression == 2;
    return true;
}

// The chunk offsets of the selected frames, when every chunk holds one whole
// frame (the last two dimensions) and the selection is a run of whole frames.
bool frame_offsets(hid_t dataset, hid_t plist, hid_t file_space, std::vector<std::vector<hsize_t>>& offsets)
{
    hsize_t dims[H5S_MAX_RANK], chunk[H5S_MAX_RANK], start[H5S_MAX_RANK], end[H5S_MAX_RANK];
    hid_t space = H5Dget_space(dataset);
    int rank = space < 0 ? -1 : H5Sget_simple_extent_dims(space, dims, nullptr);
    if (space >= 0) H5Sclose(space);
    if (rank < 2 || rank > 4 || H5Pget_chunk(plist, rank, chunk) != rank) return false;
    for (int i = 0; i < rank; ++i) {
        const bool frame_dim = i >= rank - 2;
        // A {3600, 2000, 1000} dataset passes only with chunks of {1, 2000, 1000}, so one chunk is
        // exactly one frame.
        if (chunk[i] != (frame_dim ? dims[i] : 1)) return false;
        // Without a file selection these bounds cover the whole dataset.
        start[i] = 0;
        end[i] = dims[i] - 1;
    }
    if (file_space > 0) {
        if (H5Sget_select_bounds(file_space, start, end) < 0) return false;
        // The bounds alone would hide gaps: selecting frames 4 and 6 gives a box of three frames
        // but only two frames of points, so the counts differ and the direct path is refused.
        hssize_t points = H5Sget_select_npoints(file_space);
        hssize_t box = 1;
        for (int i = 0; i < rank; ++i) box *= hssize_t(end[i] - start[i] + 1);
        if (points != box || start[rank - 1] != 0 || start[rank - 2] != 0 || end[rank - 1] != dims[rank - 1] - 1 ||
            end[rank - 2] != dims[rank - 2] - 1)
            return false;
    }
    if (rank == 2) {
        offsets.assign(1, std::vector<hsize_t>(2, 0));
        return true;
    }
    // The loop below walks one slab dimension only, so a rank 4 selection must stay at a single
    // index of the slowest one.
    if (rank == 4 && start[0] != end[0]) return false;
    const int slab_dim = rank - 3;
    // Chunk offsets are counted in elements, and chunks are one frame thick, so the frame number
    // is the offset. Ascending order matches the layout H5Dread would produce in the buffer.
    for (hsize_t f = start[slab_dim]; f <= end[slab_dim]; ++f) {
        std::vector<hsize_t> offset(size_t(rank), 0);
        if (rank == 4) offset[0] = start[0];
        offset[size_t(slab_dim)] = f;
        offsets.push_back(offset);
    }
    return true;
}

// Reads bitshuffle-compressed frames without HDF5's filter pipeline: each
// chunk as stored into a kept buffer, decoded straight into the read buffer.
// False (nothing promised about buffer) when the dataset is not of that form,
// so the caller reads it the ordinary way.
bool read_frames_direct(hid_t dataset, hid_t memory_type, hid_t file_space, unsigned char* buffer, int64_t bytes)
{
    hid_t plist = H5Dget_create_plist(dataset);
    hid_t stored = H5Dget_type(dataset);
    bitshuffle_chunks chunks;
    std::vector<std::vector<hsize_t>> offsets;
    // The stored type must equal the memory type because bypassing the pipeline also bypasses
    // HDF5's type and byte order conversion. The last test makes the buffer divide evenly into
    // frames.
    bool ok = plist >= 0 && stored >= 0 && only_bitshuffle(plist, chunks) && H5Tequal(stored, memory_type) > 0 &&
              size_t(chunks.elem_size) == H5Tget_size(stored) && frame_offsets(dataset, plist, file_space, offsets) &&
              !offsets.empty() && bytes % int64_t(offsets.size()) == 0;
    if (stored >= 0) H5Tclose(stored);
    if (plist >= 0) H5Pclose(plist);
    const int64_t frame_bytes = ok ? bytes / int64_t(offsets.size()) : 0;
    for (size_t k = 0; ok && k < offsets.size(); ++k) {
        hsize_t stored_bytes = 0;
        uint32_t mask = 0;
        // The order matters: the size comes first, then the buffer is grown, which may move it,
        // and only then is it read. A nonzero mask means a filter was skipped for that chunk, so
        // its bytes are not in the expected form. With three frames in 6000000 bytes, frame 2 is
        // decoded at byte 4000000, and a decoded length other than 2000000 ends the attempt.
        ok = H5Dget_chunk_storage_size(dataset, offsets[k].data(), &stored_bytes) >= 0 && stored_bytes > 0 &&
             stored_bytes <= hsize_t(max_buffer_bytes) &&
             kept_buffer(chunk_read_buffer, chunk_read_buffer_size, int64_t(stored_bytes)) &&
             H5Dread_chunk(dataset, H5P_DEFAULT, offsets[k].data(), &mask, chunk_read_buffer) >= 0 && mask == 0 &&
             bitshuffle_decode(chunk_read_buffer, int64_t(stored_bytes), buffer + int64_t(k) * frame_bytes,
                               frame_bytes, chunks.elem_size, chunks.block, chunks.lz4) == frame_bytes;
    }
    return ok;
}

// Raw 32-bit integers need no conversion when one unscaled slab goes into dest.
bool reads_straight_into(element_kind kind, const slab_shape& shape, int64_t dest_capacity)
{
    // All elements are compared with the capacity, not just one slab's pixels: at thickness 1 a
    // five-slab selection still delivers five slabs, which would overrun a one-image destination.
    return (kind == k_int32 || kind == k_uint32) && shape.slabs <= 1 && shape.elements <= dest_capacity &&
           iscale == 1.0 && ioffset == 0 && swap_bytes != 1 && swap_words != 1 && swap_dwords != 1;
}

template <typename T>
using converter = void (*)(int32_t*, const T*, int64_t, int, int, double);

template <typename T>
void convert_with(converter<T> serial, converter<T> par, int32_t* dst, const void* src, const slab_shape& s)
{
    (parallel ? par : serial)(dst, static_cast<const T*>(src), s.pixels, s.slabs, ioffset, iscale);
}

void convert(element_kind kind, int32_t* dst, const void* src, const slab_shape& s)
{
    switch (kind) {
    case k_int8: convert_with<int8_t>(convert_slabs_int8, convert_slabs_int8_par, dst, src, s); break;
    case k_uint8: convert_with<uint8_t>(convert_slabs_uint8, convert_slabs_uint8_par, dst, src, s); break;
    case k_int16: convert_with<int16_t>(convert_slabs_int16, convert_slabs_int16_par, dst, src, s); break;
    case k_uint16:
        if (unsigned_as_signed && !no_dectris_kludge)  // 65535 becomes -1, every count stays
            convert_with<uint16_t>(convert_slabs_uint16_gaps, convert_slabs_uint16_gaps_par, dst, src, s);
        else
            convert_with<uint16_t>(convert_slabs_uint16, convert_slabs_uint16_par, dst, src, s);
        break;
    case k_int32:
    // Unsigned 32-bit data shares the signed converter, so values above INT32_MAX are seen as
    // negative; the 64-bit pair below behaves likewise.
    case k_uint32: convert_with<int32_t>(convert_slabs_int32, convert_slabs_int32_par, dst, src, s); break;
    case k_int64:
    case k_uint64: convert_with<int64_t>(convert_slabs_int64, convert_slabs_int64_par, dst, src, s); break;
    case k_float: convert_with<float>(convert_slabs_float, convert_slabs_float_par, dst, src, s); break;
    case k_double: convert_with<double>(convert_slabs_double, convert_slabs_double_par, dst, src, s); break;
    default: break;
    }
}

}  // namespace

// Works in place on the raw file values, so it has to run before conversion. Flags with a value
// other than 1 do nothing, and several set flags act one after another.
void swap_slab_buffer(void* buffer, int64_t bytes)
{
    if (swap_bytes == 1) swap_bytes_16(buffer, bytes);
    if (swap_words == 1) swap_halfwords_32(buffer, bytes);
    if (swap_dwords == 1) swap_words_64(buffer, bytes);
}

// Returns a negative value on failure, or whatever check_dataset_storage reports when that is not
// storage_ok. The type argument serves only the error text; the conversion follows the dataset's
// own stored type.
int read_hdf5_slabs(hid_t dataset, hid_t type, hid_t memory_space, hid_t file_space, int32_t* dest,
                    int64_t dest_capacity)
{
    hid_t stored = H5Dget_type(dataset);
    // The native equivalent hides the file's byte order, so a big-endian 16-bit dataset is
    // recognised as the same kind as a little-endian one.
    hid_t native = stored < 0 ? -1 : H5Tget_native_type(stored, H5T_DIR_ASCEND);
    if (stored >= 0) H5Tclose(stored);
    element_kind kind = native < 0 ? k_none : kind_of(native);
    if (native >= 0) H5Tclose(native);

    hsize_t dims[H5S_MAX_RANK];
    int rank = selection_dims(dataset, memory_space, dims);
    slab_shape shape;
    if (rank < 0 || !shape_of(dims, rank, shape)) return -1;
    if (kind == k_none) {
        report_warning("Error: Unknown type: %d\n", int(type));
        return -1;
    }
    int64_t combined = 0, bytes = 0;
    // Three limits hold before any memory is touched: one slab fits the destination, the combined
    // slabs do not exceed the elements read, and the read fits the largest allowed buffer.
    if (shape.pixels > dest_capacity ||
        !checked_size({shape.pixels, shape.slabs}, shape.elements, combined) ||
        !checked_size({shape.elements, info_of(kind).bytes}, max_buffer_bytes, bytes)) {
        report_warning("Qelm: HDF5 selection of %lld pixels does not fit the image of %lld pixels.\n",
                     static_cast<long long>(shape.pixels), static_cast<long long>(dest_capacity));
        return -1;
    }
    const bool straight = reads_straight_into(kind, shape, dest_capacity);
    unsigned char* buffer = straight ? reinterpret_cast<unsigned char*>(dest)
                                     : kept_buffer(slab_read_buffer, slab_read_buffer_size, bytes);
    if (!buffer) {
        report_message("%snot enough memory: %ld bytes.",
                      kind == k_int16 ? "1 " : "", long(bytes));
        return -1;
    }
    char name[512] = "";
    if (H5Iget_name(dataset, name, sizeof name) < 0) name[0] = '\0';
    // Runs before either way of reading, so a dataset that does not pass is never read.
    int storage = check_dataset_storage(dataset, file_space, name, true);
    if (storage != storage_ok) return storage;
    herr_t status = 0;
    // If the direct path gives up halfway, H5Dread fills the same buffer again from the start,
    // replacing any frames already decoded.
    if (!read_frames_direct(dataset, info_of(kind).native, file_space, buffer, bytes))
        status = H5Dread(dataset, info_of(kind).native, memory_space > 0 ? memory_space : H5S_ALL,
                         file_space > 0 ? file_space : H5S_ALL, H5P_DEFAULT, buffer);
    // A straight read already has its pixels in dest, and its conditions rule out swapping and
    // scaling, so nothing is left to do.
    if (status < 0 || straight) return status;
    swap_slab_buffer(buffer, bytes);
    convert(kind, dest, buffer, shape);
    return status;
}
