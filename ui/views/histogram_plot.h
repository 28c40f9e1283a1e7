// The Line window's histogram plot, X side.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// Plots bins of hist (number -1: the previous range and scale) into window;
// cursor_a, cursor_b are x positions of contrast cursors (-1 none); mode
// -1000 redraws all, 1234 only keeps the scale. Nothing when an argument is null.
void draw_histogram(Display* d, Window window, GC gc, XFontStruct* font, int32_t* hist, int bins, int cursor_a,
                    int cursor_b, int mode);

// What draw_histogram keeps between calls.
struct hist_plot_record {
    int nbins = 0;            // bin count of the last call that set a range
    int low = 0;              // first bin of the plot
    int high = 0;             // bin at the plot's right edge
    int scale = 0;            // count shown at the top before zoom
    int margin = 0;           // left margin of the last full redraw, pixels
    int min_marker_x = 0;     // x of the contrast minimum's marker as last drawn
    int max_marker_x = 0;     // x of the contrast maximum's marker as last drawn
    double zoom_base = 1.0;   // vertical zoom at the start of a drag
    double zoom = 1.0;        // current vertical zoom
    int cursor_x = -1;        // red cursor cross, -1 when none is drawn
    int cursor_y = -1;
    char last_readout[64] = "";  // readout text last drawn at the top right
};
extern hist_plot_record hist_plot_state;  // the histogram plot's state
