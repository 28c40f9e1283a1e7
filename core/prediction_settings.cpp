#include "core/prediction_settings.h"

int show_predictions_window = 0;
int spot_xy_pixels = 0;
int spot_action = 3;
int preds_shown = 0;
int preds_loaded = 0;

void reset_prediction_settings()
{
    show_predictions_window = 0;
    spot_xy_pixels = 0;
    spot_action = 3;
    preds_shown = 0;
    preds_loaded = 0;
}
