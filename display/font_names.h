// Text routines of the font loaders: size scaling of X font names and string
// substitution. Pure computation.
#pragma once
#include <cstddef>
#include <string>

// name with the first numeric field of an XLFD name (the first "-" directly
// followed by a digit, up to the next "-") replaced by trunc(v * factor + 0.5);
// unchanged when there is no such field. "fixed" stays "fixed".
std::string scaled_font_name(const std::string& name, double factor);

// In place, for a name buffer of capacity bytes (a longer result is cut).
void scale_font_name_by(char* name, size_t capacity, double factor);
void scale_font_name(char* name, size_t capacity);  // factor 3

// source with every occurrence of pattern replaced, left to right, without overlaps.
std::string substitute_string(const std::string& source, const std::string& pattern,
                              const std::string& replacement);
