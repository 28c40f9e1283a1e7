/*
 * Holds the prediction and spot settings; starts, defined after them, keeps their initial values
 * for reset_prediction_settings to restore.
 */
#include "core/prediction_settings.h"

#include "core/start_values.h"

int show_predictions_window = 0;
int spot_xy_pixels = 0;
int spot_action = 3;
int preds_shown = 0;
int preds_loaded = 0;

namespace {
const start_snapshot starts(show_predictions_window, spot_xy_pixels, spot_action, preds_shown, preds_loaded);
}  // namespace

void reset_prediction_settings()
{
    starts.restore();
}
