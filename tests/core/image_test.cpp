#include "core/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings.h"

TEST(ImageBuffers, SameSizeReusesLargerReplaces)
{
    ASSERT_EQ(alloc_idata(1000), 1);
    int32_t* first = main_image.Idata;
    ASSERT_EQ(alloc_idata(1000), 1);
    EXPECT_EQ(main_image.Idata, first);
    ASSERT_EQ(alloc_idata(500), 1);
    EXPECT_EQ(idata_capacity_now(), 1000);
    ASSERT_EQ(alloc_idata(5000), 1);
    EXPECT_EQ(idata_capacity_now(), 5000);
    main_image.Idata[4999] = 7;  // the whole buffer is usable (ASan checks)
}

TEST(ImageBuffers, OversizedRequestFailsCleanly)
{
    ASSERT_EQ(alloc_tmp_idata(10), 1);
    EXPECT_EQ(alloc_tmp_idata(int64_t(1) << 40), -1);
    EXPECT_EQ(tmp_idata_capacity_now(), 0);
    EXPECT_EQ(mar2.Idata, nullptr);
    EXPECT_EQ(alloc_tmp_idata(10), 1);
}

TEST(ImageBuffers, DirectIoBuffersArePageAligned)
{
    o_direct = 1;
    ASSERT_EQ(alloc_idata(idata_capacity_now() + 4096), 1);
    o_direct = 0;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(main_image.Idata) % 4096, 0u);
}

TEST(ImageBuffers, ZoomBuffersPadToOddSizesAndFitTheWindow)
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

TEST(WidenU16Histogram, WidensInPlaceAndCounts)
{
    std::vector<int32_t> buffer(3);
    const uint16_t values[3] = {0, 65535, 7};
    std::memcpy(buffer.data(), values, sizeof values);
    static histogram bins;
    int32_t lo = -1, hi = -1;
    float mean = 0;
    widen_u16_histogram(buffer.data(), 3, &lo, &hi, &mean, bins);
    EXPECT_EQ(buffer, (std::vector<int32_t>{0, 65535, 7}));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 65535);
    EXPECT_NEAR(mean, 21847.33f, 0.01f);
    EXPECT_EQ(bins[0], 1);
    EXPECT_EQ(bins[7], 1);
    EXPECT_EQ(bins[65535], 1);
    EXPECT_EQ(bins[65536], -1);
    EXPECT_EQ(bins[1], 0);
}

TEST(WidenU16Histogram, LargeBufferMatchesScalarWidening)
{
    const int n = 100003;
    std::vector<int32_t> buffer(n);
    std::vector<uint16_t> src(n);
    for (int i = 0; i < n; i++) src[i] = uint16_t(i * 7919u);
    std::memcpy(buffer.data(), src.data(), n * 2);
    static histogram bins;
    int32_t lo, hi;
    float mean;
    widen_u16_histogram(buffer.data(), n, &lo, &hi, &mean, bins);
    for (int i = 0; i < n; i++) ASSERT_EQ(buffer[i], src[i]) << i;
}
