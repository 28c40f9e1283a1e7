// Format recognition: the forcing options, the file name and the first 512
// bytes decide the format code file_type on which the image reader dispatches.
#pragma once
#include "core/open.h"

// Format codes of file_type.
enum format_code : int {
    format_raw_ushort = 0,
    format_raw_int = 1,
    format_mar = 2,
    format_smv = 3,
    format_raxis2 = 4,
    format_raxis4 = 5,
    format_none = 6,
    format_raw_uchar = 7,
    format_raw_short = 8,
    format_marccd = 9,
    format_cbf = 10,
    format_raw_long = 11,
    format_edf = 12,
    format_bruker = 13,
    format_raw_float = 14,
    format_raw_double = 15,
    format_numpy = 16,
    format_raw_char = 17,
    format_raw_uint = 18,
    format_minicbf = 19,
    format_hdf5 = 20,
    format_tiff = 21,
    format_mrc = 22,
};
constexpr int format_code_count = 23;

// Sets file_type (and raw_is_packed) for the open stream and fills its
// read-ahead when the decision needs the file's bytes. 1 on success; -1 when
// the first 512 bytes cannot be read (message printed) or no format matches
// (nothing printed; file_type keeps its previous value).
int detect_file_type(const char* path, image_stream& stream);
