#include "display/picture_buffers.h"

#include <gtest/gtest.h>

#include "display/state.h"

TEST(PictureBuffers, ZoomBuffersPadToOddSizesAndFitTheWindow)
{
    struct Case { int w, h, win_w, win_h; int64_t padded; double factor; };
    const Case cases[] = {
        {1, 1, 1800, 1800, 9, 1800.1},          // 1 x 1 pads to 3 x 3
        {2048, 2048, 1800, 1800, 2049LL * 2049, 0.879 + 0.1},
        {4000, 4000, 1000, 800, 4001LL * 4001, 0.51},  // 0.2 + 0.1 raised to 0.51
    };
    for (const Case& c : cases) {
        image_window_width = c.win_w;
        image_window_height = c.win_h;
        // A fresh, larger request each time so the buffers are sized anew.
        ASSERT_EQ(alloc_zoom_buffers(c.w, c.h, 1), 1);
        EXPECT_EQ(zoom_capacity_now(), c.padded) << c.w;
        EXPECT_NEAR(zoom_capacity_factor_now(), c.factor, 1e-9) << c.w;
    }
    image_window_width = image_window_height = 1800;
}
