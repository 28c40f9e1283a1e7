// The header text of an HDF5 file: one line per object, in natural order of the
// paths. Its line formats are read by the Info window, the geometry lookups and
// the dataset choice:
//   "/"                                   the root
//   "/entry/data/"                        a group
//   "/entry/data/data_000001 -> f.h5 ( /entry/data/data )"   a link of a group
//   "/entry/data/data = 100 x 4362 x 4148, H5T_STD_U16LE, H5Z_FILTER_BITSHUFFLE"
//   "/entry/instrument/detector/beam_center_x = 2110.5"      a small dataset
#pragma once
#include <hdf5.h>

#include <string>

// H5Ovisit2 callback: appends the line(s) of one object to hdf5_header.
// Returns 0 to go on, -1 to stop (message printed).
herr_t build_hdf5_header(hid_t location, const char* name, const H5O_info_t* info, void* unused);

// Makes hdf5_header a copy of length characters of text; false when no memory.
bool set_hdf5_header_text(const char* text, int64_t length);

// Empties hdf5_header for a new file (the buffer is kept).
void clear_hdf5_header();

// Lists every object of the open file into hdf5_header, sorts the lines and
// turns the line-join words back into line feeds.
void build_hdf5_header_text(hid_t file);

// Sorts the lines of text in place, naturally (frame_9 before frame_10);
// at most 10000 lines are kept.
void sort_header_lines(char* text);

// Natural comparison of the texts that a and b point to (addresses of two
// const char* as a sort routine passes them): -1, 0 or 1.
int compare_natural(const void* a, const void* b);

// Replaces every occurrence of word in text by replacement, in place; nothing
// happens when word is empty or replacement is longer than word.
void replace_word(char* text, const char* word, const char* replacement);

// The predefined HDF5 name of a datatype ("H5T_STD_U16LE"), "H5T_COMPOUND" or "UNKNOWN".
std::string hdf5_type_name(hid_t type);

// The names of the dataset's filters joined by ", ".
std::string list_hdf5_filters(hid_t dataset);
