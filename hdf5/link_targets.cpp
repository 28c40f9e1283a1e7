#include "hdf5/link_targets.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/open.h"
#include "hdf5/unlocked_open.h"

namespace {

constexpr int64_t longest_name_bytes = int64_t(1) << 16;  // a file name the library could open is shorter

// path up to and including its last '/'; empty when it has none.
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// name under folder, as the library joins them.
std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// The first of names that is there and is no regular file (a FIFO, a device,
// a pseudo-file), or empty. found is set when any of them is there. A regular
// file the program may not read passes: the library fails to open it too and
// goes on to the next name.
std::string first_irregular(const std::vector<std::string>& names, bool& found)
{
    found = false;
    for (const std::string& name : names) {
        struct stat st;
        if (stat(name.c_str(), &st) != 0) continue;
        found = true;
        errno = 0;
        if (!opens_as_regular_file(name.c_str()) && errno == EINVAL) return name;
    }
    return "";
}

// The parent's folder as the library builds it: absolute, ending in '/'.
std::string parent_folder(const std::string& parent, const std::string& cwd)
{
    const bool absolute = !parent.empty() && parent[0] == '/';
    return folder_of(absolute ? parent : joined(cwd, parent));
}

hdf5_search search_from(const std::string& parent, const char* prefix_variable, bool virtual_sources)
{
    hdf5_search search{parent, "", "", std::getenv(prefix_variable), ""};
    char path[PATH_MAX];
    if (realpath(parent.c_str(), path)) search.resolved_parent = path;
    if (getcwd(path, sizeof path)) search.cwd = path;
    if (virtual_sources) search.whole_prefix = hdf5_whole_prefix(search.prefixes, parent, search.cwd);
    return search;
}

// External links refused so far: a walk over virtual-dataset sources that
// sees it rise while it opens a source has had a link on its way refused.
std::atomic<int> refused_links{0};

herr_t check_link_target(const char* parent_file, const char*, const char* target_file, const char*, unsigned*,
                         hid_t fapl, void*)
{
    bool found = false;
    const std::string refused =
        first_irregular(hdf5_target_names(target_file, search_from(parent_file, "HDF5_EXT_PREFIX", false)), found);
    // The target is opened as the file that links to it: without a lock.
    if (refused.empty()) return unlock_file_access(fapl) < 0 ? -1 : 0;
    ++refused_links;
    report_warning("Qelm: %s: not a regular file; the external link to it in %s is not followed.\n", refused.c_str(),
                   parent_file);
    return -1;
}

// A text the library gives as (buffer, size) with its length answered first; empty when it has none.
template <typename Getter>
std::string library_text(Getter get)
{
    const ssize_t length = get(nullptr, 0);
    int64_t bytes = 0;
    if (length <= 0 || !checked_size({int64_t(length), 1}, longest_name_bytes, bytes)) return "";
    std::string text(size_t(bytes) + 1, '\0');
    if (get(text.data(), text.size()) < 0) return "";
    text.resize(size_t(bytes));
    return text;
}

std::string file_name_of(hid_t object)
{
    return library_text([&](char* text, size_t size) { return H5Fget_name(object, text, size); });
}

// A source name as the library reads it: "%b" stands for the block number,
// "%%" for "%". patterned is set when a block number stands in it.
std::string block_name(const std::string& source, unsigned long block, bool& patterned)
{
    std::string name;
    patterned = false;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '%' || i + 1 == source.size()) {
            name += source[i];
        } else if (source[++i] == 'b') {
            name += std::to_string(block);
            patterned = true;
        } else {
            name += source[i];
        }
    }
    return name;
}

// A virtual dataset on the walk: the number of the open file that holds it
// and its object's address, the same under any name of the file or path to
// the object (a file opened twice is one open file to the library).
struct object_id {
    unsigned long file;
    haddr_t address;
    bool operator==(const object_id& o) const { return file == o.file && address == o.address; }
};

struct source_walk {
    std::vector<object_id> chain;    // the virtual datasets being followed, outermost first
    std::vector<object_id> cleared;  // virtual datasets whose sources all passed: not walked again
    source_refusal why = source_refusal::none;
    std::string file;                // the file the refusal names
    std::string object;              // for a loop: the dataset that reads from itself
    std::string absent;              // the first source file not there, or that is no HDF5 file; empty: none
    bool absent_unreadable = false;  // that file is there but can not be opened
};

bool refuse(source_walk& walk, source_refusal why, const std::string& file, const std::string& object = "")
{
    walk.why = why;
    walk.file = file;
    walk.object = object;
    return false;
}

