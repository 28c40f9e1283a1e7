// State of the detector format readers and writers: the SMV header being
// edited, and headers kept after a read for the header printouts.
#pragma once
#include "formats/raxis_header.h"

// Room for the largest header a reader keeps (80000 bytes and its NUL), the
// lines the writer adds, and the padding to the next 512-byte block.
constexpr int smv_header_capacity = 90112;
constexpr int marccd_header_bytes = 4096;  // TIFF part (1024 bytes) and frame header

extern char smv_header[smv_header_capacity];  // SMV header of the last SMV file read, or the default one
// Header of the last R-AXIS file read; host byte order once the read got past the size check.
extern raxis_header raxis_header_buf;
// Header of the last marccd file read; its frame-header words in host byte order.
extern unsigned char marccd_header_buf[marccd_header_bytes];

// Writes the start values of the readers' state above.
void reset_formats_state();
