// Small text tests and the bounded appender shared by the readers, the option
// parser and the windows.
#pragma once
#include <strings.h>

#include <cstddef>
#include <cstring>
#include <string>

// The characters the parsers step over: a blank is a space or a tab
// (`is_blank` of core/names asks it of a whole text); white space adds the
// line ends, vertical tab and form feed (the "C" locale's isspace, whatever
// locale the program runs in).
inline bool is_blank_char(char c) { return c == ' ' || c == '\t'; }
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first character of p that is not a blank.
inline const char* skip_blanks(const char* p)
{
    while (is_blank_char(*p)) p++;
    return p;
}

// text begins with prefix (an empty prefix always matches).
inline bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// As starts_with, letters compared without regard to case.
inline bool starts_with_any_case(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// text ends with suffix (a text as long as the suffix counts).
inline bool ends_with(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), s = std::strlen(suffix);
    return n >= s && std::strcmp(text + n - s, suffix) == 0;
}

inline bool ends_with(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// As ends_with, letters compared without regard to case.
inline bool ends_with_any_case(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), s = std::strlen(suffix);
    return n >= s && strcasecmp(text + n - s, suffix) == 0;
}

// A name that ends with suffix and has at least one character before it: a
// name that is only the suffix names no file of that kind.
inline bool name_has_suffix(const char* name, const char* suffix)
{
    return std::strlen(name) > std::strlen(suffix) && ends_with(name, suffix);
}

inline bool name_has_suffix_any_case(const char* name, const char* suffix)
{
    return std::strlen(name) > std::strlen(suffix) && ends_with_any_case(name, suffix);
}

// Appends text to the zero-ended text in buffer (buffer_size bytes in all),
// cut to what fits; the buffer stays zero-ended.
void append_bounded(char* buffer, size_t buffer_size, const std::string& text);
