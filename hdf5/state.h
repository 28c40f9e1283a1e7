// State of the HDF5 input: the cached open file, the header text of its
// objects, the dataset-name table and the pixel map. Written only by hdf5/,
// except slot 0 and 1 of hdf5_dataset_names (Info window, "-hdf5dataset").
#pragma once
#include <hdf5.h>

#include <cstdint>

constexpr int hdf5_path_size = 1024;       // capacity of hdf5_file_path
constexpr int hdf5_dataset_slots = 12;     // entries of hdf5_dataset_names
constexpr int hdf5_dataset_name_size = 80; // bytes per entry (79 characters and the terminator)

// Reader and file cache.
extern int filters_registered;             // 1 once the LZ4, bitshuffle and LZF filters are registered
extern hid_t hdf5_file;                    // the open (cached) file; -1 when none
extern char hdf5_file_path[hdf5_path_size];// path that hdf5_file holds open; empty when none
extern unsigned char* hdf5_file_image;     // decompressed bytes of a piped file; HDF5 reads it in place
extern int64_t hdf5_file_image_size;       // capacity of hdf5_file_image, bytes
extern int unsigned_as_signed;             // 1: in the dataset read, unsigned 16-bit 65535 is a gap, read as -1

// What hdf5_file_path named when the cached file was opened; the cache holds
// only while the path still names that file, unchanged.
struct hdf5_file_stamp {
    int known = 0;            // 1 when the path could be looked at (a nominal path has no stamp)
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t bytes = 0;
    int64_t modified_ns = 0;  // modification time, ns since the epoch
};
extern hdf5_file_stamp hdf5_file_opened_as;
extern int64_t hdf5_file_read_at;          // image_reads at the cached file's last read
extern int hdf5_file_beam_center;          // 1 when the cached file's header gave the beam centre
extern float hdf5_file_lambda;             // the cached file's header wavelength, Angstrom; 0 none
extern float hdf5_file_distance;           // the cached file's header distance, mm; 0 none
extern char hdf5_sources_checked[hdf5_path_size];  // dataset of the cached file checked for absent virtual sources
extern unsigned char* slab_read_buffer;    // raw slab data of the last read, native element type; grown, kept
extern int64_t slab_read_buffer_size;      // capacity of slab_read_buffer, bytes
extern unsigned char* chunk_read_buffer;   // one compressed chunk as stored, for direct chunk reads; kept
extern int64_t chunk_read_buffer_size;     // capacity of chunk_read_buffer, bytes
extern int64_t expected_chunk_bytes;       // decoded bytes our decoders must deliver per chunk of the dataset read; 0 unchecked

// Header text of the open file: one line per object, sorted naturally.
extern int hdf5_header_deadline_ms;        // the header walk's child is given up after this long (5000)
extern int hdf5_header_failed;             // 1 when the open file's header walk failed: its text is empty
extern char* hdf5_header;                  // NUL-terminated text; null until the first object is listed
extern int64_t hdf5_header_size;           // capacity of hdf5_header, bytes (text and terminator fit)
extern int64_t hdf5_header_length;         // characters in hdf5_header before its terminator

// Dataset candidates: 0 Info-window choice, 1 "-hdf5dataset", 2-11 built-in names.
extern char hdf5_dataset_names[hdf5_dataset_slots][hdf5_dataset_name_size];

// Pixel map of a tiled detector ("-pixelmap").
extern float* pixelmap_x;                  // x of each raw pixel, metres; pixelmap_height rows of pixelmap_width
extern float* pixelmap_y;                  // y of each raw pixel, metres; same layout
extern int pixelmap_width;                 // columns of the raw image (fast dimension of /x)
extern int pixelmap_height;                // rows of the raw image (slow dimension of /x)
extern int32_t* pixelmap_index;            // per assembled pixel: raw pixel number shown there, or -1
extern int assembled_width;                // width of the assembled image, pixels
extern int assembled_height;               // height of the assembled image, pixels
extern int pixelmap_index_built;           // 1 once pixelmap_index has been built
extern double pixelmap_index_pixelsize;    // pixelsize (mm) the index was built for

// Closes the cached file, frees the buffers and writes the start values of the
// HDF5 state above, the built-in dataset names included.
void reset_hdf5_state();
