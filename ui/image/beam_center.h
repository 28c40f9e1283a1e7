// The beam-centre cross over the picture.
#pragma once

// Draws the beam-centre cross; 1 also in the image window, else only in the Magnify window.
void draw_beam_center(int also_image);
