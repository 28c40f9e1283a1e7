#include "display/xstate.h"
#include "core/start_values.h"

Display* display = nullptr;
int screen_number = 0;
Visual* visual = nullptr;
XVisualInfo visual_info = {};
Visual* default_visual = nullptr;
Colormap default_colormap = 0;
Colormap colormap = 0;

XImage* image_ximage = nullptr;
Pixmap image_pixmap = 0;
Drawable image_drawable = 0;
GC image_gc = nullptr;
GC dashed_gc = nullptr;
GC solid_gc = nullptr;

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

void reset_display_xstate()
{
    display = nullptr;
    screen_number = 0;
    visual = nullptr;
    reset_value(visual_info);
    default_visual = nullptr;
    default_colormap = 0;
    colormap = 0;
    image_ximage = nullptr;
    image_pixmap = 0;
    image_drawable = 0;
    image_gc = nullptr;
    dashed_gc = nullptr;
    solid_gc = nullptr;
    crosshair_cursor = 0;
    busy_cursor = 0;
    icon_pixmap = 0;
    icon_ximage = nullptr;
    reset_value(icon_pixels);
    reset_value(fonts);
    reset_value(font_lists);
    reset_value(qelm_fontName);
    image_font = nullptr;
    magnify_font = nullptr;
    ring_font = nullptr;
    mag_font_bold120 = nullptr;
    mag_font_bold140 = nullptr;
    colorscale_font = nullptr;
    reset_value(image_glyphs);
    reset_value(mag_glyphs_bold120);
    reset_value(mag_glyphs_bold140);
    reset_value(ring_glyphs);
    reset_value(glyph_metrics);
    app_shell = nullptr;
    image_shell = nullptr;
    imageWindow = nullptr;
    image_drawingArea = nullptr;
    image_win = 0;
    magnify_win = 0;
    magnify_gc = nullptr;
    color_window = 0;
    textwindow = nullptr;
    qelmworking_text = nullptr;
}
