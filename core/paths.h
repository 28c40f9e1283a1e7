// Path routines: directory tests, "~" expansion, base names, directory parts
// and extensions of the file names that the loader and the file windows use.
// Routines that shorten a path change it in place; those that can lengthen it
// take the buffer's size and refuse (leave the path unchanged) a result longer
// than 1023 characters or than the buffer holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files.h"
#include "core/names.h"

// A file-list entry: expands a leading "~", drops a final "*" and then a final
// "@" (never the only character), then tests it with is_directory.
int32_t is_directory_entry(char* path, size_t size);

// "~" and "~/rest" become $HOME and $HOME/rest (with HOME unset, the running
// user's home directory from the password database);
// "~user" and "~user/rest" the user's home directory, "/" and rest. An unknown
// user (or a name beyond 127 characters) prints "Unknown user: %s" and leaves
// the path. true when the path was expanded.
bool expand_tilde(std::string& path);
void expand_tilde(char* path, size_t size);

// With a "/": moves the text after the last "/" to the front and returns path;
// without one: path unchanged, null returned.
char* file_basename(char* path);

// The last component cut at its first ".": "dir/lyso_001.img.gz" -> "lyso_001".
void basename_no_ext(char* path);

// The directory of a path with "/" runs collapsed and blanks kept as part of
// the names: "a//b/c.img" -> "a/b", "d e/a.img" -> "d e", "/c.img" -> "/",
// "c.img" -> "".
void directory_part(char* path);

// Every run of "/" becomes one (paths of two or more characters).
void collapse_slashes(char* path);

// The directory of path in a 256-byte buffer of this routine, valid until the
// next call: "." for a null or empty path or one without "/", "/" when the last
// "/" is the first character, else the text before the last "/". Empty (never
// a result otherwise) when that text is longer than 255 characters.
const char* dirname_static(const char* path);

// Reduces a file name to its extension without the dot, after dropping one
// each of ".Z", ".gz", ".bz", ".bz2": "lyso_001.img.gz" -> "img". Empty when
// there is no "." or the text after the last "." holds a "/".
void file_extension(char* name);

// The prediction and Load-window code know file_extension by this name.
inline void strip_compression_suffix(char* name) { file_extension(name); }
