// The display pipeline's X objects: the connection and visual, the image
// window's picture, pixmap and graphics contexts, cursors, icon, fonts and
// glyph tables. Plain values of the same pipeline are in display/state.h.
// The widgets here are the ones the pipeline draws into; the window builders
// and start-up write them once, when the windows are built.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <vector>

#include "display/server_frame.h"

// --- connection and visual (select_visual) ---
extern Display* display;            // the X connection; null until start-up opens it
extern int screen_number;           // the display's default screen
extern Visual* visual;              // the visual of every window, pixmap and X image
extern XVisualInfo visual_info;     // the chosen visual's full record
extern Visual* default_visual;      // the screen's default (root) visual
extern Colormap default_colormap;   // the screen's default colormap
extern Colormap colormap;           // the colormap in use

// --- the picture ---
extern XImage* image_ximage;  // X image of the current picture (data owned by main_image); null = none
extern Pixmap image_pixmap;   // off-screen pixmap behind the image window; 0 = none
extern Drawable image_drawable;  // where pictures and overlays go: image_pixmap or image_win
extern GC image_gc;           // GC of the image window (and the colour bar)
extern GC dashed_gc;          // the last GC made by make_dashed_gc
extern GC solid_gc;           // the last GC made by make_solid_gc

// --- the server's enlargements (RENDER) ---
extern int server_zoom_support;           // -1 not asked yet; 1 the server enlarges with a transform, 0 it cannot
extern XRenderPictFormat* render_format;  // the visual's picture format (direct colour); null = none
extern GC frame_gc;                       // GC of the puts into the frames' pixmaps (never clipped); null = none
extern server_frame image_frame;          // the image window's frame at its own size
extern server_frame magnify_frame;        // the Magnify window's region at its own size
extern XErrorHandler frame_outside_handler;  // the error handler in force when the frames' watch began
extern int frames_watched;                // 1 while a frame awaits the server's word (its errors are the frame's)

// --- cursors and icon ---
extern Cursor crosshair_cursor;  // normal cursor of the image and Magnify drawing areas
extern Cursor busy_cursor;       // clock-face cursor shown while busy
extern Pixmap icon_pixmap;       // the image shell's icon; 0 = none
extern XImage* icon_ximage;      // client image last put into the icon (data never freed with it)
extern std::vector<uint8_t> icon_pixels;  // the icon picture's display pixels, icon_ximage's data

// --- fonts ---
constexpr int interface_font_count = 12;
constexpr int font_name_size = 80;
extern XFontStruct* fonts[interface_font_count];    // the loaded interface fonts
extern XmFontList font_lists[interface_font_count];  // one Motif font list per loaded font
extern char qelm_fontName[interface_font_count][font_name_size];  // name each font was loaded under
extern XFontStruct* image_font;        // text of the image window (font 5 unless "-ifont"); set by start-up
extern XFontStruct* magnify_font;      // text of the Magnify window; set by start-up
extern XFontStruct* ring_font;         // "-rfont" font of ring labels; null = none
extern XFontStruct* mag_font_bold120;  // interface font 3 (Magnify values); set by start-up
extern XFontStruct* mag_font_bold140;  // interface font 11 (Magnify values); set by start-up
extern XFontStruct* colorscale_font;   // the colour bar's label font, loaded at its first drawing

// --- glyph text ---
// One character of an on-image glyph table: 1-bit pixmaps of the character,
// its outline and its erase mask, and the table's common cell size.
struct glyph_pixmap {
    Pixmap glyph;       // the character as the font draws it; 0 = not rendered
    Pixmap outline;     // the character grown by the outline rule
    Pixmap erase_mask;  // the character grown by the erase rule
    int cell_width;     // width of every cell of the table, pixels
    int cell_height;    // height of every cell of the table, pixels
};
constexpr int glyph_table_size = 256;
extern glyph_pixmap image_glyphs[glyph_table_size];        // readout text, from image_font
extern glyph_pixmap mag_glyphs_bold120[glyph_table_size];  // Magnify values, from font 3
extern glyph_pixmap mag_glyphs_bold140[glyph_table_size];  // Magnify values, from font 11
extern glyph_pixmap ring_glyphs[glyph_table_size];         // ring labels, from ring_font

// Metrics draw_glyph_text takes from the last font it was given.
struct glyph_text_metrics {
    XFontStruct* font;  // the font they were taken from; null = none yet
    int advance;        // cell advance per character, pixels
    int ring_x;         // x offset of the built-in ring over "A"
    int ring_y;         // y offset of the built-in ring over "A"
    int dot_x;          // x offset of the ring font's "." over "A"
    int dot_y;          // y offset of the ring font's "." over "A"
    int cell_width;     // cell width of the table last drawn
    int cell_height;    // cell height of the table last drawn
};
extern glyph_text_metrics glyph_metrics;  // cache of draw_glyph_text

// --- windows built by the window builders and start-up (written there; 0 or
// null until they exist, and every routine here does nothing with a missing one) ---
extern Widget app_shell;          // the application shell from toolkit initialisation
extern Widget image_shell;        // the image window's top-level shell
extern Widget imageWindow;        // the bulletin board inside image_shell that holds image_drawingArea
extern Widget image_drawingArea;  // the drawing area the picture is drawn into
extern Window image_win;          // X window of image_drawingArea
extern Window magnify_win;        // X window of the Magnify drawing area
extern GC magnify_gc;             // GC of the Magnify drawing area; its tile is the Magnify picture
extern Window color_window;       // X window of the Control window's colour bar
extern Widget textwindow;         // the Control window's message area (multi-line text)
extern Widget qelmworking_text;   // the Control window's busy field (text field)

// Writes the start values of the X state above: forgets the connection, its
// resources and the widgets without freeing them (their owners do).
void reset_display_xstate();
