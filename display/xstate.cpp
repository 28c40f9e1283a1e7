/*
 * Holds the definitions of the X handles, tables and cached metrics that the display pipeline
 * shares, each with its start value. A file-local snapshot then takes in the same variables, and
 * reset_display_xstate writes the start values back through it. The snapshot has to stay below
 * them, because objects in one source file are initialised in the order they are written.
 */
#include "display/xstate.h"
#include "core/start_values.h"

Display* display = nullptr;
int screen_number = 0;
Visual* visual = nullptr;
XVisualInfo visual_info = {};
Visual* default_visual = nullptr;
Colormap default_colormap = 0;
Colormap colormap = 0;

// XDestroyImage frees the data along with the structure, so the borrowed data pointer has to be
// detached before this image is destroyed.
XImage* image_ximage = nullptr;
Pixmap image_pixmap = 0;
Drawable image_drawable = 0;
GC image_gc = nullptr;
GC dashed_gc = nullptr;
GC solid_gc = nullptr;

// Zero would read as a settled no, so a reset has to bring back -1 rather than clear this.
int server_zoom_support = -1;
XRenderPictFormat* render_format = nullptr;
GC frame_gc = nullptr;
server_frame image_frame;
server_frame magnify_frame;
XErrorHandler frame_outside_handler = nullptr;
int frames_watched = 0;

Cursor crosshair_cursor = 0;
Cursor busy_cursor = 0;
Pixmap icon_pixmap = 0;
XImage* icon_ximage = nullptr;
std::vector<uint8_t> icon_pixels;

XFontStruct* fonts[interface_font_count] = {};
XmFontList font_lists[interface_font_count] = {};
char qelm_fontName[interface_font_count][font_name_size] = {};
XFontStruct* image_font = nullptr;
XFontStruct* magnify_font = nullptr;
XFontStruct* ring_font = nullptr;
XFontStruct* mag_font_bold120 = nullptr;
XFontStruct* mag_font_bold140 = nullptr;
XFontStruct* colorscale_font = nullptr;

glyph_pixmap image_glyphs[glyph_table_size] = {};
glyph_pixmap mag_glyphs_bold120[glyph_table_size] = {};
glyph_pixmap mag_glyphs_bold140[glyph_table_size] = {};
glyph_pixmap ring_glyphs[glyph_table_size] = {};
glyph_text_metrics glyph_metrics = {};

Widget app_shell = nullptr;
Widget image_shell = nullptr;
Widget imageWindow = nullptr;
Widget image_drawingArea = nullptr;
Window image_win = 0;
Window magnify_win = 0;
GC magnify_gc = nullptr;
Window color_window = 0;
Widget textwindow = nullptr;
Widget qelmworking_text = nullptr;

namespace {
// A variable added above must also be listed here, or a reset leaves its old value in place. The
// arrays go through zero_start, which fits only because they start as all zeros.
const start_snapshot starts(display, screen_number, visual, visual_info, default_visual, default_colormap, colormap,
                            image_ximage, image_pixmap, image_drawable, image_gc, dashed_gc, solid_gc,
                            server_zoom_support, render_format, frame_gc, image_frame, magnify_frame,
                            frame_outside_handler, frames_watched, crosshair_cursor,
                            busy_cursor, icon_pixmap, icon_ximage, icon_pixels, zero_start(fonts),
                            zero_start(font_lists), zero_start(qelm_fontName), image_font, magnify_font, ring_font,
                            mag_font_bold120, mag_font_bold140, colorscale_font, zero_start(image_glyphs),
                            zero_start(mag_glyphs_bold120), zero_start(mag_glyphs_bold140), zero_start(ring_glyphs),
                            glyph_metrics, app_shell, image_shell, imageWindow, image_drawingArea, image_win,
                            magnify_win, magnify_gc, color_window, textwindow, qelmworking_text);
}  // namespace

void reset_display_xstate()
{
    starts.restore();
}
