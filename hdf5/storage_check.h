// Checks of a dataset's stored data made before the library reads it, so that
// a damaged or half-written file fails with a message instead of reading past
// a buffer, following a name out of the file or waiting on a pipe.
#pragma once
#include <hdf5.h>

#include <cstdint>

constexpr int storage_ok = 1;          // the data can be read
constexpr int storage_damaged = -1;    // refused; the message is printed
constexpr int storage_incomplete = -2; // not all there yet (a file still being written); message printed

// A chunk is refused, unread, when it holds more than chunk_frames_allowed
// times the bytes of the image it serves and more than far_chunk_floor_bytes.
constexpr int64_t chunk_frames_allowed = 4;
constexpr int64_t far_chunk_floor_bytes = int64_t(64) << 20;  // 64 MiB

// Tests the storage of the selection (file_space, or the whole dataset when it
// is not positive) of dataset in file: no external raw storage; every chunk
// and the contiguous data inside the file; no chunk far larger than the
// image it serves (chunk_frames_allowed); compact data (kept in the
// dataset's header) of the dataset's size; every chunk decoding to
// the chunk's size where that can be known before the read. Sets
// expected_chunk_bytes for our own decoders. name is for the messages. With
// written, data not yet written is refused (storage_incomplete) instead of
// being read as the fill value.
int check_dataset_storage(hid_t dataset, hid_t file_space, const char* name, bool written);