bool on(const std::vector<object_id>& ids, const object_id& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The source file as the library would open it: the first of names that is an
// HDF5 file, opened with the parent's access; -1 when none is.
hid_t open_source_file(const std::vector<std::string>& names, hid_t parent)
{
    unsigned intent = H5F_ACC_RDONLY;
    if (H5Fget_intent(parent, &intent) < 0) intent = H5F_ACC_RDONLY;
    intent &= H5F_ACC_SWMR_READ;
    for (const std::string& name : names) {
        if (!opens_as_regular_file(name.c_str())) continue;
        const hid_t file = open_hdf5_unlocked(name.c_str(), H5F_ACC_RDONLY | intent);
        if (file >= 0) return file;
    }
    return -1;
}

bool walk_sources(hid_t dataset, source_walk& walk);

// One block of a mapping: its file (the dataset's own for ".") and its
// dataset, followed when both are there. opened tells whether they were. A
// file that is not there is noted when it is the mapping's first block (a
// patterned mapping ends at the first block that is not there).
bool walk_block(hid_t dataset, const std::string& file_name, const std::string& source_name,
                const hdf5_search& search, source_walk& walk, bool& opened, bool first_block)
{
    opened = false;
    hid_t file = -1;
    bool found = false;
    if (file_name == ".") {
        file = H5Iget_file_id(dataset);
    } else {
        const std::vector<std::string> names = hdf5_target_names(file_name, search);
        const std::string refused = first_irregular(names, found);
        if (!refused.empty()) return refuse(walk, source_refusal::not_regular, refused);
        if (found) file = open_source_file(names, dataset);
    }
    if (file < 0) {  // no file: the library reads the fill value
        if (first_block && walk.absent.empty()) {
            walk.absent = file_name;
            walk.absent_unreadable = found;
        }
        return true;
    }
    const int refused_before = refused_links;
    const hid_t source = H5Dopen2(file, source_name.c_str(), H5P_DEFAULT);
    bool ok = true;
    if (refused_links != refused_before) {
        ok = refuse(walk, source_refusal::link, file_name_of(file));
    } else if (source >= 0) {
        opened = true;
        ok = walk_sources(source, walk);
    }
    if (source >= 0) H5Dclose(source);
    H5Fclose(file);
    return ok;
}

// Mapping i of a virtual dataset. A patterned one stands for blocks 0, 1, ...
// up to the first whose file or dataset is not there, where the library stops.
bool walk_mapping(hid_t dataset, hid_t dcpl, size_t i, const hdf5_search& search, source_walk& walk)
{
    const std::string file_pattern =
        library_text([&](char* text, size_t size) { return H5Pget_virtual_filename(dcpl, i, text, size); });
    const std::string dataset_pattern =
        library_text([&](char* text, size_t size) { return H5Pget_virtual_dsetname(dcpl, i, text, size); });
    if (file_pattern.empty() || dataset_pattern.empty())
        return refuse(walk, source_refusal::undescribed, file_name_of(dataset));
    for (unsigned long block = 0;; ++block) {
        bool file_patterned = false, dataset_patterned = false, opened = false;
        const std::string file_name = block_name(file_pattern, block, file_patterned);
        const std::string source_name = block_name(dataset_pattern, block, dataset_patterned);
        const bool first_block = block == 0 || !(file_patterned || dataset_patterned);
        if (!walk_block(dataset, file_name, source_name, search, walk, opened, first_block)) return false;
        if (!opened || !(file_patterned || dataset_patterned)) return true;
    }
}

// The sources of dataset and theirs in turn, each virtual dataset once.
bool walk_sources(hid_t dataset, source_walk& walk)
{
    const hid_t dcpl = H5Dget_create_plist(dataset);
    size_t count = 0;
    if (dcpl < 0 || H5Pget_layout(dcpl) != H5D_VIRTUAL || H5Pget_virtual_count(dcpl, &count) < 0) {
        if (dcpl >= 0) H5Pclose(dcpl);
        return true;
    }
    H5O_info_t info;
    bool ok = H5Oget_info2(dataset, &info, H5O_INFO_BASIC) >= 0;
    const object_id id{ok ? info.fileno : 0, ok ? info.addr : HADDR_UNDEF};
    if (!ok) {
        refuse(walk, source_refusal::undescribed, file_name_of(dataset));
    } else if (on(walk.chain, id)) {
        char object[1024] = "";
        if (H5Iget_name(dataset, object, sizeof object) < 0) object[0] = '\0';
        ok = refuse(walk, source_refusal::loop, file_name_of(dataset), object);
    } else if (walk.chain.size() >= size_t(deepest_virtual_chain)) {
        ok = refuse(walk, source_refusal::too_deep, "");  // named by the outermost file
    } else if (!on(walk.cleared, id)) {
        walk.chain.push_back(id);
        const hdf5_search search = search_from(file_name_of(dataset), "HDF5_VDS_PREFIX", true);
        for (size_t i = 0; ok && i < count; ++i) ok = walk_mapping(dataset, dcpl, i, search, walk);
        walk.chain.pop_back();
        if (ok) walk.cleared.push_back(id);
    }
    H5Pclose(dcpl);
    return ok;
}

void report_refusal(const source_walk& walk, const char* name)
{
    const char* file = walk.file.c_str();
    switch (walk.why) {
    case source_refusal::none: return;
    case source_refusal::not_regular:
        report_warning("Qelm: %s: not a regular file; the virtual dataset %s, which reads from it, is not read.\n",
                       file, name);
        return;
    case source_refusal::loop:
        if (walk.object == name)
            report_warning("Qelm: %s: the virtual dataset %s reads from itself; it is not read.\n", file, name);
        else
            report_warning("Qelm: %s: the virtual dataset %s reads from itself; %s, which reads through it, is not "
                           "read.\n", file, walk.object.c_str(), name);
        return;
    case source_refusal::too_deep:
        report_warning("Qelm: %s: the virtual dataset %s reads through more than %d virtual datasets; it is not "
                       "read.\n", file, name, deepest_virtual_chain);
        return;
    case source_refusal::link:
        report_warning("Qelm: %s: the virtual dataset %s reads through a link that is not followed; it is not "
                       "read.\n", file, name);
        return;
    case source_refusal::undescribed:
        report_warning("Qelm: %s: the sources of the virtual dataset %s can not be followed; it is not read.\n", file,
                       name);
        return;
    }
}

}  // namespace

