#include "formats/state.h"

char smv_header[smv_header_capacity] = "";
raxis_header raxis_header_buf = {};
unsigned char marccd_header_buf[marccd_header_bytes] = {};
