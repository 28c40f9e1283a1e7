// The Save window's format choice, which the window and the socket's save
// read. The output settings ("-sa_crop", "-jpeg_scale", ...) are option
// settings in core/output_settings.h.
#pragma once

extern int save_format;     // Save window's format choice (start value here: no option changes it)

// Writes the start value of the state above.
void reset_output_state();
