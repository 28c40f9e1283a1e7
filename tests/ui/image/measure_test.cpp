/*
 * Checks pixel statistics over a box and the geometry read from three picked points, using small
 * inputs whose answers can be worked out by hand. The box and three-point tests walk tables of
 * cases, each traced by its label, while the expected rotations come from a Python process started
 * for each expression. The last test instead drives a function that remembers points between
 * calls, so it sets the globals first and compares the text captured from stderr.
 */
#include "ui/image/measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/raw_layout.h"

namespace {

// A negative sdev means the deviation is not compared for that case; the other expected values are
// checked in every case.
struct box_case {
    const char* what;
    int x0, y0, w, h;
    int64_t n;
    double average, sdev, min, max;
};

// A 20 x 10 image of value 10 with a few marked pixels.
std::vector<int32_t> marked_image()
{
    // Pixels are stored row by row, so (x, y) is at y * 20 + x. The two huge values cancel in a
    // sum, leaving 196 * 10 - 1 + 30 = 1989 for the whole image, an average of 9.945.
    std::vector<int32_t> v(200, 10);
    v[5 * 20 + 15] = 2000000000;  // (15, 5)
    v[5 * 20 + 16] = -2000000000; // (16, 5)
    v[0] = -1;                    // (0, 0), masked
    v[9 * 20 + 19] = 30;          // (19, 9)
    return v;
}

TEST(BoxStatistics, ClippedSumsAndTrueExtremes)
{
    // Deviations divide by n - 1: the clipped box keeps 10, 10, 10 and 30, mean 15, squares 75 +
    // 225 = 300, and 300 / 3 = 100 gives 10. Boxes without pixels expect zero throughout.
    const box_case cases[] = {
        {"plain box", 2, 2, 4, 3, 12, 10, 0, 10, 10},
        {"10-pixel box x-5..x+4 about x=10 leaves x+5 out", 5, 0, 10, 1, 10, 10, 0, 10, 10},
        {"masked -1 counts", 0, 0, 2, 1, 2, 4.5, std::sqrt(60.5), -1, 10},
        {"clipped at the bottom-right edge", 18, 8, 5, 5, 4, 15, 10, 10, 30},
        {"values beyond 1e9", 15, 5, 2, 1, 2, 0, std::sqrt(8e18), -2e9, 2e9},
        {"a huge typed box is the whole image", -500000, -500000, 1000000, 1000000, 200,
         (196 * 10.0 - 1 + 30) / 200.0, -1, -2e9, 2e9},
        {"wholly outside", 40, 40, 5, 5, 0, 0, 0, 0, 0},
        {"empty size", 3, 3, 0, 4, 0, 0, 0, 0, 0},
    };
    std::vector<int32_t> image = marked_image();
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.what);
        box_stats s = box_statistics(image.data(), 20, 10, c.x0, c.y0, c.w, c.h);
        EXPECT_EQ(s.n, c.n);
        // The absolute term keeps a tolerance when the expected average is 0.
        EXPECT_NEAR(s.average, c.average, 1e-6 * std::fabs(c.average) + 1e-9);
        if (c.sdev >= 0) {
            EXPECT_NEAR(s.sdev, c.sdev, 1e-6 * c.sdev + 1e-9);
        }
        EXPECT_EQ(s.min, c.min);
        EXPECT_EQ(s.max, c.max);
    }
    // A flat box whose rounding would make the variance negative reads 0.
    std::vector<int32_t> flat(9, 123457);
    EXPECT_EQ(box_statistics(flat.data(), 3, 3, 0, 0, 3, 3).sdev, 0.0);
}

// The rotations as Debian's python computes them from the same points.
double python_value(const std::string& expression)
{
    // The expression sits inside single quotes for the shell, so it must not contain one itself.
    // repr prints enough digits to read the same double back.
    std::string command = "/usr/bin/python3 -c 'import math; print(repr(" + expression + "))'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return NAN;
    char line[128] = "";
    if (!std::fgets(line, sizeof line, p)) line[0] = '\0';
    pclose(p);
    // No output, as when the interpreter is missing, gives NAN, which fails EXPECT_NEAR instead of
    // passing unnoticed.
    return line[0] ? std::atof(line) : NAN;
}

