// Box statistics and the three-point measurements of Shift-clicks.
#pragma once
#include <cstdint>

// Count, average, standard deviation and extremes of the values in the
// w x h box with top-left pixel (x0, y0), pixels outside the image left out;
// all 0 when no pixel of the box is in the image.
struct box_stats {
    int64_t n;
    double average;
    double sdev;
    double min;
    double max;
};
box_stats box_statistics(const int32_t* data, int nx, int ny, int x0, int y0, int w, int h);

// What three measuring points give (y counted upwards): the angle at point 1,
// or, when two or three of them coincide (closer than 3 pixels), the
// detector's rotation seen from the crystal. Angles in degrees.
struct three_point_result {
    int is_angle;       // 1: angle holds the angle; 0: the two rotations
    double angle;       // angle at point 1 between the lines to points 0 and 2
    double horizontal;  // horizontal rotation
    double vertical;    // vertical rotation
};
three_point_result measure_three_points(const double x[3], const double y[3], double pixel_size, double distance,
                                        double beam_x, double beam_y);

// Adds measuring point (x, y) (image pixels) and prints it; at the third
// point prints the angle or the rotations, and starts a new set.
void measure_angles(double x, double y);
