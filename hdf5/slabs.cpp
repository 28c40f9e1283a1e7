#include "hdf5/slabs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/checked_size.h"
#include "core/settings.h"
#include "display/messages.h"
#include "hdf5/slabs_impl.h"
#include "hdf5/state.h"

void convert_slabs_int8(int32_t* d, const int8_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_uint8(int32_t* d, const uint8_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_int16(int32_t* d, const int16_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_uint16(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_int32(int32_t* d, const int32_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_int64(int32_t* d, const int64_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_float(int32_t* d, const float* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }
void convert_slabs_double(int32_t* d, const double* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs(d, s, p, n, o, c); }

void convert_slabs_int8_par(int32_t* d, const int8_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_uint8_par(int32_t* d, const uint8_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_int16_par(int32_t* d, const int16_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_uint16_par(int32_t* d, const uint16_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_int32_par(int32_t* d, const int32_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_int64_par(int32_t* d, const int64_t* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_float_par(int32_t* d, const float* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }
void convert_slabs_double_par(int32_t* d, const double* s, int64_t p, int n, int o, double c) { slab_convert::convert_slabs_par(d, s, p, n, o, c); }

namespace {

// The element types the driver converts, in the order their native types are tested.
enum element_kind { k_int8, k_uint8, k_int16, k_uint16, k_int32, k_uint32, k_int64, k_uint64, k_float, k_double,
                    k_none };

struct kind_info {
    hid_t native;  // HDF5 memory type the data is read as
    int bytes;     // element size
};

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
    for (int k = k_int8; k < k_none; ++k)
        if (H5Tequal(native, info_of(element_kind(k)).native) > 0) return element_kind(k);
    return k_none;
}

// Byte-order swaps of raw data (the same steps as the core byte-order
// routines); a trailing partial word is left alone.
void swap_byte_pairs(unsigned char* p, int64_t bytes)
{
    for (int64_t i = 0; i + 1 < bytes; i += 2) std::swap(p[i], p[i + 1]);
}

void swap_halfword_pairs(unsigned char* p, int64_t bytes)
{
    for (int64_t i = 0; i + 3 < bytes; i += 4) {
        uint16_t a, b;
        std::memcpy(&a, p + i, 2);
        std::memcpy(&b, p + i + 2, 2);
        std::memcpy(p + i, &b, 2);
        std::memcpy(p + i + 2, &a, 2);
    }
}

void swap_word_pairs(unsigned char* p, int64_t bytes)
{
    for (int64_t i = 0; i + 7 < bytes; i += 8) {
        uint32_t a, b;
        std::memcpy(&a, p + i, 4);
        std::memcpy(&b, p + i + 4, 4);
        std::memcpy(p + i, &b, 4);
        std::memcpy(p + i + 4, &a, 4);
    }
}

// Lowers slab_thickness to what the data holds.
void lower_thickness(int dim_index, int64_t available)
{
    std::fprintf(stderr, "Warning: dims[%d]: %d Slab Thick: %d\n", dim_index, int(available), slab_thickness);
    std::fflush(stderr);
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
    for (int i = 0; i < rank; ++i)
        if (dims[i] > hsize_t(INT64_MAX) || !checked_size({all, int64_t(dims[i])}, max_buffer_bytes, all)) {
            std::fprintf(stderr, "Qelm: HDF5 selection too large.\n");
            return false;
        }
    shape.elements = all;
    if (rank == 2) {
        shape.pixels = all;
    } else if (rank == 3 && dims[2] == 1) {
        shape.pixels = all;
        if (slab_thickness > 1) lower_thickness(2, 1);
    } else if (rank == 3 || rank == 4) {
        int first = rank - 3;  // the slab dimension
        shape.pixels = int64_t(dims[first + 1]) * int64_t(dims[first + 2]);
        if (rank == 4) std::fprintf(stderr, "Warning: ndims: %d\n", rank);
        if (int64_t(dims[first]) < slab_thickness) {
            if (rank == 3) lower_thickness(0, int64_t(dims[first]));
            else slab_thickness = int(dims[first]);
        }
        shape.slabs = slab_thickness < 1 ? 1 : slab_thickness;
    } else {
        std::fprintf(stderr, "Warning: ndims: %d\n", rank);
        shape.pixels = all;
    }
    std::fflush(stderr);
    return true;
}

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

// The kept read buffer, grown to hold bytes.
unsigned char* read_buffer(int64_t bytes)
{
    if (slab_read_buffer_size >= bytes && slab_read_buffer) return slab_read_buffer;
    std::free(slab_read_buffer);
    slab_read_buffer = static_cast<unsigned char*>(std::malloc(bytes > 0 ? size_t(bytes) : 1));
    slab_read_buffer_size = slab_read_buffer ? bytes : 0;
    return slab_read_buffer;
}

void convert(element_kind kind, int32_t* dst, const void* src, const slab_shape& s)
{
    const bool par = parallel != 0;
    const int64_t p = s.pixels;
    const int n = s.slabs, o = ioffset;
    const double c = iscale;
    switch (kind) {
    case k_int8: (par ? convert_slabs_int8_par : convert_slabs_int8)(dst, static_cast<const int8_t*>(src), p, n, o, c); break;
    case k_uint8: (par ? convert_slabs_uint8_par : convert_slabs_uint8)(dst, static_cast<const uint8_t*>(src), p, n, o, c); break;
    case k_int16: (par ? convert_slabs_int16_par : convert_slabs_int16)(dst, static_cast<const int16_t*>(src), p, n, o, c); break;
    case k_uint16:
        if (unsigned_as_signed && !no_dectris_kludge)
            (par ? convert_slabs_int16_par : convert_slabs_int16)(dst, static_cast<const int16_t*>(src), p, n, o, c);
        else
            (par ? convert_slabs_uint16_par : convert_slabs_uint16)(dst, static_cast<const uint16_t*>(src), p, n, o, c);
        break;
    case k_int32:
    case k_uint32: (par ? convert_slabs_int32_par : convert_slabs_int32)(dst, static_cast<const int32_t*>(src), p, n, o, c); break;
    case k_int64:
    case k_uint64: (par ? convert_slabs_int64_par : convert_slabs_int64)(dst, static_cast<const int64_t*>(src), p, n, o, c); break;
    case k_float: (par ? convert_slabs_float_par : convert_slabs_float)(dst, static_cast<const float*>(src), p, n, o, c); break;
    case k_double: (par ? convert_slabs_double_par : convert_slabs_double)(dst, static_cast<const double*>(src), p, n, o, c); break;
    default: break;
    }
}

}  // namespace

void swap_slab_buffer(void* buffer, int64_t bytes)
{
    auto* p = static_cast<unsigned char*>(buffer);
    if (swap_bytes == 1) swap_byte_pairs(p, bytes);
    if (swap_words == 1) swap_halfword_pairs(p, bytes);
    if (swap_dwords == 1) swap_word_pairs(p, bytes);
}

int read_hdf5_slabs(hid_t dataset, hid_t type, hid_t memory_space, hid_t file_space, int32_t* dest,
                    int64_t dest_capacity)
{
    hid_t stored = H5Dget_type(dataset);
    hid_t native = stored < 0 ? -1 : H5Tget_native_type(stored, H5T_DIR_ASCEND);
    if (stored >= 0) H5Tclose(stored);
    element_kind kind = native < 0 ? k_none : kind_of(native);
    if (native >= 0) H5Tclose(native);

    hsize_t dims[H5S_MAX_RANK];
    int rank = selection_dims(dataset, memory_space, dims);
    slab_shape shape;
    if (rank < 0 || !shape_of(dims, rank, shape)) return -1;
    if (kind == k_none) {
        std::fprintf(stderr, "Error: Unknown type: %d\n", int(type));
        std::fflush(stderr);
        return -1;
    }
    int64_t combined = 0, bytes = 0;
    if (shape.pixels > dest_capacity ||
        !checked_size({shape.pixels, shape.slabs}, shape.elements, combined) ||
        !checked_size({shape.elements, info_of(kind).bytes}, max_buffer_bytes, bytes)) {
        std::fprintf(stderr, "Qelm: HDF5 selection of %lld pixels does not fit the image of %lld pixels.\n",
                     static_cast<long long>(shape.pixels), static_cast<long long>(dest_capacity));
        return -1;
    }
    unsigned char* buffer = read_buffer(bytes);
    if (!buffer) {
        std::snprintf(message_buffer, sizeof message_buffer, "%snot enough memory: %ld bytes.",
                      kind == k_int16 ? "1 " : "", long(bytes));
        print_message(message_buffer);
        return -1;
    }
    herr_t status = H5Dread(dataset, info_of(kind).native, memory_space > 0 ? memory_space : H5S_ALL,
                            file_space > 0 ? file_space : H5S_ALL, H5P_DEFAULT, buffer);
    if (status < 0) return status;
    swap_slab_buffer(buffer, bytes);
    convert(kind, dest, buffer, shape);
    return status;
}
