#include "display/contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "display/histogram.h"
#include "display/state.h"

namespace {

void reset_contrast_settings()
{
    reset_display_settings();
    reset_raw_layout();
    reset_series();
    reset_run_modes();
    reset_window_start();
    reset_load_state();
    fast_stats = 0;
    show_contrast_fields = nullptr;
}

// A background peak: 10 bins of 1000 counts at values 100..109, and 5 counts at 200.
std::vector<int32_t> peak_histogram()
{
    std::vector<int32_t> h(65537, 0);
    for (int v = 100; v <= 109; v++) h[v] = 1000;
    h[200] = 5;
    hist_offset = 0;
    hist_factor = 1;
    data_min = 100;
    data_max = 200;
    image_mean = 110;
    return h;
}

// An image in the image record's layout, its statistics set as the loader would.
struct test_image {
    std::vector<int32_t> values;
    image_record record{};
    int width, height;
    test_image(int w, int h, std::vector<int32_t> v) : values(std::move(v)), width(w), height(h)
    {
        record.Idata = values.data();
        load();
    }
    // Makes this the current image, as a load does.
    image_record* load()
    {
        image_nx = width;
        image_ny = height;
        data_min = *std::min_element(values.begin(), values.end());
        data_max = *std::max_element(values.begin(), values.end());
        double sum = 0;
        for (int32_t x : values) sum += x;
        image_mean = float(sum / values.size());
        return &record;
    }
};

// 500 x 400 background near 1000 with a spread of about 30 (sum of twelve
// uniforms), deterministic.
std::vector<int32_t> background_values()
{
    std::vector<int32_t> v(500 * 400);
    uint32_t x = 2024;
    for (int32_t& p : v) {
        double s = 0;
        for (int k = 0; k < 12; k++) {
            x = x * 1664525u + 1013904223u;
            s += (x >> 8) / double(1 << 24);
        }
        p = int32_t(1000 + 30 * (s - 6) + 0.5);
    }
    return v;
}

struct field_capture {
    int calls = 0, cmin = 0, cmax = 0, exponent = -1;
};
field_capture fields;
void capture_fields(int cmin, int cmax, int exponent)
{
    fields.calls++;
    fields.cmin = cmin;
    fields.cmax = cmax;
    fields.exponent = exponent;
}

}  // namespace

TEST(ContrastRules, LimitsOfABackgroundPeak)
{
    reset_contrast_settings();
    std::vector<int32_t> h = peak_histogram();
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, 8e-4), 110);
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, -1), 110);
    EXPECT_EQ(contrast_min_from_histogram(h.data(), 65536), 101);
    EXPECT_EQ(background_edge_from_histogram(h.data(), 65536), 121);
    h[200] = 6;  // above half the threshold (10 / 2): the negative fraction stops there
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, -1), 201);
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, 8e-4), 110);
    h[5] = 50;  // a crowded low end with a mean of 60 or more starts the search at 30
    data_min = 5;
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, 8e-4), 110);
    image_mean = 50;
    EXPECT_EQ(contrast_max_from_histogram(h.data(), 65536, 8e-4), 110);

    contrast_min = 101;
    contrast_max = 105;
    float below = -1, above = -1;
    h = peak_histogram();
    compute_clip_percent(h.data(), 65536, &below, &above);
    EXPECT_NEAR(below, 100.0 * 2000 / 10005, 1e-4);
    EXPECT_NEAR(above, 100.0 * 4005 / 10005, 1e-4);
}

TEST(ContrastRules, ZeroAndMaskedValuesNeverCount)
{
    reset_contrast_settings();
    auto limits = [](std::vector<int32_t>& h) {
        std::vector<int32_t> before = h;
        std::pair<int, int> r = {contrast_min_from_histogram(h.data(), 65536),
                                 contrast_max_from_histogram(h.data(), 65536, 8e-4)};
        EXPECT_EQ(h, before);  // the excluded bins are restored
        return r;
    };
    struct masking {
        int thickness;  // slabs summed: the masked value is -thickness
        int offset;     // binning: bin = value + offset
    };
    for (masking m : {masking{1, 0}, masking{1, 1}, masking{3, 3}}) {
        std::vector<int32_t> plain = peak_histogram();
        std::vector<int32_t> h(65537, 0);
        for (int v = 0; v + m.offset < 65536; v++) h[v + m.offset] = plain[v];
        slab_thickness = m.thickness;
        hist_offset = m.offset;
        data_min = m.offset ? -m.thickness : 0;
        std::vector<int32_t> with_junk = h;
        with_junk[m.offset] = 80000;  // pixels of value 0
        if (m.offset) with_junk[m.offset - m.thickness] = 50000;  // masked pixels
        EXPECT_EQ(limits(with_junk), limits(h)) << "offset " << m.offset;
    }
}

