// R-AXIS image plates, format codes 4 (R-AXIS2 data) and 5 (R-AXIS4 data):
// a 1024-byte header in the first record, then one fixed-length record per
// image row, bottom row first, of unsigned 16-bit pixels whose values above
// 32767 are stored compressed.
#pragma once
#include "core/image.h"
#include "core/open.h"

// Reads the open stream into record, keeping the header in raxis_header_buf.
// R-AXIS images are never turned: rotate is ignored. 1, or -1 after a message.
int raxis(const char* path, image_stream& stream, image_record& record, int rotate);

// Reverses the byte order of the 37 numeric words of raxis_header_buf.
void swap_raxis_header();

// Appends one line per field of raxis_header_buf to header_text, only when
// header_text holds at most 100 characters.
void print_raxis_header();
