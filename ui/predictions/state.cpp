#include "ui/predictions/state.h"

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

void reset_predictions_window_state()
{
    textField_dps_isigma = nullptr;
    textField_dps_nspots = nullptr;
    textField_dps_minspacing = nullptr;
    dps_nspots = 300;
    dps_isigma = 5.0;
    dps_minspacing = 6;
    showPredtoggleButton = nullptr;
    predWindow = nullptr;
    ignoreIcetoggleButton = nullptr;
    fastpeaksearchtoggleButton = nullptr;
    avoidzeropixeltoggleButton = nullptr;
    spotInfo_bulletinBoard = nullptr;
    h_textField = nullptr;
    k_textField = nullptr;
    l_textField = nullptr;
    hkl_x_textField = nullptr;
    hkl_y_textField = nullptr;
}