TEST(AutoContrast, DegenerateImages)
{
    reset_contrast_settings();
    {
        test_image flat(10, 10, std::vector<int32_t>(100, 100));
        auto_contrast(&flat.record, data_max, 1);
        EXPECT_EQ(contrast_min, 99);
        EXPECT_EQ(contrast_max, 101);
    }
    {
        // Mostly zeros, a little signal at 1..3 and one pixel of 50: mean below 2.
        std::vector<int32_t> v(10000, 0);
        std::fill(v.begin(), v.begin() + 900, 1);
        std::fill(v.begin() + 900, v.begin() + 990, 2);
        std::fill(v.begin() + 990, v.begin() + 999, 3);
        v[9999] = 50;
        test_image empty(100, 100, v);
        contrast_min = contrast_max = -9999;
        auto_contrast(&empty.record, data_max, 1);
        EXPECT_EQ(contrast_min, 0);
        EXPECT_EQ(contrast_max, 5);
        EXPECT_EQ(current_histogram, image_histogram);
    }
}

TEST(AutoContrast, BackgroundImageIgnoresSpotsZerosAndMask)
{
    reset_contrast_settings();
    std::vector<int32_t> v = background_values();
    test_image bg(500, 400, v);
    auto_contrast(&bg.record, data_max, 1);
    const int cmin = contrast_min, cmax = contrast_max;
    EXPECT_GT(cmin, 915);  // near the 1 % point below the peak (about 930)
    EXPECT_LT(cmin, 945);
    EXPECT_GT(cmax, 1070);  // near the top of the thresholded background (about 1090)
    EXPECT_LT(cmax, 1105);
    EXPECT_EQ(image_hist_offset, 0.0);

    for (int i = 0; i < 20; i++) v[i * 997] = 30000;  // bright spots
    test_image spots(500, 400, v);
    auto_contrast(&spots.record, data_max, 1);
    EXPECT_EQ(contrast_min, cmin);
    EXPECT_EQ(contrast_max, cmax);

    for (int i = 0; i < 20000; i++) v[i * 10 + 1] = (i % 2) ? 0 : -1;  // zeros and masked pixels
    test_image masked(500, 400, v);
    auto_contrast(&masked.record, data_max, 1);
    EXPECT_EQ(image_hist_offset, 1.0);
    EXPECT_NEAR(contrast_min, cmin, 3);
    EXPECT_NEAR(contrast_max, cmax, 3);
}

TEST(AutoContrast, LimitsTheUserGaveSurviveNewImages)
{
    reset_contrast_settings();
    std::vector<int32_t> v = background_values();
    test_image first(500, 400, v);
    auto_contrast(&first.record, data_max, 1);
    const int computed_max = contrast_max;

    contrast_min = 10;
    contrast_min_given = 1;
    for (int32_t& p : v) p += 500;
    test_image brighter(500, 400, v);
    auto_contrast(&brighter.record, data_max, 1);
    EXPECT_EQ(contrast_min, 10);
    EXPECT_GT(contrast_max, computed_max + 400);  // the maximum follows the image

    contrast_min_given = 0;
    fix_contrast = 1;
    contrast_min = 10;
    contrast_max = 200;
    auto_contrast(first.load(), data_max, 1);
    EXPECT_EQ(contrast_min, 10);
    EXPECT_EQ(contrast_max, 200);

    // A given maximum below the computed minimum: the two are exchanged.
    fix_contrast = 0;
    contrast_max_given = 1;
    contrast_max = 5;
    auto_contrast(first.load(), data_max, 1);
    EXPECT_EQ(contrast_min, 5);
    EXPECT_GT(contrast_max, 900);
}

