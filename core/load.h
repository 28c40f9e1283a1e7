// Loading and showing an image, and loading a frame group.
#pragma once
#include <cstdint>

#include "core/image.h"

// Loads path into record (main_image) and shows it: reads the frame group,
// takes the geometry from the file unless the user fixed it, reports size and
// geometry, sizes the display buffers, titles the image window, follows the
// Save window's name, places the beam centre, runs the after-load pass and
// loads the new frame's prediction file. 1 when shown, -1 when not. The
// file is read into incoming_image, which takes main_image's place only
// once the read and the checks after it succeeded (take_incoming_image): a
// load that fails leaves the image shown as it was, its record untouched
// and what the read wrote besides it put back (core/reader_state.h). A null
// or empty path reads nothing: it marks the first load as done and returns -1. With "-exit" the process ends after the
// first call: status 0 once an image is shown or when none was named, 1 when
// the image could not be loaded. A stack its reader refuses for the slabs
// asked puts the slabs of the image shown back (take_back_slabs), except in
// the display-less jobs.
int load_image(const char* path, image_record& record);

// Reads path into record: the first frame and, when -group asks for more than
// one, the frames that follow it, summed into it (a missing next frame is
// replaced by the frames before the first; a frame of another size is refused
// by its reader and not summed). The rotation and flips are applied once, to
// the sum. 1 when at least the first frame was read, -1 otherwise.
int load_image_group(const char* path, image_record& record);

// Puts the slabs of the image shown (shown_slab, shown_slab_thickness) back
// in force after thickness slabs from first_slab (0-based) were refused for
// the stack of total_slabs, or its first slab when that stack does not hold
// them either: says so ("Slab 99 refused: the stack has 10 slabs. Back to
// slab 3.") and shows them in the Load window's fields.
void take_back_slabs(int first_slab, int thickness);

// destination[i] += source[i] for count values, wrapping around in 32 bits.
void sum_images(int32_t* destination, const int32_t* source, int64_t count);
