/*
 * Turns screen sizes, slider values and toggle codes into numbers by arithmetic that keeps no
 * state. The window box builds on the position function and reads a 0 from it as a request for the
 * default place. The selector functions answer an unknown code with a value the caller can test,
 * -1 or 0.0.
 */
#include "ui/control/rules.h"

#include <cmath>

namespace {

// Division has already truncated toward zero: a screen 2740 wide without shift gives -2 / 3 * 3 =
// 0, which stays 0, while 1920 gives -822 and becomes 3.
int shown_position(int computed) { return computed < 0 ? 3 : computed; }

// The slider's two exponent constants, rounded to single precision.
const float slope_low = float(std::log(2.6) / 50);         // 0.019110229
const float slope_high = float(std::log(7.0 / 1.3) / 50);  // 0.033670917

}  // namespace

void control_window_position(int screen_width, int delta_x, int delta_y, int* x, int* y)
{
    *x = shown_position((screen_width + delta_x - 2742) / 3 * 3);
    *y = shown_position((delta_y + 95) / 3 * 3);
}

window_box control_window_box(int screen_width, int screen_height, int delta_x, int delta_y, int bar)
{
    int x = 0, y = 0;
    control_window_position(screen_width, delta_x, delta_y, &x, &y);
    return fit_dialog(screen_width, screen_height, delta_y, x ? x : 1131, y ? y : 177, control_layout_width,
                      control_layout_height, bar);
}

float alpha_for_slider(int value)
{
    int a = 100 - value;
    // The halves meet at a = 50: the lower one ends at 0.5 * 2.6 = 1.3, the factor this one starts
    // from.
    if (a > 50) return float(1.3 * std::exp((a - 50) * double(slope_high)));
    return float(0.5 * std::exp(double(float(a) * slope_low)));
}

number_rule contrast_limit_rule(bool maximum)
{
    return truncated_int_rule(maximum ? "Contrast maximum" : "Contrast minimum");
}

int magnification_for_code(unsigned long code)
{
    static const int factors[8] = {4, 8, 16, 32, 64, 1, 2, 128};
    return code <= 7 ? factors[code] : -1;
}

double fixed_scale_for_code(long code)
{
    switch (code) {
    case 0: return 1.0;
    case 1: return 0.5;
    case 2: return 0.25;
    default: return 0.0;
    }
}

double auto_fit_ratio(int window_width, int window_height, int width, int height, double current)
{
    if (window_width <= 0 || window_height <= 0 || width <= 0 || height <= 0) return current;
    double across = double(window_width) / width, down = double(window_height) / height;
    return float(down > across ? across : down);
}
