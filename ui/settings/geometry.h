// The Settings window's geometry display that the loader drives.
#pragma once

// Shows the beam centre in the Beam X and Beam Y fields: with beam_in_pixels
// the pixel centre beam_x_px, beam_y_px in the user's scan-origin pixels,
// rounded to integers; otherwise beam_x_mm, beam_y_mm with two decimals.
void show_beam_center_fields();
