// Placeholder: every shrink refuses until the resampling routines arrive.
#include "display/resample.h"

int shrink_image_t8(const uint8_t*, int, int, uint8_t*, double) { return -1; }
int shrink_image_t16(const uint16_t*, int, int, uint16_t*, double) { return -1; }
int shrink_image_t24(const uint32_t*, int, int, uint32_t*, double) { return -1; }
int shrink_data(const int32_t*, int, int, int32_t*, double) { return -1; }
