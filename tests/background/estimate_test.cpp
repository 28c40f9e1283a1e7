// The local and radial estimators with known peaks in place of the peak
// search, the spot masks and radii, and the file-background arithmetic.
#include <gtest/gtest.h>
#include <link.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "background/apply.h"
#include "background/estimate.h"
#include "background/radial_shells.h"
#include "background/smoothing.h"
#include "background/state.h"
#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/run_modes.h"
#include "peaks/circle_tables.h"
#include "peaks/peak_search.h"
#include "peaks/state.h"
#include "tests/background/reference.h"

using bg_test::lcg;

namespace {

// The search lends out this vector's own storage, so radii that the estimators write into the
// peaks can be read back here. It must not be resized while an estimate runs.
std::vector<peak_record> known_peaks;  // what the stand-in search finds
int searches = 0;                      // calls of the stand-in search

// Has the signature of the real search so that it can be put into background_peak_search. It
// ignores its input and returns the number of peaks, with a null list when there are none.
int known_peak_search(const int32_t*, int, int, int, int, int, double, peak_record** list_out)
{
    searches++;
    *list_out = known_peaks.empty() ? nullptr : known_peaks.data();
    return int(known_peaks.size());
}

// Fixture that routes the estimators' peak search to known_peaks. The settings are globals, and
// SetUp assigns them anew before each test, so a test may change the beam centre without affecting
// the next one.
class BackgroundEstimate : public testing::Test {
protected:
    void SetUp() override
    {
        // The circle tables are built once per process; a zero first entry means they are not
        // there yet.
        if (qelm_ncircle[0] == 0) init_circle_tables();
        background_peak_search = known_peak_search;
        known_peaks.clear();
        searches = 0;
        minval = -1, ovf_value = 65000, debug = 0;
        beam_x_px = 32.0, beam_y_px = 32.0;
    }
    void TearDown() override { reset_background_state(); }

    // A tilted plane with noise and a few masked pixels, Gaussian spots at the
    // known peaks' positions.
    static std::vector<int32_t> spot_image(int w, int h, double amplitude)
    {
        // The fixed seed gives the same noise on every call. The spots come from known_peaks, so a
        // test has to fill that before it calls this.
        lcg g{99};
        std::vector<int32_t> a(size_t(w) * h);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                // Without noise, column 10 of row 20 holds 200 + 5 + 5 = 210.
                double v = 200 + 0.5 * i + 0.25 * j + 3 * g.normal();
                for (const peak_record& p : known_peaks) {
                    // Squared distance from the peak's exact, fractional position; the Gaussian's
                    // sigma is 1.5 pixels.
                    double r2 = (i - p.column) * (i - p.column) + (j - p.row) * (j - p.row);
                    v += amplitude * std::exp(-r2 / (2 * 1.5 * 1.5));
                }
                a[j * w + i] = int32_t(v);
            }
        // Set last so that neither noise nor a spot overwrites the masked value. In a 64 x 64
        // image the second masked pixel is at column 61, row 61.
        a[5 * w + 5] = a[(h - 3) * w + w - 3] = -1;
        return a;
    }
    static peak_record peak_at(float x, float y, float isigma)
    {
        // Value-initialised, so the radius starts at 0 until an estimator sets it. Note the swap:
        // y is the row and x the column.
        peak_record p{};
        p.row = y, p.column = x, p.isigma = isigma, p.background = 200;
        return p;
    }
};

