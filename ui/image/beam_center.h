// The beam-centre cross over the picture, and the beam centre typed or shown
// in the user's pixel coordinates.
#pragma once

// Moves the cross to the beam centre (beam_x_px, beam_y_px): in the image
// window when also_image is 1, and in the Magnify window while that is shown
// in its Pixels or Values view. Drawing writes no beam-centre file: only a
// centre the user sets goes there (user_sets, core/user_values.h).
void draw_beam_center(int also_image);

// Takes a beam centre given in the user's pixel coordinates (scan_origin_px,
// fast_scan_px), as the Settings window's pixel fields hold it, into
// beam_x_px, beam_y_px (image pixels). The millimetre pair is left alone.
void set_beam_center_from_user_pixels(double u, double v);
