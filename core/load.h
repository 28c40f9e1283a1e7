// Loading a frame group: the first frame, and the frames that follow it when
// -group asks for more than one.
#pragma once
#include "core/image.h"

// Reads path into record. 1 when at least the first frame was read, -1 otherwise.
int load_image_group(const char* path, image_record& record);
