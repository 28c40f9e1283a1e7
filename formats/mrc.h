// MRC (CCP4-style map) files: a 1024-byte header, an optional extended
// header of NSYMBT bytes, then the sections along Z, each one slab.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/image.h"

constexpr int mrc_header_bytes = 1024;

// The header fields, in host byte order.
struct mrc_header {
    int32_t nx, ny, nz;                 // columns (width), rows (height), sections
    int32_t mode;                       // element type: 0 int8, 1 int16, 2 float32, 6 uint16
    int32_t nxstart, nystart, nzstart;  // first column, row and section of the map
    int32_t mx, my, mz;                 // grid intervals
    float cella[3];                     // cell lengths, Angstrom
    float cellb[3];                     // cell angles, degrees
    int32_t mapc, mapr, maps;           // axes of columns, rows and sections
    float dmin, dmax, dmean;            // value range and mean
    int32_t ispg;                       // space group
    int32_t nsymbt;                     // extended header bytes after the main header
    int32_t exttyp;           // extended header type (4 characters at byte 104), as an integer
    int32_t nversion;         // format version (byte 108), e.g. 20140
    float origin[3];          // origin, Angstrom
    char map[4];              // "MAP "
    unsigned char machst[4];  // machine stamp: 0x44 0x44 little-endian, 0x11 0x11 big
    float rms;                // RMS deviation of the values
    int32_t nlabl;            // labels in use
    char labels[10][80];      // label texts, not terminated
};

// Reads section current_slab of path, summed with the next slab_thickness - 1
// sections, into record (main_image, or mar2 for a further frame of a group)
// from file, the stream format recognition opened, whose first ahead_len
// bytes it already read into ahead. Sets total_slabs to NZ and replaces
// header_text with the header printout; applies "-iscale" and "-offset".
// 1 on success, -1 after a message; after a bad slab choice image_header
// holds the printout so that the user can see how many sections there are.
int read_mrc(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
             int ahead_len);

// Fields of a 1024-byte header already put in host order.
mrc_header decode_mrc_header(const unsigned char* bytes);

// Replaces header_text with a line feed and one line per header field.
void print_mrc_header(const mrc_header& header);
