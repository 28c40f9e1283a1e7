/*
 * Answers questions about resource names, colours, fonts and raw values by exact comparison
 * against fixed tables, without calling the toolkit. The lookups keep no state: an unknown name
 * falls through to a neutral answer (value unscaled, null pixel, "fixed"). Only the font warnings
 * have memory, held in a list the caller owns.
 */
#include "ui/support/resource_rules.h"

#include <cstdint>
#include <cstring>

#include "display/state.h"

namespace {

const char* const geometry_names[] = {
    "borderWidth", "bottomOffset", "height", "highlightThickness", "indicatorSize", "leftOffset", "margin",
    "marginBottom", "marginHeight", "marginLeft", "marginRight", "marginTop", "marginWidth", "rightOffset",
    "scaleWidth", "shadowThickness", "spacing", "topOffset", "width", "x", "y",
};

// Holds the address of the pixel variable, not its value, so a lookup sees whatever the variable
// contains when it is read.
struct color_shortcut {
    const char* name;
    const unsigned long* pixel;
};
const color_shortcut color_shortcuts[] = {
    {"Black", &black_pixel},           {"White", &white_pixel},
    {"#ff3232", &red_pixel},           {"Peach Puff", &peach_puff_pixel},
    {"Papaya Whip", &papaya_whip_pixel}, {"Gray40", &gray40_pixel},
    {"Gray65", &gray65_pixel},         {"#729fff", &select_pixel},
};

const char* const lucida_bold = "-*-lucida-bold-r-*-*-*-120-75-75-*-*-iso8859-1";
const char* const bookman_bold = "-urw-urw bookman l-bold-r-*-*-*-120-75-75-*-*-iso8859-1";

}  // namespace

bool is_geometry_resource(const char* name)
{
    if (!name) return false;
    for (const char* g : geometry_names)
        if (std::strcmp(name, g) == 0) return true;
    return false;
}

// A "width" of 100 becomes 300, while a "foreground" of 100 stays 100.
long geometry_value(const char* name, long value)
{
    return is_geometry_resource(name) ? value * interface_scale : value;
}

const unsigned long* shortcut_pixel(const char* color_name)
{
    if (!color_name) return nullptr;
    for (const color_shortcut& c : color_shortcuts)
        if (std::strcmp(color_name, c.name) == 0) return c.pixel;
    return nullptr;
}

const char* replacement_font(const char* font_name)
{
    return (font_name && std::strcmp(font_name, lucida_bold) == 0) ? bookman_bold : "fixed";
}

// Once the list is full, a new name is not remembered, so it returns true again on each later
// call. font_name must not be null.
bool note_font_warning(warned_font_list& list, const char* font_name)
{
    for (const std::string& n : list.names)
        if (n == font_name) return false;
    if (list.names.size() < warned_font_capacity) list.names.emplace_back(font_name);
    return true;
}

// Copying with memcpy avoids any alignment demand on addr. The narrow sizes are sign-extended: a
// single byte 0xFF comes back as -1, not 255.
long read_converted_value(const void* addr, unsigned size)
{
    switch (size) {
    case 1: { int8_t v; std::memcpy(&v, addr, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, addr, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, addr, 4); return v; }
    default: {
        long v = 0;
        std::memcpy(&v, addr, size < sizeof v ? size : sizeof v);
        return v;
    }
    }
}
