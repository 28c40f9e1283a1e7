#include "peaks/state.h"

int loading_next_pred = 0;
Widget textField_dps_isigma = nullptr;
Widget textField_dps_nspots = nullptr;
Widget textField_dps_minspacing = nullptr;
