// Stand-ins for windows and services whose contents come with their own work;
// each leaves this file when its real form arrives. A window builder makes an
// empty dialog of the window's name, so that start-up builds every window in
// its order and every call that shows, hides or recolours a window finds its
// top widget.
#include <GL/glx.h>

#include <cstdio>

#include "core/settings.h"
#include "display/xstate.h"
#include "output/save_window.h"
#include "output/state.h"
#include "peaks/predictions_window.h"
#include "peaks/state.h"
#include "ui/settings/info_window.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/empty_dialog.h"
#include "ui/views/gl_view.h"
#include "ui/views/magnify_window.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

Widget create_predictions_window(Widget p) { return predWindow = make_empty_dialog(p, "predWindow", "Predictions"); }


// The 3-D view: only the GLX check is made now; the view's context comes
// with the Magnify window.
void init_gl()
{
    int error_base = 0, event_base = 0;
    if (use_gl && !glXQueryExtension(display, &error_base, &event_base)) use_gl = 0;
}
