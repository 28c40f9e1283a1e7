// State of the detector format readers: headers kept after a read for the
// header printouts.
#pragma once
#include "formats/raxis_header.h"

constexpr int marccd_header_bytes = 4096;  // TIFF part (1024 bytes) and frame header

// Header of the last R-AXIS file read; host byte order once the read got past the size check.
extern raxis_header raxis_header_buf;
// Header of the last marccd file read; its frame-header words in host byte order.
extern unsigned char marccd_header_buf[marccd_header_bytes];
