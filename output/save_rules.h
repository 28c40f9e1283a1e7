// The Save window's rules on names, without the window: the extension a
// format puts on the File text, and the path Apply writes to.
#pragma once
#include <string>

constexpr int save_path_max = 1023;  // longest path Apply writes to, bytes

// The format's extension (0 ".asc", 1 ".img", 2 ".ps", 3 ".tif", 4 ".jpg"),
// null for any other format.
const char* save_extension(int format);

// text with everything from its last "." replaced by the format's extension;
// a text without "." (or an unknown format) is returned unchanged.
std::string with_save_extension(const std::string& text, int format);

// The path of Directory and File: the directory without trailing white space,
// one "/" unless it ends in one, then the file as typed. An empty (or blank)
// directory is the current one, ".". False, path untouched, when the result
// would be longer than save_path_max bytes.
bool save_path(const std::string& directory, const std::string& file, std::string& path);
