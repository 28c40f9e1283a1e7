// MAR image plates, format code 2: the older format, whose header row holds
// the words the image record's header area copies, and mar345, with a
// 4096-byte header (word 1234, text lines, overflow records) and CCP4-packed
// pixels.
#pragma once
#include "core/image.h"
#include "core/open.h"

constexpr int mar_header_words = 25;          // 32-bit words of the MAR header: 10 integers, 15 reals
constexpr int mar345_header_bytes = 4096;     // whole mar345 header, overflow records follow
constexpr int mar345_text_start = 128;        // first byte of the mar345 text lines

// Reads the open stream as a MAR image plate into record; rotate 1 turns an
// older-format image a quarter turn (mar345 images never turn). Sets is_mar345
// for mar345 files. 1, or -1 after a message (a first word outside 1..20000
// in both byte orders fails silently).
int read_mar(const char* path, image_stream& stream, image_record& record, int rotate);

// Reverses the byte order of header words 0 to 24 and ends the date text with
// a NUL at byte 124. header holds at least 128 bytes.
void swap_mar_header(char* header);

// 1 when the header's distance is a number from 1 to 2000 mm and its
// wavelength one from 0.1 to 100 Angstrom (NaN fails), else 0.
int check_mar_header(const char* header);

// Converts the real words 10 to 24 from VAX F-floating to IEEE single
// precision (exchange the 16-bit halves, read as IEEE, times 0.25) and ends
// the date text with a NUL at byte 124.
void convert_mar_header_floats(char* header);

// Reads the mar345 text lines of a 2400-byte header (from byte 128 to a line
// "END OF HEADER") into header_text and takes DISTANCE, WAVELENGTH, PIXEL and
// CENTER from them, each unless the user fixed it.
void parse_mar345_header(const char* header, image_record& record);
