// The header walk visits every object of a file and reads the values of the
// small datasets; on a damaged file the HDF5 library itself may crash or loop
// there. It therefore runs in a child process that sends the text back through
// a pipe, under a deadline.
#pragma once
#include <hdf5.h>

// Builds hdf5_header for the open file in a forked
// child. A crash, a hang past hdf5_header_deadline_ms or a broken pipe prints
// one message naming path and leaves the header text empty. 1 when the text
// came back, -1 otherwise.
int build_hdf5_header_isolated(hid_t file, const char* path);

// After a failed walk the file's structure is suspect: the dataset choice and
// the storage checks of the image are tried in a child first. 1 when they ran
// through (the caller repeats them safely), -1 after one message.
int probe_image_dataset_isolated(hid_t file, const char* path);
