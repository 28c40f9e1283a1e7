// The HDF5 compression filters the detector files use, registered once per
// process before the first read: LZ4 (32004), bitshuffle (32008) and LZF
// (32000). Only their decode side is provided; the program writes no HDF5.
#pragma once
#include <hdf5.h>

constexpr int h5z_filter_lzf = 32000;
constexpr int h5z_filter_lz4 = 32004;
constexpr int h5z_filter_bitshuffle = 32008;

// Registers the LZ4 filter class; a negative result prints a warning.
void register_lz4_filter();

// Register the bitshuffle and LZF filter classes; return the H5Zregister result.
int bshuf_register_h5filter();
int register_lzf();

// Whether the dataset's own filter pipeline (through an external link, the
// target's) holds the LZ4 or the bitshuffle filter, as a detector's data
// files do: their unsigned 16-bit value 65535 marks a pixel without data.
bool has_detector_filter(hid_t dataset);

// Registers the three filters the first time it is called (filters_registered),
// turns off HDF5's own error-stack printing unless "-debug" is set (the
// reader reports failures itself) and has external links' targets checked
// before the library follows them (hdf5/link_targets.h).
void register_hdf5_filters();
