// marccd CCD frames, format code 9: a 4096-byte header (a TIFF part, then
// the frame header from byte 1024) directly followed by unsigned 16-bit
// pixels, row after row from the top row.
#pragma once
#include "core/image.h"
#include "core/open.h"

// Reads the open stream into record, keeping the header in marccd_header_buf.
// marccd frames are never turned: rotate is ignored. 1, or -1 after a message.
int marccd(const char* path, image_stream& stream, image_record& record, int rotate);

// Reverses the byte order of the 21 frame-header words the reader uses.
void swap_marccd_header(unsigned char* header);

// Appends one line per labelled frame-header field of marccd_header_buf to
// header_text, only when header_text holds at most 100 characters.
void print_marccd_header();
