// The SMV header text: "{", KEY=value; lines, "}" and a form feed, padded to
// whole 512-byte blocks. Bytes 15-19 hold the header length ("%5d") because
// every header starts "{\nHEADER_BYTES=". A header the program writes holds
// each key it puts once, so that every reader takes the same value.
//
// Every routine takes the header text, a buffer of smv_header_capacity bytes
// (in practice always smv_header).
#pragma once

#include "formats/state.h"

// Room get_smv_value's caller provides: 255 characters and a NUL.
constexpr int smv_value_size = 256;

// Writes "key=value;" in place of the key's first line (keys compared as the
// reader takes them: blanks dropped, any case), dropping any later line of
// the key, or adds it where the header's "}" stood; closes the header again
// and pads to a multiple of 4 bytes; updates the length field once the header
// is past 512 bytes. A header that would not fit the buffer is left as it was.
void put_smv_value(const char* key, const char* value, char* text);

// Copies the value of the last "key=" line before the first "}" into out
// (smv_value_size bytes; cut at 255), or makes out empty.
void get_smv_value(const char* key, char* out, const char* text);

// Closes the header, pads it with blanks to a multiple of block bytes, writes
// that length into the length field and ends the text there.
void pad_smv_header(char* text, int block);

// Fills smv_header with the default 512-byte header for an nx x ny image of
// unsigned 16-bit little-endian data.
void make_smv_header();
