// X objects of the Magnify, Line and Statistics windows (display/xstate.h
// holds magnifyWindow and magnify_gc with the image window's objects;
// they are read there). Null or 0 until the windows exist.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

extern Widget statWindow;                    // top widget of the Statistics window
extern Window line_win;                      // X window of the Line drawing area
extern Pixmap magnify_pixmap;                // background pixmap of the Magnify window
extern Drawable magnify_drawable;            // where the Magnify picture goes: the Magnify window
extern std::vector<uint8_t> mag_buffer;      // Magnify picture, mag_width x mag_height display pixels
extern GC line_gc;                           // solid GC of the image window (profile lines)
extern XFontStruct* line_font;               // text of the Line window (interface font 8)
extern XFontStruct* mag_value_font;          // Magnify values (interface font 10, else magnify_font)
extern XFontStruct* mag_font_medium100;      // Magnify values, medium 10 point (interface font 7)
extern XFontStruct* mag_font_medium80;       // Magnify values, medium 8 point (interface font 6)