TEST(AutoContrast, OlderRuleTriplesExceptForImagePlates)
{
    reset_contrast_settings();
    oldcontrast = 1;
    test_image bg(500, 400, background_values());
    file_type = 2;  // MAR image plate
    auto_contrast(&bg.record, data_max, 1);
    const int plate_max = contrast_max;
    ASSERT_GE(plate_max, 1);
    ASSERT_LE(plate_max, 64999);
    EXPECT_LE(plate_max, data_max);  // capped
    file_type = 7;
    contrast_max = contrast_min = -9999;
    auto_contrast(&bg.record, data_max, 1);
    EXPECT_EQ(contrast_max, 3 * plate_max);
}

TEST(AutoContrast, ControlFieldsAndTheReadersHistogram)
{
    reset_contrast_settings();
    show_contrast_fields = capture_fields;
    test_image bg(500, 400, background_values());
    auto_contrast(&bg.record, data_max, 1);
    EXPECT_EQ(fields.calls, 1);
    EXPECT_EQ(fields.cmin, contrast_min);
    EXPECT_EQ(fields.cmax, contrast_max);
    EXPECT_EQ(fields.exponent, 0);
    // A maximum above 100000 puts both fields in exponent form.
    contrast_max_given = 1;
    contrast_max = 200000;
    auto_contrast(&bg.record, data_max, 1);
    EXPECT_EQ(fields.exponent, 1);
    EXPECT_EQ(fields.cmax, 200000);
    standalone_mode = 1;
    auto_contrast(&bg.record, data_max, 1);
    EXPECT_EQ(fields.calls, 2);
    standalone_mode = 0;
    contrast_max_given = 0;

    // A reader that filled the histogram already: it is used as it stands,
    // unless a recompute is asked for.
    test_image flat(10, 10, std::vector<int32_t>(100, 500));
    std::vector<int32_t> h = peak_histogram();
    std::copy(h.begin(), h.end(), image_histogram);
    fast_stats = 1;
    auto_contrast(&flat.record, data_max, 0);
    EXPECT_EQ(contrast_max, 110);
    EXPECT_EQ(contrast_min, 101);
    data_min = data_max = 500;
    image_mean = 500;
    auto_contrast(&flat.record, data_max, 1);
    EXPECT_EQ(contrast_min, 499);
    EXPECT_EQ(contrast_max, 501);
}

TEST(MagnifyHistogram, RegionCountedWithItsOwnBinning)
{
    reset_contrast_settings();
    test_image bg(500, 400, background_values());
    image_hist_offset = 0;
    int shown = count_magnify_histogram(bg.values.data(), 500, 400, 480, 390, 41, 41,
                                        std::vector<int32_t>(41 * 41).data());
    EXPECT_EQ(current_histogram, magnify_histogram);
    EXPECT_EQ(plot_hist_offset, 0.0);
    int64_t counted = 0;
    for (int b = 0; b <= 65536; b++) counted += magnify_histogram[b];
    EXPECT_EQ(counted, 41 * 41);  // 20 x 10 image pixels and the rest filled with 0
    EXPECT_EQ(magnify_histogram[0], 41 * 41 - 20 * 10);
    int upper = contrast_max_from_histogram(magnify_histogram, 65536, 8e-4);
    EXPECT_EQ(shown, 2 * upper);
    EXPECT_EQ(count_magnify_histogram(bg.values.data(), 500, 400, 0, 0, 0, 5, nullptr), 0);
}

// Automatic contrast on an image holding zeros, overloads, negatives and both
// ends of the 32-bit range: limits in order, nothing out of range (clean under
// the sanitizers), under both rules and both histogram widths.
TEST(AutoContrast, ExtremeValuesGiveOrderedLimits)
{
    std::vector<int32_t> v = background_values();
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -2000000000, -1, 0, 70000, 2000000000,
                                INT32_MAX - 1, INT32_MAX};
    for (size_t i = 0; i < v.size(); i += 37) v[i] = extremes[(i / 37) % 9];
    for (int old_rule : {0, 1}) {
        for (int wide : {0, 1}) {
            reset_contrast_settings();
            oldcontrast = old_rule;
            hist32bits = wide;
            test_image image(500, 400, v);
            auto_contrast(&image.record, data_max, 1);
            EXPECT_LE(contrast_min, contrast_max) << "old rule " << old_rule << ", wide " << wide;
            int32_t region[41 * 41];
            int shown = count_magnify_histogram(image.values.data(), 500, 400, 470, 380, 41, 41,
                                                region);
            EXPECT_GE(shown, 0);
            EXPECT_LE(shown, 65536);
        }
    }
}
