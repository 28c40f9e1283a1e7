// Automatic contrast: the contrast range of a new image from its histogram.
#pragma once
#include <cstdint>

#include "core/image.h"

// Chooses contrast_min and contrast_max for the image just loaded unless the
// user fixed them, and shows them in the Control window. cap is the image's
// data_max; recompute 1 forces a new histogram; mean is the image mean.
void auto_contrast(image_record& record, int32_t cap, int32_t recompute, double mean);

// Redraws the Line window's histogram of the magnified region when it shows one.
void refresh_magnify_histogram();
