// Settings: the program's module-level configuration, written by the option
// parser (and later by the windows and the socket), read everywhere else.
// Also the loading core's per-image state (format code, header texts).
#pragma once
#include <cstdint>

// Capacity of the header texts, bytes including the terminating zero.
constexpr int header_text_capacity = 81024;
// Capacity of file-name buffers, bytes including the terminating zero.
constexpr int file_name_capacity = 1024;

extern int debug;            // "-debug": trace lines naming routines and diagnostics
extern int verbose;          // "-verbose": information lines
extern int o_direct;         // "-o_direct": open images for direct I/O, page-aligned buffers
extern int standalone_mode;  // 1 in the display-less jobs: messages go to stderr only
extern int parallel;         // "-parallel": heavy loops run as OpenMP regions
extern int printheader;      // "-printheader": print each image's header on stderr
extern int nx;               // current image width in pixels ("-nx" for raw data)
extern int ny;               // current image height in pixels ("-ny" for raw data)
extern char progname[1024];  // the program's invocation name, for messages

// Raw input layout and conversion.
extern int raw_skip;        // "-skip": bytes skipped before raw data
extern int force_int;       // "-int", "-raw": raw signed 32-bit integers
extern int force_long;      // "-long": raw signed 64-bit integers
extern int force_uint;      // "-uint": raw unsigned 32-bit integers
extern int force_ushort;    // "-ushort" (also "-fuji"): raw unsigned 16-bit integers
extern int force_short;     // "-short", "-sshort": raw signed 16-bit integers
extern int force_uchar;     // "-uchar": raw unsigned bytes
extern int force_char;      // "-char": raw signed bytes
extern int force_float;     // "-float": raw 32-bit IEEE floats
extern int force_double;    // "-double": raw 64-bit IEEE floats
extern int fuji;            // "-fuji", "-fuji10bit": undo the Fuji 10-bit log encoding
extern int swap_bytes;      // "-swab", "-swap", "-swapbytes": swap the bytes of 16-bit words
extern int swap_words;      // "-swaw": swap the 16-bit halves of 32-bit words
extern int swap_dwords;     // "-swadw": swap the 32-bit halves of 64-bit words
extern double iscale;       // "-iscale": intensity scale applied once per image
extern int ioffset;         // "-offset": intensity offset added before the scale
extern int rotate;          // "-rotate": rotation after reading, degrees: 0, 90, 180 or -90
extern int flip_flags;      // "-flip": bit 0 flip top-bottom (H), bit 1 flip left-right (V)
extern int mar_rotate;      // 0 with "-norotate": old MAR images keep their orientation
extern int group;           // "-group": consecutive frames summed per load, at least 1

// Forced formats.
extern int force_marccd;    // "-marccd"
extern int force_bruker;    // "-bruker"
extern int force_edf;       // "-edf"
extern int force_numpy;     // "-numpy"
extern int force_mrc;       // "-mrc"
extern int force_tiff;      // "-tiff"
extern int force_minicbf;   // "-minicbf"
extern int slow_cbf;        // "-slowcbf", "-slow_cbf": CBF through the general library path
extern int no_qelm_cbf;     // "-noqelmcbf", "-no_qelm_cbf": no miniCBF fast path
extern int pilatus12m;      // "-pilatus12m"; also set by the miniCBF header reader, cleared per read

// Geometry: a positive value is the user's or the last header's; 0 = none yet.
extern double distance;     // crystal-to-detector distance, mm ("-distance")
extern double wavelength;   // wavelength, Angstrom ("-wavelength")
extern double pixelsize;    // pixel size, mm ("-pixelsize")
extern double twotheta;     // detector swing angle, degrees ("-twotheta")
extern int fix_twotheta;    // 1: twotheta is the user's and no header replaces it

// Loading state.
extern int file_type;                       // format code of the image read last (6 = none)
extern int raw_is_packed;                   // code 8 came from a ".pck" name: CCP4-packed raw file
extern int total_slabs;                     // slabs in the current file; 1 unless a reader raises it
extern int is_mar345;                       // the image read last was a mar345 file
extern int frames_summed;                   // frames that went into the last group load
extern char header_text[header_text_capacity];   // header text built while a file is read
extern char image_header[header_text_capacity];  // the shown image's copy of the header text
extern char image_filename[file_name_capacity];  // path of the current image
