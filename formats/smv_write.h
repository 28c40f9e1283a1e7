// SMV image writer and the standalone conversion to SMV.
#pragma once

#include <cstdio>

#include "core/image.h"

// Where the BEAM_CENTER_X/Y lines written come from.
enum class smv_beam_center {
    from_settings,  // the current centre (or the beam-centre file's), in millimetres
    as_read,        // the header's lines as read, unless the beam-centre file gives another centre
};

// Writes record (main_image) to out, an open stream on path, as SMV: the
// header in smv_header brought up to date with the current geometry and beam
// centre, then signed 32-bit data ("-smv32bits", or a 32-bit TYPE in the
// header), a CCP4 packed image (smv_packed), or unsigned 16-bit data clamped
// to 0..65535; all little-endian. path names the file in messages ("stdout"
// when empty). Closes out in every case. 1 on success, -1 after a message.
int write_smv(const char* path, FILE* out, image_record& record,
              smv_beam_center centre = smv_beam_center::from_settings);

// The conversion job's SMV branch, with main_image loaded from input_path:
// takes the header geometry from the image unless fixed, creates output_path
// (never replacing an existing file or following a link there), builds a
// default header unless the image came from an SMV file (whose beam-centre
// lines then stay as read, unless a centre was given or moved or the image is
// turned, flipped or cropped), crops to "-sa_crop" when given (clipped to the
// image; a crop wholly outside it is refused with a message), and writes the
// image. Returns the job's exit status: 0 once
// written; 1 when the output exists, cannot be created, the write fails or
// the crop is refused; -1 for an image without pixels or no memory for the crop.
int convert_to_smv(const char* input_path, const char* output_path);