std::vector<std::string> hdf5_target_names(const std::string& target, const hdf5_search& search)
{
    std::vector<std::string> names;
    std::string relative = target;
    if (!target.empty() && target[0] == '/') {
        names.push_back(target);
        relative = target.substr(target.rfind('/') + 1);
    }
    for (const char* p = search.prefixes; p && *p;) {
        const char* colon = std::strchr(p, ':');
        const std::string prefix = colon ? std::string(p, size_t(colon - p)) : std::string(p);
        if (!prefix.empty()) names.push_back(joined(prefix, relative));
        p = colon ? colon + 1 : nullptr;
    }
    if (!search.whole_prefix.empty()) names.push_back(joined(search.whole_prefix, relative));
    names.push_back(parent_folder(search.parent, search.cwd) + relative);
    names.push_back(relative);
    if (!folder_of(search.resolved_parent).empty()) names.push_back(folder_of(search.resolved_parent) + relative);
    return names;
}

std::string hdf5_whole_prefix(const char* value, const std::string& parent, const std::string& cwd)
{
    static const char origin[] = "${ORIGIN}";
    if (!value || !*value || std::strcmp(value, ".") == 0) return "";
    if (std::strncmp(value, origin, sizeof origin - 1) != 0) return value;
    return parent_folder(parent, cwd) + (value + sizeof origin - 1);
}

void guard_hdf5_external_links()
{
    static bool guarded = false;
    if (guarded) return;
    guarded = true;
    if (H5Pset_elink_cb(H5P_LINK_ACCESS_DEFAULT, check_link_target, nullptr) < 0)
        report_warning("Qelm: the targets of HDF5 external links can not be checked; no link is followed.\n");
}

source_refusal check_virtual_sources(hid_t dataset, const char* name)
{
    source_walk walk;
    if (walk_sources(dataset, walk)) return source_refusal::none;
    if (walk.file.empty()) walk.file = file_name_of(dataset);
    report_refusal(walk, name);
    return walk.why;
}

const char* source_refusal_note(source_refusal why)
{
    switch (why) {
    case source_refusal::none: return "";
    case source_refusal::not_regular: return "a source file is no regular file";
    case source_refusal::loop: return "reads from itself";
    case source_refusal::too_deep: return "its sources nest too deep";
    case source_refusal::link: return "a link to its sources is not followed";
    case source_refusal::undescribed: return "its sources can not be followed";
    }
    return "";
}

hid_t open_hdf5_dataset(hid_t location, const char* name)
{
    const hid_t dataset = H5Dopen2(location, name, H5P_DEFAULT);
    if (dataset < 0 || check_virtual_sources(dataset, name) == source_refusal::none) return dataset;
    H5Dclose(dataset);
    return -1;
}

bool hdf5_link_target_found(hid_t file, const std::string& target_file)
{
    const hdf5_search search = search_from(file_name_of(file), "HDF5_EXT_PREFIX", false);
    struct stat st;
    for (const std::string& name : hdf5_target_names(target_file, search))
        if (stat(name.c_str(), &st) == 0) return true;
    return false;
}

bool warn_absent_virtual_source(hid_t dataset, const char* name)
{
    source_walk walk;
    if (!walk_sources(dataset, walk) || walk.absent.empty()) return false;
    report_warning("Qelm: %s: the source file %s of the virtual dataset %s %s; its part of the image reads as the "
                   "fill value.\n", file_name_of(dataset).c_str(), walk.absent.c_str(), name,
                   walk.absent_unreadable ? "can not be read" : "is missing");
    return true;
}
