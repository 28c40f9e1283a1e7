// Steps shared by the readers of array-file formats (EDF, NumPy, MRC, TIFF):
// reading from the stream that format recognition opened, byte order by
// element size, the image-size check and the record's data buffer.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/image.h"

// The bytes of an opened image file: the read-ahead of format recognition
// (the file's first ahead_len bytes), then the rest of the stream. position
// counts the bytes handed out so far from the start of the file.
struct byte_source {
    FILE* file;                  // the open stream, positioned just after the read-ahead
    const unsigned char* ahead;  // the file's first bytes, already read
    int64_t ahead_len;           // how many of them
    int64_t position = 0;        // bytes of the file consumed so far
};

// Copies the next count bytes into dst; returns how many arrived (fewer at
// the end of the file or on a read error).
int64_t source_read(byte_source& source, void* dst, int64_t count);

// Passes over count bytes: seeks when the stream can, else reads them
// (decompressor pipes). False when the file ended first.
bool source_skip(byte_source& source, int64_t count);

// Reverses the bytes of every element_bytes-wide element of a buffer of
// byte_count bytes (element_bytes 1: nothing changes).
void reverse_elements(void* data, int64_t byte_count, int element_bytes);

// The "-swab", "-swaw" and "-swadw" options, in that order, over the buffer.
void apply_swap_options(void* data, int64_t byte_count);

// True when data written in the file's order (big_endian 1: most significant
// byte first) must be reversed element by element on this host.
bool needs_reversal(bool big_endian);

// Width x height as the pixel count; when either is not positive or the count
// is beyond what an image may hold, prints "%s: file %s is %d x %d pixels.\n"
// and returns -1, else 1.
int check_image_size(const char* path, int64_t width, int64_t height, int64_t& count);

// The record's data buffer for count values, after its width and height are
// set: frees orig_idata; a first frame's record (grows_own_idata) grows its
// Idata; another record (a further frame of a group) must have the first
// frame's width and height and a buffer that holds count values. 1, or -1 after a message.
int prepare_image_buffer(image_record& record, int64_t count);

// Appends printf-formatted text to text.
void append_format(std::string& text, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Clamps a size read from a file to int for messages.
int printable(int64_t value);
