// Placeholder until the predictions arrive: nothing is drawn.
#include "peaks/predictions.h"

void draw_predictions_image(int) {}
