// Decoders for CBF binary sections of 32-bit integers read through CBFlib
// (the byte-offset steps themselves are in formats/byte_offset.h).
//
// CBFlib decodes arrays through cbf_decompress. This program defines that
// routine itself, so the library's array reads come here: 4-byte elements of
// the byte-offset and packed compressions go to the fast decoders below, and
// everything else (and everything with "-slowcbf") to the library's own
// decoders.
#pragma once
#include <cstddef>
#include <cstdint>

#include <cbflib/cbf.h>
#include <cbflib/cbf_file.h>

#include "formats/byte_offset.h"

// --- CBFlib's decoder interface ---
// destination: nelem elements of elsize bytes; *nelem_read: elements decoded;
// compressedsize: bytes of the binary section from its start; the remaining
// parameters as CBFlib passes them. Results: 0 or a CBFlib error code.

// 4-byte byte-offset elements. Reads no further than compressedsize bytes from
// the section start (when it is given) and never past the file object's data;
// a section that ends before nelem values gives CBF_ENDOFDATA.
int fast_byte_offset_decode_int32(void* destination, size_t elsize, int elsign, size_t nelem,
                                  size_t* nelem_read, size_t compressedsize,
                                  unsigned int compression, int data_bits, int data_sign,
                                  cbf_file* file, int realarray, const char* byteorder,
                                  size_t dimover, size_t dimfast, size_t dimmid, size_t dimslow,
                                  size_t padding);

// 4-byte elements of the packed and packed_v2 compressions (flat or averaging
// prediction), with the values of CBFlib's own packed decoder. The end of the
// data before nelem elements gives CBF_FILEREAD.
int fast_packed_decode_int32(void* destination, size_t elsize, int elsign, size_t nelem,
                             size_t* nelem_read, size_t compressedsize, unsigned int compression,
                             int data_bits, int data_sign, cbf_file* file, int realarray,
                             const char* byteorder, size_t dimover, size_t dimfast,
                             size_t dimmid, size_t dimslow, size_t padding);

// The decompression dispatch (declared by <cbflib/cbf_compress.h>) is defined
// in cbf_decode.cpp. true when the library's array reads reach it, i.e. this
// program's definition took the library's place at link time.
bool fast_cbf_decoders_attached();

// How many arrays each fast decoder has decoded since the program started.
int64_t fast_byte_offset_arrays();
int64_t fast_packed_arrays();
