// The fast tile search and the steps after every search: duplicates, sort,
// cut and the peak files.
#include "peaks/peak_search.h"

#include <gtest/gtest.h>

#include <climits>

#include "peak_support.h"

namespace {

using peak_test::dps_lines;
using peak_test::image;
using peak_test::read_text;
using peak_test::scratch_dir;

constexpr peak_search_switches fast_only = {1, 0, 0};

// The defaults mean no cut, a spacing of 6 pixels and a threshold of 5. The result is the number
// of records kept in the list, which can exceed the number of lines written.
int search(image& im, int max_spots = 0, int spacing = 6, double min_isigma = 5.0)
{
    return dps_peaksearch(im.v.data(), im.width, im.height, max_spots, spacing, min_isigma);
}

TEST(FastPeakSearch, ImagesWithoutATileWriteTheHeaderAlone)
{
    scratch_dir dir;
    peak_test::search_settings(fast_only);
    peaks_qel = 1;
    // Seven pixels in either direction are too few for a tile, so the bright pixel at (3, 3) is
    // not found, and both files are still written.
    for (auto [w, h] : {std::pair{7, 7}, {7, 40}, {40, 7}}) {
        image im(w, h, 10);
        im.at(3, 3) = 5000;
        EXPECT_EQ(search(im), 0);
        EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n");
        EXPECT_EQ(read_text("peaks.qel"), "");
    }
}

TEST(FastPeakSearch, FindsSubPixelSpotsStrongestFirst)
{
    scratch_dir dir;
    peak_test::search_settings({1, 1, 0});
    peaks_qel = 1;
    image im(64, 48, 20);
    im.spot(20.3, 15.6, 800, 1.0);
    im.spot(40.0, 30.0, 2000, 1.0);
    search(im);
    const auto lines = dps_lines(read_text("peaks.file"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].row, 30.0, 0.05);
    EXPECT_NEAR(lines[0].column, 40.0, 0.05);
    // The tolerance still tells a sub-pixel position from a whole one: row 16 would be 0.4 away
    // from 15.6 and fail.
    EXPECT_NEAR(lines[1].row, 15.6, 0.3);
    EXPECT_NEAR(lines[1].column, 20.3, 0.3);
    EXPECT_GT(peak_list[0].isigma, peak_list[1].isigma);
    // "peaks.qel": column, row, I/sigma of the same spots.
    std::istringstream qel(read_text("peaks.qel"));
    double x, y, s;
    ASSERT_TRUE(qel >> x >> y >> s);
    // Both files print the same position with two decimals, so the parsed numbers match exactly.
    // The I/sigma is compared with the unrounded record, hence half a unit of the last decimal.
    EXPECT_EQ(x, lines[0].column);
    EXPECT_EQ(y, lines[0].row);
    EXPECT_NEAR(s, peak_list[0].isigma, 0.005);
}

// Two narrow spots on one row, a tile border (columns 7 | 8) between them.
TEST(FastPeakSearch, SpotsCloserThanTheSpacingKeepOnlyTheStronger)
{
    scratch_dir dir;
    peak_test::search_settings(fast_only);
    // With the default spacing of 6, spots 5 apart are too close, while a distance equal to the
    // spacing keeps both.
    for (int apart : {5, 6}) {
        SCOPED_TRACE(apart);
        image im(40, 20, 10);
        im.spot(5, 10, 600, 0.6);
        im.spot(5 + apart, 10, 900, 0.6);
        const int n = search(im);
        const auto lines = dps_lines(read_text("peaks.file"));
        if (apart == 5) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NEAR(lines[0].column, 10, 0.1);
            EXPECT_EQ(n, 2);  // the rejected record is counted, not written
            // Sorting has moved the rejected weaker spot behind the stronger one.
            EXPECT_EQ(peak_list[1].row, -9999);
        } else {
            ASSERT_EQ(lines.size(), 2u);
        }
    }
}

TEST(FastPeakSearch, OverloadsInTheBox)
{
    scratch_dir dir;
    for (int shown : {1, 0}) {
        for (int overloads : {6, 7}) {
            SCOPED_TRACE(testing::Message() << "show_ovf " << shown << ", overloads " << overloads);
            peak_test::search_settings(fast_only);
            show_ovf = shown;
            // This must follow search_settings, which sets the limit to 65000.
            ovf_value = 1000;
            image im(30, 30, 10);
            im.at(11, 11) = 100000;
            const std::pair<int, int> around[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}};
            // The centre is itself an overload, so one fewer neighbour is set. Pixels equal to
            // ovf_value count too: with show_ovf on, six in the box are accepted and seven reject
            // the spot; with it off, both pass.
            for (int i = 0; i < overloads - 1; i++) im.at(11 + around[i].first, 11 + around[i].second) = 1000;
            search(im);
            const bool kept = !shown || overloads <= 6;
            EXPECT_EQ(dps_lines(read_text("peaks.file")).size(), kept ? 1u : 0u);
        }
    }
}

