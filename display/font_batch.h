// Many fonts asked of the server at once: which names match a font, and the
// fonts of a list of names opened and described, one round trip for each
// list instead of one per font.
#pragma once
#include <X11/Xlib.h>

#include <string>
#include <vector>

// For each name: whether the server has a font it matches.
std::vector<bool> fonts_listed(Display* d, const std::vector<std::string>& names);

// The fonts of names opened and described, as XLoadQueryFont makes them
// (XFreeFont frees each); null where a name opens no font.
std::vector<XFontStruct*> open_fonts(Display* d, const std::vector<std::string>& names);

// Whether XLoadQueryFont treats the name as one of the locale's fonts (a
// name ending in its charset registry and "-*"): such a name is loaded the
// usual way, never in a batch.
bool names_locale_font(const std::string& name);
