// Loading and showing an image.
#pragma once
#include "core/image.h"

// Loads path into record and shows it: 1 when shown, -1 when not. A null or empty
// path reads nothing: it marks the first load as done and, with "-exit", ends the
// process with status 0.
int load_image(const char* path, image_record& record);
