#include "display/contrast.h"

// The histogram-based contrast arrives with the display pipeline; until then
// the contrast limits stay as the options set them.
void auto_contrast(image_record&, int32_t, int32_t, double) {}

// The Line window arrives with the views; until then there is nothing to redraw.
void refresh_magnify_histogram() {}
