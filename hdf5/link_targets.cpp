#include "hdf5/link_targets.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/open.h"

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

hdf5_search search_from(const std::string& parent, const char* prefix_variable)
{
    hdf5_search search{parent, "", "", std::getenv(prefix_variable)};
    char path[PATH_MAX];
    if (realpath(parent.c_str(), path)) search.resolved_parent = path;
    if (getcwd(path, sizeof path)) search.cwd = path;
    return search;
}

herr_t check_link_target(const char* parent_file, const char*, const char* target_file, const char*, unsigned*,
                         hid_t, void*)
{
    bool found = false;
    const std::string refused =
        first_irregular(hdf5_target_names(target_file, search_from(parent_file, "HDF5_EXT_PREFIX")), found);
    if (refused.empty()) return 0;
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

// The first name under which the library would look for a file of source that
// is no regular file, or empty. A patterned source stands for the files of
// blocks 0, 1, ... up to the first that is not there, where the library stops.
std::string irregular_source(const std::string& source, const hdf5_search& search)
{
    for (unsigned long block = 0;; ++block) {
        bool patterned = false, found = false;
        const std::string refused = first_irregular(hdf5_target_names(block_name(source, block, patterned), search), found);
        if (!refused.empty() || !patterned || !found) return refused;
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
    const bool absolute_parent = !search.parent.empty() && search.parent[0] == '/';
    names.push_back(folder_of(absolute_parent ? search.parent : joined(search.cwd, search.parent)) + relative);
    names.push_back(relative);
    if (!folder_of(search.resolved_parent).empty()) names.push_back(folder_of(search.resolved_parent) + relative);
    return names;
}

void guard_hdf5_external_links()
{
    static bool guarded = false;
    if (guarded) return;
    guarded = true;
    if (H5Pset_elink_cb(H5P_LINK_ACCESS_DEFAULT, check_link_target, nullptr) < 0)
        report_warning("Qelm: the targets of HDF5 external links can not be checked; no link is followed.\n");
}

bool hdf5_virtual_sources_regular(hid_t dataset, const char* name)
{
    const hid_t dcpl = H5Dget_create_plist(dataset);
    size_t count = 0;
    if (dcpl < 0 || H5Pget_layout(dcpl) != H5D_VIRTUAL || H5Pget_virtual_count(dcpl, &count) < 0) {
        if (dcpl >= 0) H5Pclose(dcpl);
        return true;
    }
    const std::string parent = library_text([&](char* text, size_t size) { return H5Fget_name(dataset, text, size); });
    const hdf5_search search = search_from(parent, "HDF5_VDS_PREFIX");
    std::string refused;
    for (size_t i = 0; refused.empty() && i < count; ++i) {
        const std::string source = library_text(
            [&](char* text, size_t size) { return H5Pget_virtual_filename(dcpl, i, text, size); });
        if (!source.empty() && source != ".") refused = irregular_source(source, search);
    }
    H5Pclose(dcpl);
    if (refused.empty()) return true;
    report_warning("Qelm: %s: not a regular file; the virtual dataset %s, which reads from it, is not read.\n",
                   refused.c_str(), name);
    return false;
}

hid_t open_hdf5_dataset(hid_t location, const char* name)
{
    const hid_t dataset = H5Dopen2(location, name, H5P_DEFAULT);
    if (dataset < 0 || hdf5_virtual_sources_regular(dataset, name)) return dataset;
    H5Dclose(dataset);
    return -1;
}

bool hdf5_link_target_found(hid_t file, const std::string& target_file)
{
    const std::string parent = library_text([&](char* text, size_t size) { return H5Fget_name(file, text, size); });
    struct stat st;
    for (const std::string& name : hdf5_target_names(target_file, search_from(parent, "HDF5_EXT_PREFIX")))
        if (stat(name.c_str(), &st) == 0) return true;
    return false;
}