TEST_F(BackgroundEstimate, ZeroFractionCopiesWithoutSearching)
{
    known_peaks = {peak_at(20, 20, 50)};
    // dst starts at 7, a value the image does not hold, so a call that wrote nothing would fail
    // the comparison.
    std::vector<int32_t> src = spot_image(40, 30, 1000), dst(src.size(), 7);
    for (int mode : {9, 10}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(local_background(src.data(), 40, 30, dst.data(), mode, 0.0), 1);
        EXPECT_EQ(radial_background(src.data(), 40, 30, dst.data(), mode, 0.0), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(dst, src);
    }
    // A peak is on offer, yet a zero fraction must return before the search in both estimators and
    // both modes.
    EXPECT_EQ(searches, 0);
}

TEST_F(BackgroundEstimate, WithoutPeaksTheBackgroundIsTheSmoothedImage)
{
    const int w = 48, h = 40;
    std::vector<int32_t> src = spot_image(w, h, 0), dst(src.size()), g(src.size()), smooth(src.size());
    testing::internal::CaptureStderr();
    EXPECT_EQ(local_background(src.data(), w, h, dst.data(), 0, 0.0), 1);  // mode 0 ignores the fraction
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Average Spot Radius: 1.0 pixels\n");
    // Rebuilds the expected result by hand: with nothing to mask, the estimate is adaptive_smooth
    // applied to the untouched image, steered by its gradient map.
    gradient_map(src.data(), w, h, g.data());
    adaptive_smooth(src.data(), w, h, g.data(), smooth.data());
    EXPECT_EQ(dst, smooth);
    EXPECT_EQ(searches, 1);
}

TEST_F(BackgroundEstimate, SpotsAreReplacedByTheFittedBackground)
{
    const int w = 64, h = 64;
    // The isigma values lie on either side of 100, where mask_spots changes its scan area, so both
    // areas are exercised.
    known_peaks = {peak_at(30.2f, 33.7f, 80), peak_at(50.0f, 12.0f, 150)};
    std::vector<int32_t> src = spot_image(w, h, 3000), out(src.size());
    testing::internal::CaptureStderr();
    EXPECT_EQ(remove_spots(src.data(), w, h, out.data()), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Average Spot Radius: "), std::string::npos) << err;
    for (const peak_record& p : known_peaks) {
        EXPECT_GE(p.radius, 1);
        EXPECT_LE(p.radius, 25);
        // Rounds to the nearest pixel: column 30.2 gives 30 and row 33.7 gives 34.
        const int x = int(p.column + 0.5f), y = int(p.row + 0.5f);
        // Makes sure the spot really is in the input; otherwise the comparison with the plane
        // below would prove nothing.
        EXPECT_GT(src[y * w + x], 2500);
        // The 5 x 5 core must come back to the tilted plane. The tolerance of 15 leaves room for
        // noise and fit, but not for a remnant of a 3000-count spot.
        for (int j = y - 2; j <= y + 2; j++)
            for (int i = x - 2; i <= x + 2; i++)
                EXPECT_NEAR(out[j * w + i], 200 + 0.5 * i + 0.25 * j, 15) << i << "," << j;
    }
    EXPECT_EQ(out[5 * w + 5], -1);  // missing data keeps its value
    EXPECT_EQ(out[60 * w + 3], src[60 * w + 3]);  // far from the spots nothing changes
}

TEST_F(BackgroundEstimate, SpotRemovalIsTheSameOnAnyNumberOfThreads)
{
    // Enough spots and pixels that radii, masks and the smoothing go to
    // threads; some spots bright enough for the wider mask, some at the edges.
    const int w = 640, h = 480;
    // One seeded generator supplies position and isigma. The isigma range of 10 to 300 spans the
    // limit of 100 between the two scan areas.
    lcg g{31};
    for (int k = 0; k < 60; k++)
        known_peaks.push_back(peak_at(float(g.uniform(0, w - 1)) + 0.3f, float(g.uniform(0, h - 1)) + 0.6f,
                                      float(g.uniform(10, 300))));
    const std::vector<int32_t> src = spot_image(w, h, 2500);
    // Runs one full estimate and returns the background. The radii are copied out of known_peaks
    // right after it because the next run writes to the same records.
    auto estimate = [&](std::vector<uint8_t>& radii) {
        std::vector<int32_t> out(src.size());
        testing::internal::CaptureStderr();
        EXPECT_EQ(local_background(src.data(), w, h, out.data(), 0, 1.0), 1);
        testing::internal::GetCapturedStderr();
        radii.clear();
        for (const peak_record& p : known_peaks) radii.push_back(p.radius);
        return out;
    };
    // Both settings hold for the whole process, so they are saved here and put back before the
    // checks; later tests then run as before.
    const int before = parallel, team = omp_get_max_threads();
    std::vector<uint8_t> radii_threads, radii_one;
    parallel = 1;  // every thread of the team, whatever the load
    const std::vector<int32_t> threads = estimate(radii_threads);
    parallel = 0;
    omp_set_num_threads(1);
    const std::vector<int32_t> one = estimate(radii_one);
    omp_set_num_threads(team);
    parallel = before;
    // Both comparisons are exact: dividing the work among threads may not move a radius or a pixel
    // by even one count.
    EXPECT_EQ(radii_threads, radii_one);
    EXPECT_TRUE(threads == one);
}

TEST_F(BackgroundEstimate, ModesApplyTheBackground)
{
    const int w = 48, h = 48;
    known_peaks = {peak_at(24, 24, 60)};
    std::vector<int32_t> src = spot_image(w, h, 2000), bg(src.size()), sub(src.size()), div(src.size());
    testing::internal::CaptureStderr();
    // Mode 0 delivers the background itself, from which the expected results of modes 9 and 10 are
    // worked out below.
    ASSERT_EQ(local_background(src.data(), w, h, bg.data(), 0, 1.0), 1);
    ASSERT_EQ(local_background(src.data(), w, h, sub.data(), 9, 0.5), 1);
    ASSERT_EQ(local_background(src.data(), w, h, div.data(), 10, 0.75), 1);
    testing::internal::GetCapturedStderr();
    double sum = 0;
    // The mean runs over every pixel, the masked -1 ones included, because the division's expected
    // values depend on exactly this mean.
    for (int32_t b : bg) sum += b;
    const double mean = sum / bg.size();
    for (size_t i = 0; i < src.size(); i++) {
        // The expected partial subtraction is done in float and truncated: 210 - 205 * 0.5 = 107.5
        // gives 107. The table test of apply_background expects halves rounded to even instead.
        EXPECT_EQ(sub[i], int32_t(float(src[i]) - float(bg[i]) * 0.5f)) << i;
        // With mean 250, background 200 and source 800, the factor is (1.25 - 1) * 0.75 + 1 =
        // 1.1875 and the result 950. A background below 1 leaves the pixel as it was.
        int32_t expect = bg[i] >= 1 ? truncate_to_int(((mean / bg[i] - 1.0) * 0.75 + 1.0) * src[i]) : src[i];
        EXPECT_EQ(div[i], expect) << i;
    }
    EXPECT_EQ(bg[5 * w + 5], -1);
    EXPECT_EQ(sub[5 * w + 5], 0);  // -1 - (-1 * 0.5) truncates to 0
    // The plane is 218 here, while the spot added 2000 to the source.
    EXPECT_LT(bg[24 * w + 24], 260);  // no trace of the spot
}

TEST_F(BackgroundEstimate, RadialFillsEveryPixelWithItsShell)
{
    const int w = 40, h = 36;
    std::vector<int32_t> src = spot_image(w, h, 0), local(src.size()), radial(src.size());
    // A fractional centre shows that the beam position is truncated, not rounded: the shells below
    // are taken about column 12, row 20.
    beam_x_px = 12.7, beam_y_px = 20.2;
    testing::internal::CaptureStderr();
    ASSERT_EQ(local_background(src.data(), w, h, local.data(), 0, 1.0), 1);
    ASSERT_EQ(radial_background(src.data(), w, h, radial.data(), 0, 1.0), 1);
    testing::internal::GetCapturedStderr();
    // Shell radii run from 0 to max_shell_radius inclusive, hence the extra element.
    std::vector<double> shells(max_shell_radius + 1);
    radial_shell_means(local.data(), w, h, 12, 20, shells.data());
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // Distance rounded to the nearest shell: offsets of 3 and 4 give shell 5, offsets of 1
            // and 1 give shell 1.
            int r = int(std::sqrt(double((12 - i) * (12 - i) + (20 - j) * (20 - j))) + 0.5);
            EXPECT_EQ(radial[j * w + i], int32_t(std::nearbyint(shells[r]))) << i << "," << j;
        }
    EXPECT_GT(radial[5 * w + 5], 0);  // masked pixels get their shell's value
}

TEST_F(BackgroundEstimate, RadialRefusesAFarBeamCentre)
{
    const int w = 32, h = 24;
    std::vector<int32_t> src = spot_image(w, h, 0), dst(src.size());
    // Besides plain distances, the cases cover a centre beyond int, whose printed radius is held
    // at 2147483647, and NaN, which prints radius 0 and must be refused all the same.
    struct centre {
        double x, y;
        const char* radius_line;
    } centres[] = {
        {20000.0, 10.0, "Radius Too Large: 20000"},
        {-8170.0, 0.0, "Radius Too Large: 8203"},
        {1e300, 5.0, "Radius Too Large: 2147483647"},
        {NAN, 5.0, "Radius Too Large: 0"},
    };
    for (const centre& c : centres) {
        beam_x_px = c.x, beam_y_px = c.y;
        testing::internal::CaptureStderr();
        // Refusal is the return value -1, and the message must give the radius, the limit, the
        // image size and the beam centre.
        EXPECT_EQ(radial_background(src.data(), w, h, dst.data(), 9, 1.0), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string(c.radius_line) + "\nMAX_RAD = 8192\nImage = 32 x 24 pixels\nBeam Center = "),
                  std::string::npos)
            << err;
    }
    // Rounded corner distances by the check's measure: 8193 is refused, exactly 8192 is not.
    for (auto [x, expected] : {std::pair<double, int>{8193.0, -1}, {8192.9, 1}}) {
        // 8192.9 passes because the centre's fraction is dropped before the distance is taken;
        // rounding it would give 8193 and a refusal.
        beam_x_px = x, beam_y_px = 0.0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(radial_background(src.data(), w, h, dst.data(), 0, 1.0), expected) << x;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(BackgroundEstimate, MaskDiskAndScanAreas)
{
    std::vector<int32_t> disk(49, 5);
    mask_disk(disk.data(), 7, 7, 3, 3, 2);
    int masked = 0;
    for (int32_t v : disk) masked += v == -1;
    EXPECT_EQ(masked, 21);  // 5 x 5 without its corners (2.83 rounds to 3)
    std::vector<int32_t> corner(9, 5);
    // Radius 1 in the corner: the disk is clipped to the image, and the diagonal neighbour at 1.41
    // rounds to 1 and is masked, which leaves a 2 x 2 block.
    mask_disk(corner.data(), 3, 3, 0, 0, 1);
    EXPECT_EQ(corner, (std::vector<int32_t>{-1, -1, 5, -1, -1, 5, 5, 5, 5}));

    // A bright pixel 13 columns from the centre: outside the 25 x 25 scan, inside the 49 x 49 one.
    const int w = 60, h = 60;
    lcg g{5};
    std::vector<int32_t> image(w * h);
    for (int32_t& v : image) v = 100 + g.uniform(-5, 5);
    image[30 * w + 43] = 5000;
    // A 25 x 25 scan reaches 12 columns from its centre and a 49 x 49 one reaches 24, so only the
    // wide scan finds the pixel at 13. An isigma of exactly 100 still gets the small scan.
    for (float isigma : {100.0f, 100.5f}) {
        std::vector<int32_t> out = image;
        peak_record p = peak_at(30, 30, isigma);
        mask_spots(image.data(), w, h, &p, 1, out.data());
        EXPECT_EQ(out[30 * w + 43] == -1, isigma > 100.0f) << isigma;
        EXPECT_EQ(out[31 * w + 31], -1);  // the 3 x 3 square about the centre
    }
}

// One call of apply_background on a 2 x 2 image: each vector holds its four pixels row by row.
struct apply_case {
    const char* name;
    int mode;
    double fraction;
    std::vector<int32_t> src, bg, expected;
};

TEST(ApplyBackground, Table)
{
    // The smallest int is written as a difference because the literal 2147483648 does not fit in
    // int.
    const int32_t big = 2147483647, small = -2147483647 - 1;
    // Division rows use the mean of bg. For {1, 3, 0, 4} it is 2, so 100 becomes 200, 66.7 rounded
    // to 67, 100 unchanged over the zero, and 50. At 50% with {2, 2, 1, 3} the factors for the
    // last two are 1.5 and 0.833, giving 150 and 83. At fraction 100 the factor can go negative:
    // (0.75025 - 1) * 100 + 1 = -23.975, and times 7 that rounds to -168.
    const apply_case cases[] = {
        {"subtract 100%: exact difference", 9, 1.0, {10, 5, -1, 0}, {3, 7, -1, 4}, {7, -2, 0, -4}},
        {"subtract 100% saturates", 9, 1.0, {small, big, 0, 0}, {1, -1, 0, 0}, {small, big, 0, 0}},
        {"subtract 50%: halves to even", 9, 0.5, {3, 5, 4, -3}, {1, 1, 1, 1}, {2, 4, 4, -4}},
        {"subtract -100% adds", 9, -1.0, {10, 20, 0, 0}, {1, 2, 3, 4}, {11, 22, 3, 4}},
        {"fraction 0 copies", 9, 0.0, {1, 2, 3, 4}, {9, 9, 9, 9}, {1, 2, 3, 4}},
        {"divide 100%: src * mean / bg", 10, 1.0, {100, 100, 100, 100}, {1, 3, 0, 4}, {200, 67, 100, 50}},
        {"divide by a background of zeros", 10, 1.0, {5, 6, 7, 8}, {0, 0, 0, 0}, {5, 6, 7, 8}},
        {"divide 50% blends", 10, 0.5, {100, 100, 100, 100}, {2, 2, 1, 3}, {100, 100, 150, 83}},
        {"divide saturates", 10, 100.0, {2000000000, 7, 1, 1}, {1, 1000, 1000, 1000}, {big, -168, -24, -24}},
    };
    for (const apply_case& c : cases) {
        // The filler value shows up in the comparison if a pixel is not written.
        std::vector<int32_t> dst(4, 12345);
        apply_background(dst.data(), c.src.data(), c.bg.data(), 2, 2, c.mode, c.fraction);
        EXPECT_EQ(dst, c.expected) << c.name;
        std::vector<int32_t> in_place = c.src;
        // Source and destination may be the same buffer, so a pixel must be read before it is
        // overwritten.
        apply_background(in_place.data(), in_place.data(), c.bg.data(), 2, 2, c.mode, c.fraction);
        EXPECT_EQ(in_place, c.expected) << c.name << " (in place)";
    }
}

}  // namespace

namespace {

// Bytes of static thread-local storage of the program itself (not of the
// shared libraries), as the loader sets it up for every thread.
int program_static_tls_bytes()
{
    // Stays 0 when the program has no thread-local segment at all.
    int bytes = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is the entry with an empty name. Returning 0 goes on to the next
            // object, and the 1 below ends the walk.
            if (info->dlpi_name && info->dlpi_name[0]) return 0;  // a shared library
            // p_memsz also counts zero-initialised thread-locals, which take no space in the file
            // but do take memory in each thread. The result leaves through out because a callback
            // for this C interface cannot capture.
            for (int i = 0; i < info->dlpi_phnum; i++)
                if (info->dlpi_phdr[i].p_type == PT_TLS) *static_cast<int*>(out) = int(info->dlpi_phdr[i].p_memsz);
            return 1;
        },
        &bytes);
    return bytes;
}

}  // namespace

// The estimators' per-thread scratch tables are taken when a thread first
// needs them: as static thread-local arrays they were set up for every thread
// of every parallel pass, hundreds of fresh pages a thread.
TEST(BackgroundScratch, TakesNoStaticThreadStorage)
{
    // The figure covers all thread-locals linked into the test program. The limit leaves room for
    // small variables, but an array of 1024 ints alone would reach it.
    EXPECT_LT(program_static_tls_bytes(), 4096);
}
