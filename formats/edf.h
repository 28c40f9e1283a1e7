// EDF images: a text header in braces ("Key = value ;" lines, padded to whole
// 512-byte blocks) followed by the raw pixel array.
#pragma once
#include <cstdio>

#include "core/image.h"

// Reads the EDF file path into record (main_image, or mar2 for a further frame
// of a group) from file, the stream format recognition opened, whose first
// ahead_len bytes it already read into ahead. 1 on success, -1 after a message
// (a short data read returns -1 silently; the caller names the file).
// Sets file_type to 12, appends the header lines to header_text and takes
// geometry and beam centre from the header unless the user fixed them.
int read_edf(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
             int ahead_len);
