// Loading and showing an image, and loading a frame group.
#pragma once
#include "core/image.h"

// Loads path into record and shows it: 1 when shown, -1 when not. A null or empty
// path reads nothing: it marks the first load as done and, with "-exit", ends the
// process with status 0.
int load_image(const char* path, image_record& record);

// Reads path into record: the first frame, and the frames that follow it when
// -group asks for more than one. 1 when at least the first frame was read, -1 otherwise.
int load_image_group(const char* path, image_record& record);
