// The CCP4 pack codec's V1 bit-stream decoder on any bytes.
#include <vector>

#include "formats/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;  // the first two bytes size the image
    std::vector<int32_t> pixels(static_cast<size_t>(width * height));
    unpack_packed_buffer(data + 2, int64_t(size - 2), width, height, pixels.data());
    return 0;
}
