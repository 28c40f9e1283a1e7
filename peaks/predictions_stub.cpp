// Placeholders until the overlay drawing and the Predictions window arrive:
// nothing is drawn and there is no toggle to set.
#include "peaks/predictions.h"

void draw_predictions_image(int) {}
void draw_predictions(int) {}
void set_show_predictions_toggle() {}
