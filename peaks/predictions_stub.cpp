// Placeholders until the overlay drawing arrives: only socket spot lists are drawn.
#include <X11/Xlib.h>

#include "display/state.h"
#include "display/xstate.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "remote/spots.h"

void draw_predictions_image(int)
{
    if (pred_type == 6) draw_socket_spots();
}

// Into the background pixmap the spots show once the window is cleared.
void draw_predictions(int index)
{
    draw_predictions_image(index);
    if (pred_type == 6 && image_in_pixmap && display && image_win) XClearWindow(display, image_win);
}
