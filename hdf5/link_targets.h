// Files HDF5 opens by itself: the targets of external links, followed
// when a path runs through one, and the source files of virtual datasets,
// opened when the dataset's extent or data is read. The library looks for
// such a file under several names in turn; each of those names that is there
// must be a regular file before the library goes looking, since opening a
// FIFO would stall the program for good. A virtual dataset's sources may be
// virtual datasets in turn: the library follows them with no limit, so one
// that leads back to itself recurses until the stack runs out.
#pragma once
#include <hdf5.h>

#include <string>
#include <vector>

// Makes every traversal of an external link with the library's default link
// access (as all of this program's are) check the target's names first; a
// target refused is named in a message and the traversal fails. Once.
void guard_hdf5_external_links();

// H5Dopen2 of name at location, refused (-1, after a message naming the file)
// when it is a virtual dataset whose sources check_virtual_sources refuses.
hid_t open_hdf5_dataset(hid_t location, const char* name);

// Why the sources of a virtual dataset are not to be read.
enum class source_refusal {
    none,         // not virtual, or every source may be read
    not_regular,  // a name the library would try for a source file is no regular file
    loop,         // a source leads back to a virtual dataset already on the way
    too_deep,     // more than deepest_virtual_chain virtual datasets read through each other
    link,         // a source is reached through an external link that is refused
    undescribed,  // the library could not describe a source dataset
};

constexpr int deepest_virtual_chain = 16;  // no real detector file nests its virtual datasets this deep

// Follows the sources of dataset (named name in the messages) to any depth,
// opening the files and datasets they name but reading no data: source files
// through the names the library would try, sources in the same file, and
// external links on the way. Prints one message naming the file when it
// refuses them.
source_refusal check_virtual_sources(hid_t dataset, const char* name);

// The few words the header text shows in place of a refused virtual dataset's dimensions.
const char* source_refusal_note(source_refusal why);

// True when a file is there under one of the names where the library looks
// for target_file, the file an external link in file names.
bool hdf5_link_target_found(hid_t file, const std::string& target_file);

// The library reads the part of a virtual dataset whose source file is
// missing (or no HDF5 file) as the fill value, without a word: true after a
// warning naming the first such source file of dataset (named name) and of
// the virtual datasets it reads through; false when there is none.
bool warn_absent_virtual_source(hid_t dataset, const char* name);

// Where the library is to find the files it opens by itself.
struct hdf5_search {
    std::string parent;           // the file that names the target, as the library opened it
    std::string resolved_parent;  // the same with its links resolved (realpath), or empty
    std::string cwd;              // the current directory
    const char* prefixes;         // HDF5_EXT_PREFIX or HDF5_VDS_PREFIX: folders joined by ':'; may be null
    std::string whole_prefix;     // virtual datasets only: hdf5_whole_prefix of HDF5_VDS_PREFIX; may be empty
};

// The names, in the library's order, under which it looks for target: an
// absolute target as it stands, then its last component (a relative target
// whole) under each prefix folder, under the whole prefix, under the parent's
// folder (made absolute against cwd), as it stands (against the current
// directory), and under the resolved parent's folder.
std::vector<std::string> hdf5_target_names(const std::string& target, const hdf5_search& search);

// The prefix of virtual-dataset sources as the library takes it besides the
// ':'-separated folders: the variable's whole value, with a leading "${ORIGIN}"
// standing for the parent's folder (made absolute against cwd, ending in '/').
// Empty for no value, an empty one or ".". External links know no "${ORIGIN}".
std::string hdf5_whole_prefix(const char* value, const std::string& parent, const std::string& cwd);
