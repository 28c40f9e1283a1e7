// Properties window entries used after a load.
#pragma once

// Redraws the current line or circle profile outline in the image window.
void redraw_rubberband();
