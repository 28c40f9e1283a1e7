// The HDF5 reader as the program reaches it: a module of its own, loaded with
// the HDF5 library and the filters' libraries on the first HDF5 file (or pixel
// map), so that a job on any other file maps none of them.
#pragma once
#include <cstdint>

#include "hdf5/reader.h"

// The routines of hdf5/reader.h and hdf5/pixelmap.h that need the library.
struct hdf5_entries {
    int (*read)(const char* path, image_record& record);
    int (*read_piped)(const char* path, image_record& record, const void* head, int64_t head_bytes,
                      hdf5_pipe_reader read_more, void* context);
    void (*close_file)();
    int (*read_pixelmap)(const char* filename);
};

// The reader's entry points, the module loaded on first use; null, after
// saying why, when it can not be loaded.
const hdf5_entries* hdf5_module();

// Closes the cached file; nothing when the reader was never loaded (no file
// can be open then).
void close_hdf5_file_if_loaded();
