// Properties window entries used after a load.
#pragma once

// After a new image, redraws the outline of the profile the Line window
// shows: in the image window (plot_source 2) or the Magnify window (3).
void redraw_rubberband();
