// Settings: the program's module-level configuration, written by the option
// parser (and later by the windows and the socket), read everywhere else.
#pragma once
#include <cstdint>

extern int debug;            // "-debug": trace lines naming routines and diagnostics
extern int verbose;          // "-verbose": information lines
extern int o_direct;         // "-o_direct": open images for direct I/O, page-aligned buffers
extern int standalone_mode;  // 1 in the display-less jobs: messages go to stderr only
extern int parallel;         // "-parallel": heavy loops run as OpenMP regions
extern int nx;               // current image width in pixels ("-nx" for raw data)
extern int ny;               // current image height in pixels ("-ny" for raw data)
extern char progname[1024];  // the program's invocation name, for messages

// Geometry as the user sees it; readers leave a fixed value alone.
extern double distance;          // crystal-to-detector distance, mm ("-distance")
extern double wavelength;        // X-ray wavelength, Angstrom ("-wavelength")
extern double pixelsize;         // pixel size, mm ("-pixelsize")
extern double twotheta;          // detector swing angle, degrees ("-twotheta")
extern int fix_distance;         // 1: distance given by the user, headers ignored
extern int fix_wavelength;       // 1: wavelength given by the user
extern int fix_pixelsize;        // 1: pixel size given by the user
extern int fix_twotheta;         // 1: two-theta given by the user
extern int fix_beam_center;      // 1: beam centre given by the user
extern int fix_overload;         // 1: overload threshold given by "-overload" or QELM_SHOW_PIXELS
extern int beam_center_known;    // 1 when the current reader took the beam centre from the file
extern int swap_beam_center;     // "-swap_beam_center": header beam x and y exchanged
extern int flip_beam;            // "-flip_beam": bit 0 (H) mirrors the centre in y, bit 1 (V) in x
extern float cmdline_beam_x;     // "-beam_center" x in image pixels; -1000 = none (used once)
extern float cmdline_beam_y;     // "-beam_center" y in image pixels; -1000 = none (used once)
extern int use_beam_center_file; // 0 switches the per-directory beam-centre file off

// Raw layout and value conversion options the readers honour.
extern int swap_bytes;           // "-swab": swap the bytes of every 16-bit word
extern int swap_words;           // "-swaw": swap the 16-bit halves of every 32-bit word
extern int swap_dwords;          // "-swadw": swap the 32-bit halves of every 64-bit word
extern double iscale;            // "-iscale": intensity scale applied once per image
extern int32_t ioffset;          // "-offset": intensity offset added before the scale
extern int group;                // "-group": frames summed per image (at least 1)
extern int header_overload;      // saturation value of the current header; "-overload" sets it too

// Output options.
extern int smv32bits;            // "-smv32bits": SMV output with signed 32-bit data

// The file being read.
constexpr int header_text_size = 81024;
extern int file_type;                     // format code of the current image (6 = none)
extern char header_text[header_text_size]; // header text built while a file is read
extern char image_filename[1024];         // the image named on the command line or loaded last
