// Graphics contexts of the overlays and the two pointer cursors.
#pragma once
#include <X11/Xlib.h>

// A GC on drawable for dashed overlays: black on white, width 1, double-dashed
// 5 on 5 off, projecting caps, mitre joins. Kept in dashed_gc and returned.
GC make_dashed_gc(Display* d, Drawable drawable);

// A GC for solid overlays: black on white, width 0, solid, butt caps, bevel
// joins. Kept in solid_gc and returned.
GC make_solid_gc(Display* d, Drawable drawable);

// Makes crosshair_cursor and busy_cursor (32 x 32, hot spot (15, 16); 16 x 16,
// hot spot (7, 8), with "-small_cursor" or when the server's best size is
// smaller) and defines the crosshair on the image and Magnify areas.
void create_cursors();
