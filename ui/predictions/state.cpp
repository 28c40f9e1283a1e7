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
