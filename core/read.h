// Reading one image file into an image record: open, recognise, hand the
// stream to the format's reader, then default geometry, intensity scale and
// offset, rotation and flips.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/detect.h"
#include "core/image.h"
#include "core/open.h"

// Reads path into record (incoming_image or main_image for a first frame, mar2
// for a further frame of a group).
// 1 when the record holds the new image, -1 after a printed message. A
// decompressor that ended with an error fails the read.
int read_image(const char* path, image_record& record);

// read_image without the last step, the rotation and flips: the frames of a
// group are summed as the files lay them out and turned once (orient_image).
int read_frame(const char* path, image_record& record);

// Rotates and flips record's data by -rotate and -flip; a quarter turn also
// exchanges the record's width and height and the loader's image_nx and image_ny. 1, or
// -1 when memory for the turn runs out (the load fails; the run goes on).
int orient_image(image_record& record);

// A format reader: fills record from the open stream, positioned after the
// read-ahead. 1 on success, anything else after its own message. It sets the
// record's size before writing data, frees orig_idata, sizes a first frame's
// record with alloc_record_idata (and refuses a further frame whose size
// differs from first_frame_record()'s), appends to header_text and never
// overrides fixed geometry.
using image_reader = int (*)(const char* path, image_record& record, image_stream& stream);

// Geometry defaults read_image fills after a successful read.
enum class read_defaults {
    none,      // the reader (or nobody) fills them
    standard,  // distance 0 -> 100 mm, lambda 0 -> 1.5418 A, p_x 0 -> 0.0707 mm
    hdf5,      // as standard, but the wavelength and pixel-size settings come first
};

// The line read_image prints when a reader fails.
enum class failure_line {
    own,     // the reader's own message is all
    format,  // "read error on: %s"
    header,  // "Read error on: %s."
    cbf,     // "Read error on CBF file: %s.", and the partial header is kept
    hdf5,    // "read error on: %s"
};

// One row per format code: how read_image dispatches and finishes a read.
struct format_reader {
    format_code code;                       // the row's own code: row i holds format i
    const char* name;                       // format name for messages
    const char* input_line;                 // "Input is ...\n"
    bool input_line_always;                 // printed without -verbose too
    image_reader read;                      // null while the format's reader is missing
    read_defaults defaults;                 // geometry defaults after success
    failure_line on_failure;                // message after failure
    bool scale_after;                       // read_image applies -iscale/-offset afterwards
    void (*after_success)(image_record&);   // format's own finishing step, or null
};

// The dispatch table, indexed by format code.
extern const format_reader format_readers[format_code_count];

// Appends text to header_text within its capacity (the rest is cut).
void append_header_text(const char* text);

// Appends line and a newline to header_text when the text then stays within
// 79999 characters; a line that does not fit is left out whole.
void append_header_line(const char* line);

// After an old-format MAR read: the code is MAR again, and when the reader added
// little text the named header fields are listed in header_text.
void after_mar_read(image_record& record);
void print_mar_header(const image_record& record);

