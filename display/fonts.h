// Interface fonts: the twelve fonts of the windows, loaded from built-in
// candidate lists at three times their nominal size; single fonts by name with
// fixed fallbacks; the program's font directory in the X server's font path.
#pragma once
#include <X11/Xlib.h>

#include <functional>

#include "display/xstate.h"

constexpr int font_candidate_count = 10;

// The built-in candidate names of each interface font, in the order tried, at
// their nominal sizes (never written; the scaled names are made per attempt).
extern const char* const font_choices[interface_font_count][font_candidate_count];

// Factor applied to the first numeric field of each candidate of font i (1 = none).
double font_scale_factor(int font);

// How a candidate is loaded: XLoadQueryFont, or a stand-in in tests.
using font_query = std::function<XFontStruct*(Display*, const char*)>;

// Loads the twelve interface fonts into fonts, font_lists and qelm_fontName,
// each from the first of its scaled candidates that loads and makes a font
// list. 0, or -1 (after listing its candidates) when a font has none that loads.
// The server is asked which candidates it has and then for the first of each
// font, every candidate in one round trip and every font in another; only a
// font that fails to open after all is tried further one candidate at a time.
int load_fonts(Display* d);

// load_fonts through query. 0 when every font loaded; -1 after the listing of
// the candidates of the first font that has none (nothing is ended here).
int load_fonts_with(Display* d, font_query query);

// One font by name with fallbacks: the name; with "*courier" replaced by "*" or
// "-*-lucidatypewriter" by "-*-*"; then "fixed". Null when not even "fixed"
// loads (said, unless no name was given).
XFontStruct* load_font(Display* d, const char* name);

// Puts the font directory ("-fp", else $DERORIZ; "fonts" appended when
// DERORIZ is set) in front of the server's font path, unless the path already
// holds it or the directory has no fonts.dir. 1 when the path was set, else 0.
int add_font_path(Display* d);

// X error handler while the font path is set: says so; the old path stays.
int fontpath_error_handler(Display* d, XErrorEvent* error);
