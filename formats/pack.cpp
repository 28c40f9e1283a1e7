#include "formats/pack.h"

#include <cstdio>

// The decoder has not been built yet: every packed image is refused.
void read_packed_image(uint16_t*, image_stream&, int* width, int* height, int, char* line)
{
    std::fprintf(stderr, "error: CCP4 packed images are not supported yet.\n");
    *width = 0;
    *height = 0;
    line[0] = 0;
}
