#include "formats/state.h"
#include "core/start_values.h"

char smv_header[smv_header_capacity] = "";
raxis_header raxis_header_buf = {};
unsigned char marccd_header_buf[marccd_header_bytes] = {};

void reset_formats_state()
{
    reset_value(smv_header);
    reset_value(raxis_header_buf);
    reset_value(marccd_header_buf);
}
