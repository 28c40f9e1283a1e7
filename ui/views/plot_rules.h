// The arithmetic of the Line window's plots and the colour bar's labels: tick
// steps and positions, the histogram's bin range, count scale, contrast picks
// and markers, the vertical drag, and a profile's floor. No X here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 10 to the integer part (toward zero) of log10 |t|; 1 for |t| below 10.
double order_of(double t);

// The next step of one significant digit at or above t: 0.3 -> 1, 23 -> 30.
double nice_step(double t);

// One label of an axis: its value, its position along the axis (pixels) and text.
struct axis_label {
    double value;
    int at;
    std::string text;
};

// The left end of a label text_width pixels wide along the bottom of a
// window width pixels wide: centred on its tick at at, moved in from an edge
// it would run over (the last label of a profile sits at the right edge).
int bottom_label_left(int at, int text_width, int width);

// Which labels along the bottom are drawn: from the left, each one whose box
// (bottom_label_left, text_widths[i] wide) starts gap pixels or more right
// of the last one kept; the others would run into it and are dropped.
std::vector<bool> spaced_bottom_labels(const std::vector<axis_label>& labels, const std::vector<int>& text_widths,
                                       int width, int gap);

// Vertical count or value axis from vmin to vmax over base pixels (0 at the
// bottom); last_text is the label last formatted (the maximum's when no
// label is). A step below vmin has no label: it would lie below the plot.
std::vector<axis_label> plot_yaxis_labels(double vmin, double vmax, int base, std::string* last_text);

// The baseline of a label whose ink reaches ink_ascent rows above the
// baseline and ink_descent below, moved from baseline just far enough that
// the ink lies within the rows top .. bottom (top wins where they cannot hold it).
int baseline_within(int baseline, int ink_ascent, int ink_descent, int top, int bottom);

// The lowest row a value-axis label may take in a window height rows high
// whose font rises ascent rows: two rows above the tops of the labels along
// the bottom, which stand on the baseline height - 6 at the highest.
int yaxis_label_bottom(int height, int ascent);

// Value axis of a histogram over bins lo .. hi, binned by factor and offset,
// over the pixels margin + 1 .. width - 2.
std::vector<axis_label> hist_xaxis_labels(int width, int margin, int lo, int hi, double factor, double offset);

// Distance or angle axis of a profile of span (0 .. span) over margin + 1 .. width - 2.
std::vector<axis_label> profile_xaxis_labels(int width, int margin, float span);

// Colour-bar labels of the data values vmin .. vmax over h pixels, at offsets
// from the bottom, linear or logarithmic.
std::vector<axis_label> colour_bar_labels(int vmin, int vmax, int h, int logarithmic);

// The histogram's range for a new histogram from the contrast limits and the data's extremes.
int hist_high_bin(int cmin, int cmax, int data_min, int data_max, double offset, double factor);
int hist_low_bin(int cmin, int cmax, int data_min, double offset, double factor);

// Count shown at the top of a new histogram of nbins bins: the second-largest
// count from bin 6 on (bins 1 .. 5 too when that is below 500); -100000 for no bins.
int hist_count_scale(const int32_t* hist, int nbins, double factor);

// The vertical zoom during a Button 2 drag from drag_y0 to drag_y, from the committed zoom base.
double drag_zoom(double base, int drag_y0, int drag_y);

// Contrast limit of a pick at window x on a histogram plot (x limited to the plot).
int hist_pick_value(int x, int margin, double xscale, int low_bin, double factor, double offset);

// Window x of a contrast limit's marker.
int hist_marker_x(int limit, int margin, double xscale, int low_bin, double factor, double offset);

// The dashes of a marker on a plot of height h0: (top, bottom) y of each.
std::vector<std::pair<int, int>> marker_dashes(int h0);

// The floor of a profile plot from its samples: the minimum, raised below a
// lone zero minimum so the other values fill the plot; 100000 when no sample is below it.
float profile_floor(const float* values, int count, float* maximum, int* max_index);
