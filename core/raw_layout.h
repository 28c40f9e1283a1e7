// How raw data is laid out and converted, and the formats forced before a file is
// looked at. Set by the option parser; image_nx and image_ny also by every reader. Flags hold
// 0 or 1 unless their comment says otherwise.
#pragma once

extern int image_nx;                   // current image width in pixels ("-nx" for raw data)
extern int image_ny;                   // current image height in pixels ("-ny" for raw data)
extern int raw_skip;                   // "-skip": bytes skipped before raw data
extern int force_int;                  // "-int", "-raw": raw signed 32-bit integers
extern int force_long;                 // "-long": raw signed 64-bit integers
extern int force_uint;                 // "-uint": raw unsigned 32-bit integers
extern int force_ushort;               // "-ushort": raw unsigned 16-bit integers
extern int force_short;                // "-short", "-sshort": raw signed 16-bit integers
extern int force_uchar;                // "-uchar": raw unsigned bytes
extern int force_char;                 // "-char": raw signed bytes
extern int force_float;                // "-float": raw 32-bit floats
extern int force_double;               // "-double": raw 64-bit floats
extern int fuji;                       // "-fuji", "-fuji10bit": Fuji image plate (raw unsigned 16-bit, 2048 x 2560)
extern int swap_bytes;                 // "-swab", "-swap", "-swapbytes": swap the bytes of 16-bit words
extern int swap_words;                 // "-swaw": swap 16-bit words
extern int swap_dwords;                // "-swadw": swap 32-bit words
extern double iscale;                  // "-iscale": factor applied to every pixel value
extern int ioffset;                    // "-offset": constant added to every pixel value
extern int log_pixels;                 // "-log": pixel values become log(p) * 1000
extern int minval_given;               // 1 when "-minval"/"-zero" fixed the validity limit (minval, core/image.h)
extern int rotate_degrees;             // "-rotate": rotation after reading, degrees: 0, 90, -90 or 180
extern int flip_flags;                 // "-flip": bit 0 mirrors about the horizontal axis, bit 1 about the vertical
extern int mar_rotate;                 // 1 turns MAR image-plate images 90 degrees when read; "-norotate" clears
extern int force_marccd;               // "-marccd"
extern int force_bruker;               // "-bruker"
extern int force_edf;                  // "-edf"
extern int force_numpy;                // "-numpy"
extern int force_mrc;                  // "-mrc"
extern int force_tiff;                 // "-tiff"
extern int force_minicbf;              // "-minicbf": CBF files are read as miniCBF
extern int slow_cbf;                   // "-slowcbf", "-slow_cbf": CBF through the library's general decoding
extern int no_qelm_cbf;                // "-noqelmcbf", "-no_qelm_cbf": do not use the program's own CBF decoders
extern int pilatus12m;                 // "-pilatus12m" or a miniCBF header: cylindrical PILATUS 12M geometry
extern int dectris_kludge;             // "-dectris_kludge": unsigned 16-bit HDF5 data read as signed
extern int no_dectris_kludge;          // "-no_dectris_kludge": unsigned 16-bit data left unsigned
extern int pixelmap_type;              // kind of the "-pixelmap" file: format_hdf5 (core/detect.h), 0 none
extern const void* pixelmap_geometry;  // CrystFEL geometry; that format is no longer read: always null

// Writes the start values of every variable above.
void reset_raw_layout();
