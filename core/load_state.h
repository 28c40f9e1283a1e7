// State of the current image's load, shared by the readers and the after-load
// pass. The parser's start gives file_type, is_mar345 and smv_packed their start
// values and leaves the rest; reset_load_state gives all of them. Flags hold 0 or 1.
#pragma once
#include <cstdint>

constexpr int header_text_bytes = 81024;  // capacity of the header texts
extern int file_type;                     // format code of the current image; 6 = none
extern int is_mar345;                     // 1 when the current image is a mar345 image
extern int smv_packed;                    // 1 when the last SMV file read held CCP4-packed data
extern char header_text[header_text_bytes];  // header text built by the reader of the last file
extern char image_header[header_text_bytes];  // the displayed image's copy of header_text
extern int overflow_spots;                // separate overflow spots of the current image
extern int beam_center_known;             // 1 when the current image's reader found a centre in its header
extern int raw_is_packed;                 // code 8 came from a ".pck" name: CCP4-packed raw file
extern int total_slabs;                   // slabs in the current file; 1 unless a reader raises it
extern int slabs_refused;                 // 1 when the last read refused the slabs asked of its stack
extern int shown_slab;                    // first slab of the image shown, 0-based; 0 for one slab or none
extern int shown_slab_thickness;          // slabs combined into the image shown; 1 for one slab or none
extern int frames_summed;                 // frames that went into the last group load
extern int reader_applied_scale;          // 1 when the reader applied "-iscale"/"-offset" itself
extern int first_load_done;               // 1 once the first call of load_image has finished
extern int32_t* current_idata;            // main_image's Idata as of the last load (for the Background window)
extern int initial_load_called;           // 1 once the first load (or the first status-file poll) ran
extern int64_t image_reads;               // reads of an image file begun (read_frame), counted from 0
extern int read_recognised;               // 1 when the file the last read took up was recognised as an image
                                          // (its format decided), also when its read failed

// Writes the start values of every variable above.
void reset_load_state();
