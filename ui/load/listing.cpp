/*
 * Turns a directory text and a pattern text into the entries of the Load window's list.
 * build_listing cleans the directory and stores both in list_directory and list_pattern, which the
 * scanning and filtering functions read. build_list_items then scans either quickly, taking kinds
 * from d_type, or with stat for each entry, sorts by kind and then by name or time, and adds the
 * marks. The test of d_type is repeated only when the directory changes. Scanned entries own their
 * strdup'ed names, which free_entries releases once the items are copied.
 */
#include "ui/load/listing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/messages.h"
#include "core/paths.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/sort.h"
#include "core/text.h"
#include "ui/load/state.h"

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The patterns of a text cut at blanks, tabs and newlines.
std::vector<std::string> split_patterns(const std::string& text)
{
    std::vector<std::string> patterns;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_separator(text[at])) at++;
        size_t end = at;
        while (end < text.size() && !is_separator(text[end])) end++;
        if (end > at) patterns.push_back(text.substr(at, end - at));
        at = end;
    }
    return patterns;
}

}  // namespace

std::string current_directory(const char* text)
{
    std::vector<char> buffer(256);
    // The buffer doubles while getcwd finds it too small, from 256 bytes to 2 MiB at most; any
    // other failure is reported and gives an empty string.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (size_t(1) << 20)) {
            report_warning("%s: %s\n", text, std::strerror(errno));
            return "";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

namespace {

std::string entry_path(const char* name) { return list_directory + "/" + name; }

// The number is also the sorting rank: directories 0, links 1, anything else 2, which includes an
// entry whose type is unknown.
int kind_of_type(unsigned char type) { return type == DT_DIR ? 0 : type == DT_LNK ? 1 : 2; }

void read_time(list_entry& entry, const struct stat& status)
{
    entry.seconds = int64_t(status.st_mtim.tv_sec);
    entry.nanoseconds = long(status.st_mtim.tv_nsec);
}

// The scandir filter: stat each entry (dropping one that cannot be read); a
// directory not beginning with "." passes, anything else only when it matches.
int entry_filter(const struct dirent* entry)
{
    struct stat status;
    const std::string path = entry_path(entry->d_name);
    if (stat(path.c_str(), &status) != 0) {
        report_warning("%s: %s\n", path.c_str(), std::strerror(errno));
        return 0;
    }
    if (S_ISDIR(status.st_mode) && entry->d_name[0] != '.') return 1;
    return matches_pattern(entry->d_name);
}

// The scandir method: every entry is stat'ed, so a link looks like its target.
int list_with_stat(std::vector<list_entry>& entries, int (*compare)(const void*, const void*))
{
    struct dirent** names = nullptr;
    const int n = scandir(list_directory.c_str(), &names, entry_filter, nullptr);
    if (n < 0) return -1;
    int result = n;
    // Exceptions are caught here because scandir's names and array must still be freed below.
    try {
        entries.reserve(size_t(n));
        for (int i = 0; i < n; i++) {
            list_entry entry{strdup(names[i]->d_name), 2, 0, 0};
            if (!entry.name) throw std::bad_alloc();
            entries.push_back(entry);
            struct stat status;
            // stat follows links, so kind 1 does not arise here. An entry gone since the filter
            // ran stays listed as kind 2 with time 0.
            if (stat(entry_path(entry.name).c_str(), &status) == 0) {
                entries.back().kind = S_ISDIR(status.st_mode) ? 0 : 2;
                read_time(entries.back(), status);
            }
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    for (int i = 0; i < n; i++) std::free(names[i]);
    std::free(names);
    if (result < 0) return result;
    if (!entries.empty()) quick_sort(entries.data(), entries.size(), sizeof(list_entry), compare);
    return int(entries.size());
}

// The list's entries from the sorted directory entries: "../" first, then the
// decorated directories and links, then plain names: every entry, however many.
void build_list_items(std::vector<std::string>& items)
{
    // Present even for an empty directory or a failed scan, so a count of 0 from build_listing is
    // left to mean that the directory was refused.
    items.assign(1, "../");
    if (!use_scandir && list_directory != dtype_directory) {
        dtype_directory = list_directory;
        use_dtype = dtype_reliable(list_directory.c_str());
    }
    if (use_scandir) use_dtype = 0;
    auto compare = sort_by_name ? compare_by_name : compare_by_time;
    std::vector<list_entry> entries;
    int n;
    if (use_dtype) {
        if (verbose) trace("Using fastscandir\n");
        // The last argument asks for times only when the sorting needs them, which saves a stat
        // per entry.
        n = fastscandir(list_directory.c_str(), entries, compare, !sort_by_name);
    } else {
        use_dtype = 0;
        if (verbose) trace("Using scandir\n");
        n = list_with_stat(entries, compare);
    }
    if (n < 0) report_warning("%s: %s\n", list_directory.c_str(), std::strerror(errno));
    items.reserve(entries.size() + 1);
    for (const list_entry& entry : entries) {
        items.push_back(entry.name);
        if (entry.kind == 0) items.back() += '/';
        if (entry.kind == 1) items.back() += '@';
    }
    free_entries(entries);
}

}  // namespace

std::string add_compressed_patterns(const std::string& text)
{
    std::string out;
    for (const std::string& p : split_patterns(text)) {
        if (!out.empty()) out += ' ';
        // A pattern whose first ".Z" is its ending already names compressed files and stays as it
        // is; "*.img" becomes "*.img *.img.Z *.img.gz *.img.bz *.img.bz2".
        const size_t z = p.find(".Z");
        if (z != std::string::npos && z + 2 == p.size()) {
            out += p;
            continue;
        }
        out += p + " " + p + ".Z " + p + ".gz " + p + ".bz " + p + ".bz2";
    }
    return out;
}

int matches_pattern(const char* name)
{
    // One match is enough. With FNM_PERIOD a wildcard does not match a leading ".", so "*" leaves
    // out hidden names.
    for (const std::string& p : split_patterns(list_pattern))
        if (fnmatch(p.c_str(), name, FNM_PERIOD) == 0) return 1;
    return 0;
}

int compare_names(const char* a, const char* b)
{
    while (*a && *b) {
        // Runs of digits are compared as numbers: "img9" comes before "img10", and "a07" equals
        // "a7".
        if (is_digit(*a) && is_digit(*b)) {
            // Leading zeros do not count; a longer run is the larger number.
            while (*a == '0') a++;
            while (*b == '0') b++;
            const char* a_end = a;
            const char* b_end = b;
            while (is_digit(*a_end)) a_end++;
            while (is_digit(*b_end)) b_end++;
            // Comparing lengths and then digits needs no conversion, so a long run cannot
            // overflow.
            if (a_end - a != b_end - b) return a_end - a < b_end - b ? -1 : 1;
            const int order = std::memcmp(a, b, size_t(a_end - a));
            if (order) return order < 0 ? -1 : 1;
            a = a_end;
            b = b_end;
            continue;
        }
        // Fixing the sign gives the same order on every platform: bytes from 128 up are negative
        // and come before ASCII.
        const signed char ca = static_cast<signed char>(*a), cb = static_cast<signed char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        a++;
        b++;
    }
    if (*a) return 1;
    if (*b) return -1;
    return 0;
}

namespace {
int compare_kinds(const list_entry& a, const list_entry& b) { return a.kind < b.kind ? -1 : a.kind > b.kind ? 1 : 0; }
}  // namespace

int compare_by_name(const void* a, const void* b)
{
    const auto& x = *static_cast<const list_entry*>(a);
    const auto& y = *static_cast<const list_entry*>(b);
    if (int order = compare_kinds(x, y)) return order;
    return compare_names(x.name, y.name);
}

int compare_by_time(const void* a, const void* b)
{
    const auto& x = *static_cast<const list_entry*>(a);
    const auto& y = *static_cast<const list_entry*>(b);
    if (int order = compare_kinds(x, y)) return order;
    // The larger time gives -1, so the newest entry comes first within its kind.
    if (x.seconds != y.seconds) return x.seconds > y.seconds ? -1 : 1;
    if (x.nanoseconds != y.nanoseconds) return x.nanoseconds > y.nanoseconds ? -1 : 1;
    return 0;
}

int dtype_reliable(const char* directory)
{
    DIR* dir = opendir(directory);
    if (!dir) {
        report_warning("%s: %s\n", directory, std::strerror(errno));
        return 0;
    }
    int reliable = 1;
    const std::string base = std::string(directory) + "/";
    while (const dirent* entry = readdir(dir)) {
        // A known type comes from a file system that reports types; only an
        // entry without one needs lstat to show whether directories go unmarked.
        if (entry->d_name[0] == '.' || entry->d_type != DT_UNKNOWN) continue;
        struct stat status;
        // lstat looks at the entry itself, so a link to a directory is not counted. One unmarked
        // directory is enough to give 0, since fastscandir would treat it as a plain file and test
        // it against the patterns.
        if (lstat((base + entry->d_name).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            reliable = 0;
            break;
        }
    }
    closedir(dir);
    return reliable;
}

int fastscandir(const char* directory, std::vector<list_entry>& entries, int (*compare)(const void*, const void*),
                bool want_time)
{
    DIR* dir = opendir(directory);
    if (!dir) {
        report_warning("%s: %s\n", directory, std::strerror(errno));
        // 0 and not -1, because the failure has been reported here and the caller warns on a
        // negative result.
        return 0;
    }
    int result = 0;
    try {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const int kind = kind_of_type(entry->d_type);
            // Links pass without matching, like directories, because d_type does not tell whether
            // they lead to one.
            if (kind == 2 && !matches_pattern(entry->d_name)) continue;
            list_entry kept{strdup(entry->d_name), kind, 0, 0};
            if (!kept.name) throw std::bad_alloc();
            entries.push_back(kept);
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    closedir(dir);
    if (result < 0) return result;
    // stat gives the time of a link's target, while kind stays 1. Where it fails the time stays 0
    // and the entry sorts behind newer ones of its kind.
    if (want_time) {
        const std::string base = std::string(directory) + "/";
        struct stat status;
        for (list_entry& entry : entries)
            if (stat((base + entry.name).c_str(), &status) == 0) read_time(entry, status);
    }
    if (!entries.empty() && compare) quick_sort(entries.data(), entries.size(), sizeof(list_entry), compare);
    return int(entries.size());
}

void free_entries(std::vector<list_entry>& entries)
{
    for (list_entry& entry : entries) std::free(entry.name);
    entries.clear();
}

bool normalise_list_directory(std::string& directory)
{
    directory = trim_blanks(directory);
    if (!directory.empty() && directory[0] == '~') {
        expand_tilde(directory);
        if (!directory.empty() && directory[0] == '~') return false;
    }
    if (directory.empty()) directory = "./";
    // The marks go in this order, one of each: "data@*" becomes "data". A single character is
    // kept, so the text cannot become empty.
    if (directory.size() > 1 && directory.back() == '*') directory.pop_back();
    if (directory.size() > 1 && directory.back() == '@') directory.pop_back();
    return true;
}

void parent_directory(std::string& path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // These names hold no parent in their text, so the current directory stands in; for ".." one
    // level goes here and another below. In /home/data/run, "." gives "/home/data/" and ".." gives
    // "/home/".
    if (path == "." || path == "..") {
        const bool up = path == "..";
        path = current_directory("pwd");
        if (up) {
            while (path.size() > 1 && path.back() != '/') path.pop_back();
            while (path.size() > 1 && path.back() == '/') path.pop_back();
        }
    }
    while (path.size() > 1 && path.back() != '/') path.pop_back();
    if (path.size() == 1 && path[0] != '/') path = "./";
}

int build_listing(const std::string& directory_text, const std::string& pattern_text,
                  std::vector<std::string>& items)
{
    const std::string expanded = pattern_text == "*" ? pattern_text : add_compressed_patterns(pattern_text);
    if (debug) {
        trace("Called list_files...\n");
        trace("dir=%s\n pat=%s\n newpat=%s", directory_text.c_str(), pattern_text.c_str(),
                     expanded.c_str());
    }
    std::string directory = directory_text;
    if (!normalise_list_directory(directory)) return 0;
    // Both refusals come before list_directory and list_pattern change, so these still describe
    // the list last built.
    if (!is_directory(directory.c_str())) return 0;
    list_directory = directory;
    // With an empty pattern text matches_pattern would have nothing to try and would refuse every
    // name.
    list_pattern = expanded.empty() ? "*" : expanded;
    build_list_items(items);
    return int(items.size());
}
