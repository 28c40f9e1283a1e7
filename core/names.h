// Frame names and text routines: stepping a file name to the next or previous
// frame, numeric extensions, white space, header lines, substitution.
// Routines that can lengthen a text or write an output take the size of the
// buffer they write, and refuse (leave the text unchanged, or write an empty
// output) what would not fit instead of overrunning it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text.h"  // ends_with_any_case, which the name tests' users share

// Buffers holding file names and paths; a name is at most 1023 characters,
// also after a routine has changed it.
constexpr size_t name_buffer_bytes = 1024;

// Reads the text held in a buffer of size bytes into out: false when text is
// null or not terminated within the buffer.
bool read_text(const char* text, size_t size, std::string& out);
// Writes text with its terminator into a buffer of size bytes: false, buffer
// untouched, when it does not fit.
bool write_text(const std::string& text, char* buffer, size_t size);
// true when text may be a file name or path: at most name_buffer_bytes - 1 characters.
inline bool fits_name(const std::string& text) { return text.size() < name_buffer_bytes; }

// Changes the frame number in name by increment (+1 next, -1 previous): the
// last digit run before the extension, or a numeric extension (".0001"),
// zero-padded to its old width and never below 0. An extension ".h5"/".hdf5"
// and a compression suffix are set aside first; ".mar1200" ... ".mar3450" are
// scanner sizes, not frame numbers. true when a number was stepped; false, the
// name unchanged, when it holds none, the number does not fit 32 bits, or the
// result would exceed 1023 characters (or size - 1).
bool next_frame_name(std::string& name, int32_t increment);
bool next_frame_name(char* name, size_t size, int32_t increment);

// Steps the last digit run of text (a final ".bz2" is not a number). 1 when a
// number was stepped, 0 when there was none or it could not be (text unchanged).
int32_t increment_last_number(char* text, size_t size, int32_t increment);

// Copies the last digit run of text into out (empty when there is none, or
// when it would not fit out_size).
void last_digit_run(char* out, size_t out_size, const char* text);

// Steps a string of digits by increment: result at least as wide, zero-padded,
// never below 0. Left alone when empty, not all digits, beyond 32 bits or too
// long for size.
void increment_digit_string(char* digits, size_t size, int32_t increment);

// 1 when text is a frame-number extension: at least 2 characters, an optional
// ".", one or more digits, optionally ".Z", ".gz", ".bz" or ".bz2"; else 0.
int32_t is_number_suffix(const char* text);

// White space is the POSIX-locale isspace set: space, \t, \n, \v, \f, \r.

// Removes leading white space and then trailing space characters (only ' ').
void strip_leading_space(char* text);
// Clears trailing white space but never the first character; texts shorter
// than 2 characters stay. Null: a warning on stderr.
void trim_trailing_space(char* text);
// Removes every white-space character.
void remove_spaces(char* text);
// 1 when every character is white space (or text is empty); null: message, 0.
int32_t is_blank(const char* text);
// The text without its leading and trailing white space: all that is trimmed
// of a name a user typed into a text field (blanks inside it are kept).
std::string trim_blanks(const std::string& text);

// Copies source in lower case into destination and returns destination; a
// source that does not fit dest_size gives an empty destination.
char* lower_case_copy(char* destination, size_t dest_size, const char* source);

// "KEY value" lines: key up to the first white space, value the rest of the
// line (leading white space and trailing spaces dropped). 0; -1 for a null line
// or when key or value would not fit its buffer (both then empty).
int32_t split_header_line(const char* line, char* key, size_t key_size, char* value,
                          size_t value_size);

// "Key = value ;" lines: key before the first "=" with white space dropped,
// value after it up to a newline or ";" (leading white space and trailing
// spaces dropped; empty without "="). 0; -1 as for split_header_line.
int32_t split_key_value(const char* line, char* key, size_t key_size, char* value,
                        size_t value_size);

// Writes source into destination with every occurrence of pattern, found from
// the left without overlap, replaced by replacement (an empty pattern replaces
// nothing). false, destination empty, when the result would not fit dest_size.
bool substitute_string(const char* source, const char* pattern, const char* replacement,
                       char* destination, size_t dest_size);
