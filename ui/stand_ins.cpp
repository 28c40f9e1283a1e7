// Stand-ins for windows and services whose contents come with their own work;
// each leaves this file when its real form arrives. A window builder makes an
// empty dialog of the window's name, so that start-up builds every window in
// its order and every call that shows, hides or recolours a window finds its
// top widget.
#include <cstdio>

#include "core/settings.h"
#include "display/xstate.h"
#include "output/save_window.h"
#include "output/state.h"
#include "peaks/predictions_window.h"
#include "peaks/state.h"
#include "remote/socket_server.h"
#include "ui/properties/properties_window.h"
#include "ui/properties/state.h"
#include "ui/settings/info_window.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/empty_dialog.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/line_window.h"
#include "ui/views/magnify_window.h"
#include "ui/views/state.h"
#include "ui/views/statistics_window.h"
#include "ui/views/xstate.h"

Widget create_settings_window(Widget p) { return settingWindow = make_empty_dialog(p, "settingWindow", "Settings"); }
Widget create_properties_window(Widget p)
{
    return propertyWindow = make_empty_dialog(p, "propertyWindow", "Properties");
}
Widget create_line_window(Widget p) { return lineWindow = make_empty_dialog(p, "lineWindow", "Line"); }
Widget create_save_window(Widget p) { return saveWindow = make_empty_dialog(p, "saveWindow", "Save"); }
Widget create_info_window(Widget p) { return infoWindow = make_empty_dialog(p, "infoWindow", "Image Header"); }
Widget create_predictions_window(Widget p) { return predWindow = make_empty_dialog(p, "predWindow", "Predictions"); }
Widget create_statistics_window(Widget p) { return statWindow = make_empty_dialog(p, "statWindow", "Statistics"); }

// The Info window shows the header text when it is built; until then it is
// shown empty.
void show_image_header(Widget, XtPointer, XtPointer) { show_window(infoWindow); }

// The Line window's plot comes with the views.
void draw_histogram(Display*, Window, GC, XFontStruct*, int32_t*, int, int, int, int) {}

// The socket server comes with its own work; asking for it says so.
void init_display_socket(int port, Widget)
{
    std::fprintf(stderr, "qelm: the socket server (port %d) is not part of this build\n", port);
}
