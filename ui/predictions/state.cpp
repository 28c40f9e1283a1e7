/*
 * Holds the Predictions window's widget pointers, null until it is built, and its search settings,
 * with a snapshot of their starting values that one call restores.
 */
#include "ui/predictions/state.h"

#include "core/start_values.h"

Widget textField_dps_isigma = nullptr;
Widget textField_dps_nspots = nullptr;
Widget textField_dps_minspacing = nullptr;

int dps_nspots = 300;
double dps_isigma = 5.0;
int dps_minspacing = 6;

Widget showPredtoggleButton = nullptr;
Widget predWindow = nullptr;
Widget ignoreIcetoggleButton = nullptr;
Widget fastpeaksearchtoggleButton = nullptr;
Widget avoidzeropixeltoggleButton = nullptr;
Widget spotInfo_bulletinBoard = nullptr;
Widget h_textField = nullptr;
Widget k_textField = nullptr;
Widget l_textField = nullptr;
Widget hkl_x_textField = nullptr;
Widget hkl_y_textField = nullptr;

namespace {
// A variable added above must be listed here too, or a reset will miss it.
const start_snapshot starts(textField_dps_isigma, textField_dps_nspots, textField_dps_minspacing, dps_nspots,
                            dps_isigma, dps_minspacing, showPredtoggleButton, predWindow, ignoreIcetoggleButton,
                            fastpeaksearchtoggleButton, avoidzeropixeltoggleButton, spotInfo_bulletinBoard,
                            h_textField, k_textField, l_textField, hkl_x_textField, hkl_y_textField);
}  // namespace

void reset_predictions_window_state()
{
    // Widget pointers go back to null, but nothing here destroys the widgets themselves.
    starts.restore();
}
