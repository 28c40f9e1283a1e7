/*
 * Defines the format readers' shared header buffers and a snapshot of their start values, which
 * reset_formats_state writes back.
 */
#include "formats/state.h"
#include "core/start_values.h"

char smv_header[smv_header_capacity] = "";
raxis_header raxis_header_buf = {};
unsigned char marccd_header_buf[marccd_header_bytes] = {};

namespace {
const start_snapshot starts(zero_start(smv_header), raxis_header_buf, zero_start(marccd_header_buf));
}  // namespace

void reset_formats_state()
{
    starts.restore();
}