TEST(MeasureThreePoints, AngleOrRotationsAsPythonComputesThem)
{
    // The Python expressions repeat these numbers as literals, so a change here must be made there
    // too.
    const double pixel = 0.1, dist = 100, bx = 50, by = 40;
    struct three {
        const char* what;
        double x[3], y[3];
        int is_angle;
        double angle;
        const char* horizontal;  // python expressions
        const char* vertical;
    };
    const three cases[] = {
        {"right angle at point 1", {0, 10, 10}, {0, 0, 20}, 1, 90, "", ""},
        {"straight line: 180, the acos argument held at -1", {0, 3.3, 9.9}, {0, 1.1, 3.3}, 1, 180, "", ""},
        {"one spot", {300, 301, 302}, {200, 201, 200}, 0, 0, "math.degrees(math.atan2(50 - 301 * 0.1, 100))",
         "math.degrees(math.atan2(40 - (200 + 201 + 200) / 3 * 0.1, 100))"},
        {"points 0 and 1 together", {100, 101, 400}, {100, 100, 250}, 0, 0,
         "math.degrees(math.atan2((400 - 100.5) * 0.1, 100))", "math.degrees(math.atan2((250 - 100) * 0.1, 100))"},
        {"points 1 and 2 together", {10, 200, 201}, {20, 300, 302}, 0, 0,
         "math.degrees(math.atan2((10 - 200.5) * 0.1, 100))", "math.degrees(math.atan2((20 - 301) * 0.1, 100))"},
        {"points 2 and 0 together", {50, 500, 51}, {60, 70, 61}, 0, 0,
         "math.degrees(math.atan2((500 - 50.5) * 0.1, 100))", "math.degrees(math.atan2((70 - 60.5) * 0.1, 100))"},
    };
    for (const three& c : cases) {
        SCOPED_TRACE(c.what);
        three_point_result r = measure_three_points(c.x, c.y, pixel, dist, bx, by);
        // Stops the test on a mismatch, since the branch below picks which result fields are
        // meaningful.
        ASSERT_EQ(r.is_angle, c.is_angle);
        if (c.is_angle) {
            EXPECT_FALSE(std::isnan(r.angle));
            EXPECT_NEAR(r.angle, c.angle, 1e-6);
            // Angle cases carry empty expressions, which must not reach Python.
            continue;
        }
        EXPECT_NEAR(r.horizontal, python_value(c.horizontal), 1e-9);
        EXPECT_NEAR(r.vertical, python_value(c.vertical), 1e-9);
    }
}

TEST(MeasureAngles, PrintsEachPointAndTheResultOfEveryThird)
{
    image_ny = 100;
    pixelsize = 0.1;
    detector_distance = 100;
    // Capture has to begin before the first point, because each call prints at once.
    testing::internal::CaptureStderr();
    measure_angles(10, 90);  // y counted upwards: 9
    measure_angles(20, 90);
    measure_angles(20, 80);
    // The count starts again at #1 after a third point, so this test also relies on no unfinished
    // set being left by earlier calls.
    measure_angles(5, 5);
    measure_angles(5, 5);
    measure_angles(5, 5);  // three at one spot: the rotations
    std::string out = testing::internal::GetCapturedStderr();
    // Cuts at the second round's point 2; the "(5" skips the first round's "Point #2 (20.00".
    EXPECT_EQ(out.substr(0, out.find("Point #2 (5")),
              "Point #1 (10.00,90.00)\nPoint #2 (20.00,90.00)\nPoint #3 (20.00,80.00)\nAngle = 90.000000\n"
              "Point #1 (5.00,5.00)\n");
    // Only the labels are matched here, not the rotation figures.
    EXPECT_NE(out.find("Point #3 (5.00,5.00)\nHorizontal Rotation = "), std::string::npos);
    EXPECT_NE(out.find("\nVertical Rotation   = "), std::string::npos);
}

}  // namespace
