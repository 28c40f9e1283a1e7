// The conversion job's crop ("-sa_crop"): the rectangle asked for, clipped to
// the image, and a buffer of its own for the values.
#pragma once
#include <cstdint>
#include <vector>

struct crop_box {
    int width;   // columns, pixels
    int height;  // rows, pixels
    int x;       // left column in the image
    int y;       // top row in the image
};

enum class crop_state {
    none,       // no crop asked for (width x height is not positive)
    ready,      // box clipped to the image and region sized for it
    outside,    // no pixel of the crop lies in the image (message printed)
    no_memory,  // the region could not be had (message printed)
};

// Clips the sa_crop_* rectangle to the nx x ny image into box and sizes
// region for it. A rectangle wholly outside prints "qelm: crop WxH+X+Y lies
// outside the NX x NY image"; a region that cannot be had prints
// "qelm: memory allocation error (%lld bytes)\n".
crop_state prepare_crop(crop_box& box, std::vector<int32_t>& region);
