// Files that HDF5 opens by itself: the targets of external links, followed
// when a path runs through one, and the source files of virtual datasets,
// opened when the dataset's extent or data is read. The library looks for
// such a file under several names in turn; each of those names that is there
// must be a regular file before the library goes looking, since opening a
// FIFO would stall the program for good.
#pragma once
#include <hdf5.h>

#include <string>
#include <vector>

// Makes every traversal of an external link with the library's default link
// access (as all of this program's are) check the target's names first; a
// target refused is named in a message and the traversal fails. Once.
void guard_hdf5_external_links();

// H5Dopen2 of name at location, refused (-1, after a message naming the file)
// when it is a virtual dataset with a source file that is no regular file.
hid_t open_hdf5_dataset(hid_t location, const char* name);

// True when dataset is no virtual dataset, or every name under which HDF5
// would look for its source files is missing or a regular file; else false
// after a message naming the file and the dataset (name).
bool hdf5_virtual_sources_regular(hid_t dataset, const char* name);

// True when a file is there under one of the names where the library looks
// for target_file, the file an external link in file names.
bool hdf5_link_target_found(hid_t file, const std::string& target_file);

// Where the library is to find the files it opens by itself.
struct hdf5_search {
    std::string parent;           // the file that names the target, as the library opened it
    std::string resolved_parent;  // the same with its links resolved (realpath), or empty
    std::string cwd;              // the current directory
    const char* prefixes;         // HDF5_EXT_PREFIX or HDF5_VDS_PREFIX: folders joined by ':'; may be null
};

// The names, in the library's order, under which it looks for target: an
// absolute target as it stands, then its last component (a relative target
// whole) under each prefix folder, under the parent's folder (made absolute
// against cwd), as it stands (against the current directory), and under the
// resolved parent's folder.
std::vector<std::string> hdf5_target_names(const std::string& target, const hdf5_search& search);
