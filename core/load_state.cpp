#include "core/load_state.h"

#include "core/detect.h"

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

void reset_load_state()
{
    file_type = format_none;
    is_mar345 = 0;
    smv_packed = 0;
    header_text[0] = '\0';
    image_header[0] = '\0';
    overflow_spots = 0;
    beam_center_known = 0;
    raw_is_packed = 0;
    total_slabs = 1;
    slabs_refused = 0;
    shown_slab = 0;
    shown_slab_thickness = 1;
    frames_summed = 0;
    reader_applied_scale = 0;
    first_load_done = 0;
    current_idata = nullptr;
    initial_load_called = 0;
}
