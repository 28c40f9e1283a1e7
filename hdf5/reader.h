// The HDF5 reader: one image of an HDF5 file into an image record: a 2-D
// dataset, a Sum or Avg of consecutive slabs of a 3-D or 4-D stack, or a
// CCP4-packed image stored as opaque bytes; assembled through the pixel map
// when "-pixelmap" named one. The last file stays open, so stepping through
// the slabs of one stack does not reopen it.
#pragma once
#include <cstdint>

struct image_record;

// The format signatures of the first bytes of a file (count bytes held).
int check_hdf5_signature(const unsigned char* bytes, int64_t count);
int check_hdf4_signature(const unsigned char* bytes, int64_t count);

// Reads the file by name (read-only, with single-writer-multiple-reader access
// and no file lock: hdf5/unlocked_open.h) into record (main_image, or mar2 for
// a further frame of a group). Returns 1, or -1 after printing why; on
// failure the cached file is closed. On success
// the record's size, Idata and (for a newly opened file) lambda and distance
// are set, total_slabs holds the dataset's slab count and the file stays open.
int read_hdf5(const char* path, image_record& record);

// Reads more bytes of a decompressor pipe into buffer (at most capacity);
// returns the count, 0 at the end, negative on error.
using hdf5_pipe_reader = int64_t (*)(void* context, void* buffer, int64_t capacity);

// The same for a file that comes through a decompressor: unless path is the
// cached file, head (the bytes already read for recognition) and everything
// read_more delivers are collected in hdf5_file_image, which HDF5 then reads
// in place. The caller closes its stream afterwards.
int read_hdf5_piped(const char* path, image_record& record, const void* head, int64_t head_bytes,
                    hdf5_pipe_reader read_more, void* context);

// The same for a file already held in memory (copied into hdf5_file_image).
int read_hdf5_memory(const char* path, image_record& record, const void* bytes, int64_t count);

// Closes the cached file and forgets its path.
void close_hdf5_file();

// Raises the Info window with the file's item list so the user can pick a
// dataset; nothing in standalone mode.
void show_image_header_if_gui();

// The header text of the last HDF5 file read (its objects and their values);
// null until the reader has listed one.
const char* hdf5_header_text();

// Empties that text (its buffer is kept): a file read for another purpose,
// such as the pixel mask, describes no image.
void forget_hdf5_header_text();

// Makes name the dataset the next HDF5 loads try first (slot 0 of
// hdf5_dataset_names). 0, leaving the slot alone, when the name is longer
// than the slot holds (79 characters); else 1.
int choose_hdf5_dataset(const char* name);
