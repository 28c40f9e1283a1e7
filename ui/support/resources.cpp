/*
 * Fills Xt argument lists, with the caller's count as the index of the next free slot. Text values
 * go through convert_resource, which tries the colour shortcuts or the font fallback before the
 * general converter, and its ok flag then decides whether add_converted_arg keeps the slot. Array
 * bounds are not checked here, so the caller's array needs room for everything appended.
 */
#include "ui/support/resources.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>

#include "core/display_settings.h"
#include "core/messages.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/converters.h"
#include "ui/support/resource_rules.h"
#include "ui/support/state.h"

namespace {

// One argument at *count; the count advances (XtSetArg names its slot twice).
}  // namespace

void add_arg(Arg* args, int* count, const char* name, XtArgVal value)
{
    XtSetArg(args[*count], const_cast<char*>(name), value);
    (*count)++;
}

// Appends up to three arguments. Depth, visual and colormap go together because X rejects a window
// whose colormap or depth does not match its visual.
void add_visual_args(int* count, Arg* args)
{
    if (visual != default_visual) {
        add_arg(args, count, XmNdepth, depth);
        add_arg(args, count, XmNvisual, reinterpret_cast<XtArgVal>(visual));
        add_arg(args, count, XmNcolormap, colormap);
    } else if (private_colormap == 1) {
        add_arg(args, count, XmNcolormap, colormap);
        add_arg(args, count, XmNforeground, black_pixel);
    }
}

namespace {

// Loads the font just to learn whether the server has it, then frees it at once.
bool font_loads(Display* d, const char* name)
{
    if (!d) return true;  // nothing to ask: the toolkit's own conversion decides
    XFontStruct* font = XLoadQueryFont(d, name);
    if (!font) return false;
    XFreeFont(d, font);
    return true;
}

// The font to convert in place of name: name itself when the server has it,
// else its replacement (reported once per name), else "fixed".
const char* available_font(Display* d, const char* name)
{
    if (font_loads(d, name)) return name;
    const char* replacement = replacement_font(name);
    // For a missing lucida bold this is the third choice, after the bookman font; for other names
    // the replacement is already "fixed".
    if (!font_loads(d, replacement)) replacement = "fixed";
    if (note_font_warning(warned_fonts, name)) {
        report_warning("qelm: Can not open font: \"%s\". Trying: \"%s\"\n", name, replacement);
    }
    return replacement;
}

// Text containing '=' carries a font list tag, so it is not a plain font name to ask the server
// about and goes straight to the converter. If the conversion fails, "fixed" is converted instead
// and ok reports that second attempt.
long convert_font_list(Widget widget, const char* text, int size, Boolean* ok)
{
    if (!std::strchr(text, '=')) {
        Display* d = display ? display : (widget ? XtDisplay(widget) : nullptr);
        text = available_font(d, text);
    }
    long value = convert_string_resource(widget, text, XmRFontList, size, ok);
    if (*ok) return value;
    return convert_string_resource(widget, "fixed", XmRFontList, size, ok);
}

}  // namespace

long convert_resource(Widget widget, const char* text, const char* type, int size, Boolean* ok)
{
    *ok = False;
    if (!text || !type) return 0;
    if (std::strcmp(type, XmRPixel) == 0) {
        if (const unsigned long* pixel = shortcut_pixel(text)) {
            *ok = True;
            return static_cast<long>(*pixel);
        }
        return convert_string_resource(widget, text, type, size, ok);
    }
    if (std::strcmp(type, XmRFontList) == 0) return convert_font_list(widget, text, size, ok);
    return convert_string_resource(widget, text, type, size, ok);
}

void add_run_time_arg(Arg* args, int* count, const char* name, long value)
{
    add_arg(args, count, name, geometry_value(name, value));
}

// The slot at *count is written even when ok is false, so it must exist in the array although the
// count does not move.
void add_converted_arg(Arg* args, int* count, const char* name, long value, Boolean ok)
{
    XtSetArg(args[*count], const_cast<char*>(name), geometry_value(name, value));
    if (ok) (*count)++;
}

void add_colour_arg(Widget widget, Arg* args, int* count, const char* name, const char* colour)
{
    Boolean ok = False;
    long pixel = convert_resource(widget, colour, XmRPixel, 0, &ok);
    add_converted_arg(args, count, name, pixel, ok);
}
