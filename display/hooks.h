// Where the display pipeline reaches the windows above it: the overlays drawn
// over a new picture, the Magnify view that follows it and the colour bar's
// value labels; the Magnify view takes its prediction overlay from here too,
// since the predictions' window sits beside the views, not under them. The windows fill the table at start-up (ui/hooks.h); until
// then every entry does nothing, so the pipeline runs alone in tests.
#pragma once
#include <X11/Xlib.h>

struct display_hooks_table {
    void (*draw_rings)();                  // resolution rings over the picture
    void (*draw_beam_center)(int also_image);  // the beam-centre cross
    void (*draw_predictions)(int index);   // predicted spots (-1: all of them)
    void (*draw_magnify_predictions)(int index);  // the same over the Magnify view
    int (*magnify_window_shown)();         // 1 while the Magnify window is up
    void (*draw_magnify)(int x, int y, int a, int b, int c);  // Magnify view refresh
    void (*draw_plot_axes)(Window window, GC gc, XFontStruct* font, int width, int height, int low,
                           int high, int log_scale);  // value labels of the colour bar
};

// The installed hooks.
extern display_hooks_table display_hooks;
