// The Control window's arithmetic, without the toolkit: the window's place on
// the screen (the dialogs' places are ui/support/placement.h), the ramp
// shape of the contrast slider, what the contrast limit fields take, the factors
// behind the selectors' codes.
#pragma once

#include "core/number_check.h"
#include "ui/support/placement.h"

// The Control window's screen position for a screen screen_width pixels wide
// and the "-win_pos_delta_x"/"-win_pos_delta_y" shifts: multiples of 3 (int
// arithmetic, truncating); a position below 0, which would be out of sight,
// becomes 3. 0 means "keep the shell's own 1131, 177".
void control_window_position(int screen_width, int delta_x, int delta_y, int* x, int* y);

// Width and height of the Control window's layout, pixels, and the height
// of the menu bar across its top.
constexpr int control_layout_width = 867, control_layout_height = 1527;
constexpr int control_bar_height = 75;
constexpr int control_message_top = 993;  // the message area's top row in the layout; the controls lie above it
// Where the Control window shows on a screen_width x screen_height screen
// (a computed coordinate of 0 shows the shell's own 1131 or 177), its layout
// fitted to the screen with scroll bars bar pixels wide (fit_dialog).
window_box control_window_box(int screen_width, int screen_height, int delta_x, int delta_y, int bar);

// alpha of the colour ramp for a slider value 0..100 (single precision):
// 7.0 at the bottom, 1.3 in the middle, 0.5 at the top.
float alpha_for_slider(int value);

// What a contrast limit field takes: a number within the values an image
// holds (the int range), truncated toward zero. maximum: the maximum's field.
number_rule contrast_limit_rule(bool maximum);

// The Magnify factor of a magnification toggle's code, -1 for a code above 7.
int magnification_for_code(unsigned long code);

// Display scale of a fixed scale toggle's code (0 100%, 1 50%, 2 25%); 0 for others.
double fixed_scale_for_code(long code);

// The "Auto" fit: the smaller of window_width / width and window_height /
// height (the height ratio on a tie) in single precision; current while a
// size is 0 or negative.
double auto_fit_ratio(int window_width, int window_height, int width, int height, double current);
