#include "display/map.h"

// The mapping arrives with the display pipeline; until then no pixels are made.
void data_to_pixel(const int32_t*, uint8_t*, int, int, int, int, const unsigned long*, int) {}
