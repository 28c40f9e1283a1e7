#include "formats/state.h"

raxis_header raxis_header_buf = {};
unsigned char marccd_header_buf[marccd_header_bytes] = {};
