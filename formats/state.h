// State of the detector format readers and writers.
#pragma once
#include "core/settings.h"  // smv_packed

// Room for the largest header a reader keeps (80000 bytes and its NUL), the
// lines the writer adds, and the padding to the next 512-byte block.
constexpr int smv_header_capacity = 90112;

extern char
    smv_header[smv_header_capacity];  // SMV header of the last SMV file read, or the default one
