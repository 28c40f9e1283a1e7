// SMV (ADSC and relatives) image reader.
#pragma once

#include <cstdio>

#include "core/image.h"

// Reads the SMV image on file into record (main_image, or mar2 for a further
// frame of a group, which must match main_image's size). file is open and
// positioned after the ahead_len bytes (at most 512) already read from the
// start of the file into ahead; ahead may be null when ahead_len is 0. path
// names the file in messages. Leaves the file's header in smv_header, appends
// its lines to header_text and sets the beam centre, two-theta and overload
// settings from it unless the user fixed them. 1 on success, -1 on failure
// (message printed, except for a file that is not SMV at all or short data).
int read_smv(const char* path, image_record& record, FILE* file, const char* ahead, int ahead_len);
