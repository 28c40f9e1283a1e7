/*
 * Defines the shared load variables with their start values and keeps a snapshot of those values,
 * which reset_load_state writes back.
 */
#include "core/load_state.h"

#include "core/detect.h"
#include "core/start_values.h"

int file_type = format_none;
int is_mar345 = 0;
int smv_packed = 0;
char header_text[header_text_bytes] = "";
char image_header[header_text_bytes] = "";
int overflow_spots = 0;
int beam_center_known = 0;
int raw_is_packed = 0;
int total_slabs = 1;
int slabs_refused = 0;
int shown_slab = 0;
int shown_slab_thickness = 1;
int frames_summed = 0;
int reader_applied_scale = 0;
int first_load_done = 0;
int32_t* current_idata = nullptr;
int initial_load_called = 0;
int64_t image_reads = 0;
int read_recognised = 0;

namespace {
// Stands below the variables so that they already hold their start values when it is built. A new
// variable must be added to this list too, or reset_load_state leaves it unchanged.
const start_snapshot starts(file_type, is_mar345, smv_packed, zero_start(header_text), zero_start(image_header),
                            overflow_spots, beam_center_known, raw_is_packed, total_slabs, slabs_refused, shown_slab,
                            shown_slab_thickness, frames_summed, reader_applied_scale, first_load_done, current_idata,
                            initial_load_called, image_reads, read_recognised);
}  // namespace

void reset_load_state()
{
    starts.restore();
}
