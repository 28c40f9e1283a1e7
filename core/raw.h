// Raw binary arrays of nine element types, laid out by -nx, -ny and -skip,
// and CCP4-packed raw images named ".pck".
#pragma once
#include "core/image.h"
#include "core/open.h"

// Reads the open stream as the raw type of file_type into record, widening
// every element to a signed 32-bit value, and closes the stream. 1 on success,
// -1 after a printed message.
int read_raw_image(const char* path, image_record& record, image_stream& stream);

// The Fuji table: T[i] = trunc(10^(i / 256) + 0.5) for i = 0 ... 1023, which
// undoes the 10-bit logarithmic encoding of Fuji image-plate scanners.
void build_fuji_table(int32_t table[1024]);
