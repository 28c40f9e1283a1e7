// The Magnify window's expose handling and the option-font loader.
#include <X11/Intrinsic.h>

#include <cstdio>
#include <cstring>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/xstate.h"
#include "ui/image/beam_center.h"
#include "ui/views/magnify_window.h"
#include "ui/views/views.h"

void m_expose_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    // X sends one Expose per uncovered rectangle, counting down to 0; acting on the last alone
    // gives one redraw per burst.
    if (!event || event->type != Expose || event->xexpose.count != 0) return;  // more follow
    if (debug) std::printf("Called m_expose_func\n");
    draw_magnify(-1000, -1000, 0, 0, 1);
}

// draw_beam_center(0) draws the Magnify cross only in the Pixels and Values views.
void magnify_dA_exposeCallback(Widget, XtPointer, XtPointer)
{
    if (image_loaded) draw_beam_center(0);
}

// Looks up the whole name, not a pattern: one different character means no substitute. The result
// is a static string that must not be freed, or null for an unlisted or null name. Each substitute
// keeps the weight and size of its key.
const char* option_font_substitute(const char* name)
{
    static const char* const table[][2] = {
        {"-*-lucidatypewriter-medium-r-*-*-*-80-75-75-*-*-iso8859-1",
         "-urw-urw bookman l-medium-r-*-*-*-80-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
         "-urw-urw bookman l-medium-r-*-*-*-100-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
         "-urw-urw bookman l-bold-r-*-*-*-120-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
         "-urw-urw bookman l-bold-r-*-*-*-140-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-180-75-75-m-*-iso8859-1",
         "-urw-urw bookman l-bold-r-*-*-*-180-75-75-*-*-iso8859-1"},
    };
    for (const auto& row : table)
        if (name && std::strcmp(name, row[0]) == 0) return row[1];
    return nullptr;
}

// Tries the named font, then its listed substitute, then "fixed", and returns null if all three
// fail, so callers must check. The font belongs to the caller, who releases it with XFreeFont.
XFontStruct* load_option_font(const char* name)
{
    if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
    report_warning("qelm: Unable to open font: \"%s\" ", name);
    if (const char* substitute = option_font_substitute(name)) {
        // The substitute is reported only once it has loaded; if it fails too, the search goes on
        // silently to "fixed".
        if (XFontStruct* font = XLoadQueryFont(display, substitute)) {
            report_warning("Trying: \"%s\"...\n", substitute);
            return font;
        }
    }
    report_warning("Trying: \"%s\"...\n", "fixed");
    if (XFontStruct* font = XLoadQueryFont(display, "fixed")) return font;
    report_warning("qelm: Cannot to open font \"fixed\".\n");
    return nullptr;
}