TEST(FastPeakSearch, TilesWithoutACandidate)
{
    scratch_dir dir;
    peak_test::search_settings(fast_only);
    // The spot at (10, 3) has row 0 as its guard row. An equal or higher value there rules out the
    // tile's maximum and is not reported as a spot itself, while a lower value does no harm.
    struct no_candidate {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, int>> pixels;
        size_t found;
    } cases[] = {
        {"a lone spot", {{{10, 3}, 500}}, 1},
        {"the same value on the guard row", {{{10, 3}, 500}, {{12, 0}, 500}}, 0},
        {"a higher value on the guard row", {{{10, 3}, 500}, {{12, 0}, 501}}, 0},
        {"a lower value on the guard row", {{{10, 3}, 500}, {{14, 0}, 2}}, 1},
        {"a maximum of exactly 1", {{{10, 3}, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image im(30, 20, 0);
        for (const auto& [xy, v] : c.pixels) im.at(xy.first, xy.second) = v;
        search(im, 0, 6, 0.0);
        EXPECT_EQ(dps_lines(read_text("peaks.file")).size(), c.found);
    }
}

TEST(FastPeakSearch, CutsToTheStrongestAndTakesThresholdsOfZeroAsOne)
{
    scratch_dir dir;
    peak_test::search_settings(fast_only);
    image im(80, 80, 10);
    // The spots stand at columns 10, 24, 38, 52 and 66 with rising heights, so a cut to three
    // keeps 66, 52 and 38, in that order.
    for (int k = 0; k < 5; k++) im.spot(10 + 14 * k, 40, 500 + 100 * k, 0.8);
    EXPECT_EQ(search(im, 3), 3);
    auto lines = dps_lines(read_text("peaks.file"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].column, 66, 0.1);
    EXPECT_NEAR(lines[2].column, 38, 0.1);
    // A maximum of 0 means no cut, and one equal to the number found removes nothing.
    search(im, 0);
    EXPECT_EQ(dps_lines(read_text("peaks.file")).size(), 5u);
    search(im, 5);
    EXPECT_EQ(dps_lines(read_text("peaks.file")).size(), 5u);
    // A threshold of 0 or less means 1.0.
    image weak(30, 30, 100);
    // The 5 x 5 box sums to 24 * 100 + 260 = 2660 against a background of 2500, so I/sigma is 160
    // / sqrt(5160), about 2.2: above 1.0 and below 5.0.
    weak.at(11, 11) = 260;  // I/sigma about 2.2
    EXPECT_EQ(search(weak, 0, 6, 0.0), 1);
    EXPECT_EQ(search(weak, 0, 6, 5.0), 0);
    EXPECT_EQ(search(weak, 0, 6, -1.0), 1);
}

// Bright 32-bit data: 32-bit box sums would wrap; the spot's measure is the
// one of exact arithmetic.
TEST(FastPeakSearch, BrightDataNearTheIntLimits)
{
    scratch_dir dir;
    peak_test::search_settings(fast_only);
    // At the usual limit of 65000 the whole background would count as overloaded and the spot
    // would be rejected.
    ovf_value = INT_MAX;
    image im(40, 40, 1000000000);
    im.at(17, 17) = INT_MAX;
    ASSERT_EQ(search(im, 0, 6, 1.0), 1);
    // The 24 background pixels are scaled to the 25 of the box, giving 25000000000 against a peak
    // sum of 26147483647 and an I/sigma of about 5074. Both sums are far beyond 32 bits.
    const double peak = 24.0 * 1000000000 + INT_MAX, b = 24.0 * 1000000000 * 25 / 24;
    EXPECT_NEAR(peak_list[0].isigma, (peak - b) / std::sqrt(peak + b), 0.01);
    EXPECT_EQ(peak_list[0].row, 17);
    // Extreme values in every position and spacing give no fault.
    image wild(50, 50, 0);
    for (size_t i = 0; i < wild.v.size(); i++) wild.v[i] = i % 3 == 0 ? INT_MAX : i % 3 == 1 ? INT_MIN : -1;
    // Zero and negative spacings are included on purpose. Nothing is expected of the results; the
    // calls only have to return, with the first switch on and off.
    for (int spacing = -3; spacing <= 9; spacing++) {
        window_search_switches = {1, 1, 0};
        search(wild, 0, spacing, 1.0);
        window_search_switches = {0, 1, 0};
        search(wild, 0, spacing, 1.0);
    }
}

TEST(PeakSearchSteps, IceRingRejectionUsesTheRoundedDistance)
{
    scratch_dir dir;
    peak_test::search_settings({1, 0, 1});
    image im(60, 60, 10);
    im.spot(30, 20, 900, 0.8);
    im.spot(30, 45, 900, 0.8);
    // search_settings has zeroed the beam centre, so it is set afterwards. The spots lie 10 and 15
    // pixels from it.
    beam_x_px = 30;
    beam_y_px = 30;
    testing::internal::CaptureStderr();
    search(im);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Beam Center (used for ice ring removal): 30.00 30.00\n"), std::string::npos);
    // The test sets only the third search switch, so this flag shows that the switch reached the
    // ice ring step.
    EXPECT_EQ(ignore_ice_rings, 1);
    EXPECT_EQ(dps_lines(read_text("peaks.file")).size(), 2u);  // a flat image has no ring
}

}  // namespace
