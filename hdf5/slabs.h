// Reading the pixel data of an HDF5 dataset and turning it into the signed
// 32-bit image: one slab, or a Sum or Avg of consecutive slabs.
#pragma once
#include <hdf5.h>

#include <cstdint>

// Reads the dataset's data (the memory and file selections, or the whole dataset
// when 0) in its native element type, applies the byte-order options and
// converts it into dest, which holds dest_capacity values. With a memory
// selection [N, rows, columns] the N slabs are combined. Returns the H5Dread
// status (>= 0 on success), or -1 when the type is not handled, the selection is
// too large for dest or the read buffer cannot be had (message printed).
int read_hdf5_slabs(hid_t dataset, hid_t type, hid_t memory_space, hid_t file_space, int32_t* dest,
                    int64_t dest_capacity);

// Applies "-swab", "-swaw" and "-swadw", in that order, to bytes of raw data.
void swap_slab_buffer(void* buffer, int64_t bytes);

// The conversion family. dst receives pixels values; src holds slabs x pixels
// elements, slab after slab. Unscaled (scale 1, offset 0) or scaled; several
// slabs are summed or averaged as slab_sum says. The _par forms give the same
// values, computed on the OpenMP default number of threads.
void convert_slabs_int8(int32_t* dst, const int8_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_uint8(int32_t* dst, const uint8_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_int16(int32_t* dst, const int16_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_uint16(int32_t* dst, const uint16_t* src, int64_t pixels, int slabs, int offset, double scale);
// Unsigned 16-bit detector data: 65535 (a module gap) becomes -1, every other value is kept.
void convert_slabs_uint16_gaps(int32_t* dst, const uint16_t* src, int64_t pixels, int slabs, int offset,
                               double scale);
void convert_slabs_int32(int32_t* dst, const int32_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_int64(int32_t* dst, const int64_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_float(int32_t* dst, const float* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_double(int32_t* dst, const double* src, int64_t pixels, int slabs, int offset, double scale);

void convert_slabs_int8_par(int32_t* dst, const int8_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_uint8_par(int32_t* dst, const uint8_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_int16_par(int32_t* dst, const int16_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_uint16_par(int32_t* dst, const uint16_t* src, int64_t pixels, int slabs, int offset,
                              double scale);
void convert_slabs_uint16_gaps_par(int32_t* dst, const uint16_t* src, int64_t pixels, int slabs, int offset,
                                   double scale);
void convert_slabs_int32_par(int32_t* dst, const int32_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_int64_par(int32_t* dst, const int64_t* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_float_par(int32_t* dst, const float* src, int64_t pixels, int slabs, int offset, double scale);
void convert_slabs_double_par(int32_t* dst, const double* src, int64_t pixels, int slabs, int offset,
                              double scale);
