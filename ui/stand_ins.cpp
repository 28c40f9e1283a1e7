// Stand-ins for windows and services whose contents come with their own work;
// each leaves this file when its real form arrives. A window builder makes an
// empty dialog of the window's name, so that start-up builds every window in
// its order and every call that shows, hides or recolours a window finds its
// top widget.
#include "peaks/predictions_window.h"
#include "peaks/state.h"
#include "ui/support/empty_dialog.h"

Widget create_predictions_window(Widget p) { return predWindow = make_empty_dialog(p, "predWindow", "Predictions"); }
