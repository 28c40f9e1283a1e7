#include "ui/settings/state.h"

Widget theta_textField = nullptr;
Widget twotheta_horiz_toggleButton = nullptr;
Widget twotheta_vert_toggleButton = nullptr;
