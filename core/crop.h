// The conversion job's crop ("-sa_crop"): the rectangle asked for, clipped to
// the image, and a buffer of its own for the values; and the checks every
// conversion makes before it writes.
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

// With main_image just read from input_path: sets image_nx and image_ny, prepares the crop
// and refuses an existing output_path, so that nothing is written for a job
// that cannot finish. 0 to go on; otherwise the job's exit status: -1 after
// "qelm: error loading %s (%d x %d pixels)\n" for an image without pixels or
// without memory for the crop, 1 for a crop outside the image or an existing output.
int begin_conversion(const char* input_path, const char* output_path, crop_box& box,
                     std::vector<int32_t>& region, crop_state& crop);
