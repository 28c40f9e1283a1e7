// Placeholder until the Predictions window arrives: there is no toggle to set.
#include "peaks/predictions.h"

void set_show_predictions_toggle() {}
