// Every HDF5 file is opened read-only and without the library's file lock:
// the viewer runs beside detectors and processing steps that write or
// rewrite the files it shows, and a reader's lock makes their opens fail
// (or, with "w", truncates the file before failing). A file being written
// reads as it does with the lock: its storage checks refuse what is not
// there yet, and a refused load is tried again.
#pragma once
#include <hdf5.h>

// H5Fopen of name with flags (read-only ones) and no file lock; -1 when it fails.
hid_t open_hdf5_unlocked(const char* name, unsigned flags);

// Turns the file lock off in a file-access list the library is about to
// open a file with (the target of an external link); negative when it can not.
herr_t unlock_file_access(hid_t fapl);
