// Single-sample TIFF images (8-, 16- or 32-bit integers, 32-bit floats),
// read through libtiff, and the printout of their TIFF directory.
#pragma once
#include <tiffio.h>

#include <cstddef>
#include <string>

#include "core/image.h"

constexpr uint32_t tiff_max_width = 32768;  // widest row read, samples

// Reads the first image of the TIFF file path into record (main_image, or
// mar2 for a further frame of a group). libtiff opens the file by its path:
// the caller closes the stream format recognition opened before calling.
// Appends the directory printout to header (a zero-terminated buffer of
// header_size bytes). Applies "-iscale" and "-offset" itself. 1 on success,
// -1 after a message (a failed row read ends the read).
int read_tiff(const char* path, image_record& record, char* header, size_t header_size);

// Hands libtiff's own error and warning lines (in the library's own layout)
// to the reporter. A reader's errors are its only description of a damaged
// file and are shown; a writer's are -debug and -verbose lines, since qelm
// says itself that the save failed. Called before every use of the library.
void route_tiff_messages(bool errors_shown);

// Appends the printout of the current directory, in the labels and value
// formats of libtiff's own directory printer, to header (cut where the buffer
// ends). flags: TIFFPRINT_COLORMAP and TIFFPRINT_CURVES list the colour map
// and transfer function instead of "(present)"; the reader passes none.
// Nothing codec-specific is printed, nor the strip offsets.
void print_tiff_directory(TIFF* tif, char* header, size_t header_size, long flags);

// Appends text with its non-printing characters escaped: tab, backspace,
// carriage return, line feed and vertical tab as \t \b \r \n \v, any other as
// a backslash and three octal digits.
void append_escaped_text(char* header, size_t header_size, const char* text);
void append_escaped_text(std::string& out, const char* text, size_t max_chars);
