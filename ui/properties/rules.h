// The Properties window's rules, free of X: what its number fields take, the
// three field applies, the thickness steps and outline widths, the change of
// profile tool, the re-plot, the ring choices and the slab choice. They act
// through a table of calls, so that the window hands them the real plots,
// outlines and redraws, and tests hand them spies.
#pragma once
#include "core/number_check.h"

constexpr int max_linewidth = 1000;  // thickest profile, image pixels (keeps width x magnification in range)

struct property_calls {
    void (*redraw)();                      // re-maps and shows the image (redraw_image)
    void (*line_profile)();                // the last line profile again, current settings
    void (*circle_profile)();              // the last circle profile again
    void (*radial_profile)();              // the last radial profile again
    void (*histogram)();                   // the Line window's whole histogram plot again
    void (*outline)(int width, int draw);  // the current tool's outline, width image pixels; draw 0 erases
    void (*erase_line)();                  // takes the line tool away in the image and Magnify windows
    void (*erase_circle)();                // takes the circle tool away in both windows (the image window forgets it)
    void (*repaint)();                     // image window again from its picture, overlays included
    void (*rings)();                       // the rings over what is shown
    void (*reload)();                      // loads again what the Load window names
};

// What the three number fields take: a threshold any int, the thickness 1
// ... max_linewidth; a fraction is cut toward zero ("12.9" is 12).
number_rule overload_rule();
number_rule underload_rule();
number_rule thickness_rule();

// A thickness held to 1 ... max_linewidth.
int clamp_linewidth(int width);
// The outline width in the image window: width x scale in single precision,
// rounded to the nearest integer, halves to even.
int image_outline_width(int width, float scale);
// The line tool's width in the Magnify window: width x magnification, but 1 stays 1.
int magnify_line_width(int width, int magnification);

// The profile the Line window shows plotted again (profiles only, by rb_mode).
void replot_profile(const property_calls& c);

// Return or leave in the overload field, whose value is v; shown: "Show Pixels >" is set.
void apply_overload(int v, bool shown, const property_calls& c);
// Return or leave in the underload field; shown: "Show Pixels <" is set.
void apply_underload(int v, bool shown, const property_calls& c);
// Return or leave in the Thickness field, whose value is typed.
void apply_thickness(int typed, const property_calls& c);
// An arrow: steps from the field's value typed; returns the width to show in the field.
int step_thickness(int typed, bool up, const property_calls& c);
// The program wrote value into the overload or underload field: it counts as applied.
void overload_field_written(int value);
void underload_field_written(int value);
// A "Show Pixels" toggle now on or off, with its field's value: redraws with an image.
void show_overloads(bool on, int v, const property_calls& c);
void show_underloads(bool on, int v, const property_calls& c);

// The radio rows, by the chosen toggle's user data.
void choose_interpolation(long u, const property_calls& c);
void choose_plot_mode(long u, const property_calls& c);
void choose_line_mode(long u, const property_calls& c);
void choose_sampling(long u, const property_calls& c);
void choose_rings(long u, const property_calls& c);
void choose_slab_combine(long u, const property_calls& c);

