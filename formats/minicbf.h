// miniCBF files: the CBF text header, the "#" comment keys of pixel-array
// detectors and the loader's fast path for a byte-offset array of 32-bit
// integers, which reads the binary section without CBFlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"

// Array size and saturation, from the CIF categories or the comment keys.
struct cbf_array_info {
    int32_t width;     // pixels along the fast direction (array index 1)
    int32_t height;    // pixels along array index 2
    int32_t overload;  // detector saturation, counts; 0 when none is given
};

// Experiment geometry of one frame; every field starts at 0.
struct cbf_geometry {
    double wavelength;  // Angstrom
    double distance;    // mm, or metres when below 2
    double pixel_x;     // mm
    double pixel_y;     // mm
    double osc_start;   // degrees
    double osc_end;     // degrees
    double beam_x;      // image pixels; -9999 when the file gives none
    double beam_y;      // image pixels; -9999 when the file gives none
    double twotheta;    // degrees
};

constexpr double beam_not_given = -9999.0;
constexpr size_t cbf_header_limit = 80000;  // characters of CBF header text kept

// An image file read from where format recognition left it: first the bytes
// recognition already read (ahead), then the stream. The file stays owned by
// the caller.
struct cbf_input {
    FILE* file;                  // the opened (possibly decompressed) file; may be null
    const unsigned char* ahead;  // bytes already read from the start of the file
    size_t ahead_len;            // how many
    size_t ahead_pos = 0;        // next unread byte of ahead
    unsigned char pending[256] = {};  // bytes read past a line and given back
    size_t pending_len = 0;
    size_t pending_pos = 0;
};

// Next byte of the input, or -1 at its end.
int cbf_input_getc(cbf_input& in);

// Reads up to n bytes into destination; fewer only at the end of the input.
size_t cbf_input_read(cbf_input& in, void* destination, size_t n);

// Appends the CBF text header to the text in header (a buffer of size bytes):
// the lines up to the blank line that ends the MIME header of the binary
// section, or up to a line that opens with the binary start bytes 0C 1A 04 D5.
// At most cbf_header_limit characters are appended; beyond them
// "Warning: CBF header > 80000 bytes (truncating).\n" is printed once and the
// header is still read to its end. true when the binary section was found: the
// input then stands at the first data byte after the 4 start bytes.
bool read_cbf_header(cbf_input& in, char* header, size_t size);

// Fills info and geometry from the "#" comment keys of header (Wavelength,
// Detector_distance, Pixel_size, Count_cutoff, Start_angle, Angle_increment,
// Beam_xy, Detector_2theta, the X-Binary-Size dimensions), with their defaults
// where a key is missing; a "Detector: PILATUS 12M" line sets pilatus12m.
void parse_minicbf_header(const char* header, cbf_array_info* info, cbf_geometry* geometry);

// Parses header into fresh records and moves them into record and the
// geometry settings (apply_cbf_geometry). 0, or -1 for an image without pixels.
int read_minicbf_header(const char* path, image_record& record, const char* header);

// Moves a CBF file's size and geometry into record and the geometry settings,
// keeping every value the user fixed; the beam centre in pixels sets
// beam_center_known and is converted to millimetres. 1, or -1 (message
// printed) when width x height is not a positive pixel count.
int apply_cbf_geometry(const char* path, image_record& record, const cbf_array_info& info,
                       const cbf_geometry& geometry);

// Makes record's data buffer ready for a width x height frame: frees
// orig_idata; a first frame's record (grows_own_idata) sizes its buffer, any
// other record must have the first frame's width and height (its buffer
// holds exactly that many values).
// 1, or -1 with a message.
int claim_image_buffer(const char* path, image_record& record, int32_t width, int32_t height);

// "-swab", "-swaw" and "-swadw", in that order, over count 32-bit values.
void apply_swap_options(int32_t* data, int64_t count);

// The first occurrence of pattern lying wholly within the first n characters
// of text (which may end earlier); an empty pattern matches at the start.
const char* find_substring(const char* text, const char* pattern, size_t n);

// The loader's miniCBF branch: reads the header (appended to header_text, a
// buffer of header_size bytes) and, for a byte-offset array of signed or
// unsigned 32-bit integers, decodes the binary section from the input into
// record; any other array is read by read_cbf from the path instead, which
// applies "-iscale" and "-offset" itself (then *scaled is set; otherwise the
// loader's scale-and-offset pass still has to run). 1 on success, -1 after
// the messages.
int read_minicbf_image(const char* path, image_record& record, cbf_input& in, char* header_text,
                       size_t header_size, bool* scaled);
