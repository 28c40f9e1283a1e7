// X objects of the Magnify, Line and Statistics windows (display/xstate.h
// holds magnifyWindow and magnify_gc with the image window's objects;
// they are read there). Null or 0 until the windows exist.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern Widget statWindow;                    // top widget of the Statistics window
extern Window line_win;                      // X window of the Line drawing area
extern Pixmap magnify_pixmap;                // background pixmap of the Magnify window
extern Drawable magnify_drawable;            // where the Magnify picture goes: magnify_pixmap; 0 = none yet
extern std::vector<uint8_t> mag_buffer;      // Magnify picture, mag_width x mag_height display pixels
extern GC line_gc;                           // solid GC of the image window (profile lines)
extern XFontStruct* line_font;               // text of the Line window (interface font 8)
extern XFontStruct* mag_value_font;          // Magnify values (interface font 10, else magnify_font)
extern XFontStruct* mag_font_medium100;      // Magnify values, medium 10 point (interface font 7)
extern XFontStruct* mag_font_medium80;       // Magnify values, medium 8 point (interface font 6)
// Resizes mag_buffer to bytes; false (buffer untouched) when memory cannot be
// had. Tests put in one that fails.
extern bool (*resize_mag_buffer)(std::vector<uint8_t>& buffer, size_t bytes);
extern size_t mag_buffer_area;               // pixels mag_buffer was last sized for (width x height)

// What magnify_pixmap holds, so that a redraw of the same picture sends
// nothing: the Pixels picture (and its labels) last put there, valid until
// anything else is drawn into the pixmap or it is made anew.
struct magnify_shown_picture {
    int valid = 0;                 // 1 while magnify_pixmap holds the picture below, its labels and nothing else
    int by_server = 0;             // 1 when the server enlarged it from magnify_frame, 0 when mag_buffer was put
    int magnification = 0;         // the picture's magnification
    int width = 0;                 // its size, pixels
    int height = 0;
    int cols = 0;                  // the region's cells across and down
    int rows = 0;
    std::vector<uint8_t> cells;    // the region's display pixels it was enlarged from
    std::vector<int32_t> labels;   // the values labelled over it, row-major; empty = no labels
};
extern magnify_shown_picture mag_shown;

// The OpenGL 3-D view (ui/views/gl_view.cpp).
typedef struct __GLXcontextRec* GLXContext;
extern GLXContext gl_context;                // context current on magnify_win; null = none (X mesh)
extern int gl_last_width;                    // window size the projection was set for; 0 = none yet
extern int gl_last_height;
extern int gl_mesh_x0;                       // region display list 1 was built for
extern int gl_mesh_y0;
extern int gl_mesh_nx;                       // 0 = no list yet
extern int gl_mesh_ny;

// Writes the start values of the views' X state above (forgets, does not free).
void reset_views_xstate();
