#include "ui/views/xstate.h"

Widget statWindow = nullptr;
Window line_win = 0;
Pixmap magnify_pixmap = 0;
Drawable magnify_drawable = 0;
std::vector<uint8_t> mag_buffer;
GC line_gc = nullptr;
XFontStruct* line_font = nullptr;
XFontStruct* mag_value_font = nullptr;
XFontStruct* mag_font_medium100 = nullptr;
XFontStruct* mag_font_medium80 = nullptr;
