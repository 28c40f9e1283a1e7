// The rules behind the widget argument lists of the window builders, without
// the toolkit: which resources are geometry (laid out at three times their
// nominal size), the interface colours answered from pixels set at start-up,
// the replacement of fonts the X server lacks, and the reading of a converted
// resource value.
#pragma once
#include <string>
#include <vector>

constexpr int interface_scale = 3;  // every geometry value is three times its nominal size

// 1 when name is one of the geometry resources ("width", "marginHeight", ...).
bool is_geometry_resource(const char* name);

// A value obtained at run time as it is stored under name: times three for a
// geometry resource, unchanged otherwise.
long geometry_value(const char* name, long value);

// The pixel variable (display/state.h) answering one of the eight interface
// colour names ("Black", "Peach Puff", "#729fff", ...), compared exactly; null for any other text.
const unsigned long* shortcut_pixel(const char* color_name);

// The font tried in place of a font the server does not have.
const char* replacement_font(const char* font_name);

// Fonts whose replacement has been reported: at most 32 names, never shrinking.
struct warned_font_list {
    std::vector<std::string> names;  // the fonts reported, in order
};
constexpr size_t warned_font_capacity = 32;

// True when the replacement of font_name is to be reported: it has not been
// reported before (the name is then remembered while there is room).
bool note_font_warning(warned_font_list& list, const char* font_name);

// A converted resource value of size bytes at addr, widened to a long: sizes
// 1, 2 and 4 as signed integers of that size, any other size as the first
// bytes (at most a long's worth) of a little-endian long. Never reads beyond size.
long read_converted_value(const void* addr, unsigned size);
