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

// Image files and the after-load pass.
extern char image_filename[1024];  // path of the current image; empty before the first load
extern int file_type;              // format code of the current image (20 HDF5, 2 MAR, 6 none)
extern double iscale;              // "-iscale": intensity scale applied after reading
extern int ioffset;                // "-offset": intensity offset applied after reading
extern int log_pixels;             // "-log": values are shown as scaled logarithms
extern int minval_given;           // 1 when "-minval" or "-zero" fixed minval
extern int ovf_value;              // overload value: a pixel at or above it is an overflow
extern int show_ovf;               // 1 shows overloaded pixels in the overload colour
extern int weak_data;              // "-weak_data": the weak-data display is on
extern int auto_sigma;             // "-auto_sigma": pointer I/sigma from the full spot routine
extern int printheader;            // "-printheader": print each image's header after a load
extern int pixel_mask_mode;        // 1 once a pixel mask is loaded (2 while it is being read)
extern int32_t* pixel_mask;        // mask flags, non-zero = bad pixel; pixel_mask_width per row
extern int pixel_mask_width;       // mask width in pixels
extern int pixel_mask_height;      // mask height in pixels
extern int overflow_spots;         // separate overflow spots of the current image
constexpr int header_text_bytes = 81024;          // capacity of the header texts
extern char header_text[header_text_bytes];       // header text built by the reader of the last file
extern char image_header[header_text_bytes];      // the displayed image's copy of header_text

// Geometry and the beam-centre file.
extern double pixelsize;           // pixel size of the current image, mm
extern int fix_beam_center;        // 1 when the user fixed the beam centre
extern int beam_center_known;      // 1 when the current image's reader found a centre in its header
extern int use_beam_center_file;   // 0 with "-no_qelm_beam_center" or NO_QELM_BEAM_CENTER
extern float cmdline_beam_x;       // "-beam_center_pixels" x, image pixels; -1000 = none
extern float cmdline_beam_y;       // "-beam_center_pixels" y, image pixels; -1000 = none

// Byte order of file data, the geometry the readers take from headers, and slabs.
extern int swap_bytes;             // "-swab", "-swap", "-swapbytes": swap the bytes of 16-bit units
extern int swap_words;             // "-swaw": swap the 16-bit halves of 32-bit units
extern int swap_dwords;            // "-swadw": swap the 32-bit halves of 64-bit units
extern double distance;            // crystal-to-detector distance, mm ("-distance")
extern double wavelength;          // wavelength, Angstrom ("-wavelength")
extern double twotheta;            // detector swing angle, degrees ("-twotheta")
extern int fix_distance;           // 1: distance kept against every header
extern int fix_wavelength;         // 1: wavelength kept against every header
extern int fix_pixelsize;          // 1: pixel size kept against every header
extern int fix_twotheta;           // 1: two-theta kept against every header
extern int swap_beam_center;       // "-swap_beam_center": exchange x and y of header beam centres
extern int flip_beam;              // "-flip_beam": bit 0 mirrors header beam y, bit 1 beam x
extern int header_overload;        // overload from the last header read (or "-overload")
extern int fix_overload;           // 1: ovf_value kept against header saturation values
extern int current_slab;           // first slab shown, 0-based ("-slab" N gives N - 1)
extern int slab_thickness;         // "-slabs": slabs combined into one image
extern int total_slabs;            // slabs in the current file; 1 unless a reader raises it
