// Decoding of bitshuffle chunks (HDF5 filter 32008): blocks of elements whose
// bits were regrouped into bit-planes, optionally LZ4-compressed per block.
#pragma once
#include <cstdint>

// Bitshuffle groups elements in multiples of 8; a block holds this many by default
// (8192 bytes' worth, at least 128).
int64_t bitshuffle_default_block(int elem_size);

// Undoes the bit transposition of one block of count elements (count a multiple
// of 8): bit-plane p of `in` holds bit p of every element, element 0 first.
void bitshuffle_untranspose(const uint8_t* in, uint8_t* out, int64_t count, int elem_size);

// Decodes a chunk of in_bytes bytes into out, which holds out_bytes bytes.
// LZ4 chunks start with an 8-byte big-endian decoded size and a 4-byte
// big-endian block size in bytes, then each block as a 4-byte big-endian length
// and one LZ4 block; plain chunks are bare blocks of block_elems elements
// (0: the default). The last count % 8 elements follow the blocks unchanged.
// Blocks are decoded in an OpenMP loop. Returns the decoded size, or -1 when the
// chunk is malformed.
int64_t bitshuffle_decode(const uint8_t* in, int64_t in_bytes, uint8_t* out, int64_t out_bytes, int elem_size,
                          int64_t block_elems, bool lz4);

// The decoded size an LZ4 chunk announces in its header, or -1 when it has none.
int64_t bitshuffle_lz4_decoded_size(const uint8_t* in, int64_t in_bytes);
