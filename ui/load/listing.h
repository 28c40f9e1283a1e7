// The file list's contents without the toolkit: the directory and pattern
// texts become the entries of the list, "../" first, directories ("/") and
// links ("@") next, then the matching names, sorted by name with digit runs
// taken as numbers, or newest first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One directory entry as a listing sorts it; kind and time are taken once per
// listing so that every comparison of a sort sees the same values.
struct list_entry {
    char* name;         // the entry's name (malloc'ed; freed by free_entries)
    int kind;           // 0 directory, 1 symbolic link, 2 anything else
    int64_t seconds;    // modification time, seconds; 0 when it could not be read
    long nanoseconds;   // and nanoseconds
};

// Writes every pattern of text as itself and its ".Z", ".gz", ".bz" and ".bz2"
// forms, separated by blanks; a pattern whose first ".Z" ends it is written once.
std::string add_compressed_patterns(const std::string& text);
// 1 when name matches a pattern of list_pattern (fnmatch with FNM_PERIOD).
int matches_pattern(const char* name);
// Natural order of two names: digit runs compare by value (any length),
// other bytes as signed characters; -1, 0 or 1.
int compare_names(const char* a, const char* b);
// Comparators of two list_entry records: directories, then links, first;
// then by name, or by modification time, newest first.
int compare_by_name(const void* a, const void* b);
int compare_by_time(const void* a, const void* b);
// 1 when the directory's entry types can be trusted: no entry without a
// type is a directory by lstat; 0 otherwise or when it cannot be read.
int dtype_reliable(const char* directory);
// Keeps the entries of directory not beginning with "." that match a pattern
// or are directories or links (by entry type), sorted by compare; want_time
// reads each kept entry's time once. The count, or -1 when the directory
// cannot be read or memory runs out.
int fastscandir(const char* directory, std::vector<list_entry>& entries, int (*compare)(const void*, const void*),
                bool want_time);
// Frees the names of entries and empties it.
void free_entries(std::vector<list_entry>& entries);
// The directory text the way the list reads it: white space around it removed,
// "~" expanded, "./" when empty, then one final "*" and one final "@" dropped.
// false when a "~user" is unknown.
bool normalise_list_directory(std::string& directory);
// The parent of a directory path, rewritten in place ("/data/run1/" -> "/data/",
// "sub" -> "./", "./" -> the parent of the current directory with a final "/").
void parent_directory(std::string& path);
// Fills items with the list's entries for the Directory and Pattern texts:
// the number of entries, or 0 (items untouched) when the directory text names
// no directory.
int build_listing(const std::string& directory_text, const std::string& pattern_text,
                  std::vector<std::string>& items);
// The current directory, however long; empty after a report (perror with
// text) when it cannot be read.
std::string current_directory(const char* text);
