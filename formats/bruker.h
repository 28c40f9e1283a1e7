// Bruker frames, format code 13: a header of 80-character "KEYWORD:value"
// lines in 512-byte blocks, then the pixels (1, 2 or 4 bytes each) and the
// tables that hold the values too large or too small for the pixel width
// (format 86: text overflow records; format 100: underflow, 1-byte and 2-byte
// overflow tables).
#pragma once
#include "core/image.h"
#include "core/open.h"

// Reads the open stream into record. header_text is replaced by the header
// lines; the header's LINEAR scale and the user's intensity scale and offset
// are applied here, and file_type is left at 12, the code whose pixels
// read_image does not scale again. 1, or -1 after a message.
int read_bruker(const char* path, image_record& record, image_stream& stream);
