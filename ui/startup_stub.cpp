// Stand-in until the windows arrive: the options are applied (so usage,
// "-exit" and bad options behave), the font path and the visual are chosen on
// the display, then the run ends.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "core/options.h"
#include "core/settings.h"
#include "display/fonts.h"
#include "display/visual_x.h"
#include "display/xstate.h"
#include "ui/startup.h"

namespace {
// The "-display" value, or null for $DISPLAY.
const char* display_name(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i++)
        if (!std::strcmp(argv[i], "-display")) return argv[i + 1];
    return nullptr;
}
}  // namespace

int run_window_mode(int argc, char** argv)
{
    // Options first, so that usage and option errors need no display.
    parse_options(argc, argv);
    const char* name = display_name(argc, argv);
    Display* font_path_connection = nullptr;
    if (!skip_font_path) {
        font_path_connection = XOpenDisplay(name);
        if (!font_path_connection) {
            std::fprintf(stderr, "Error: Can not open display.\n");
            return -1;
        }
        add_font_path(font_path_connection);
    }
    display = XOpenDisplay(name);
    // Closed only now: a server whose last client leaves resets and refuses
    // connections for a moment.
    if (font_path_connection) XCloseDisplay(font_path_connection);
    if (!display) {
        std::fprintf(stderr, "Error: Can not open display.\n");
        return -1;
    }
    screen_number = DefaultScreen(display);
    if (choose_visual(display) < 0) return -1;
    std::fprintf(stderr, "qelm: the image windows are not built yet\n");
    return -1;
}
