#include "ui/settings/state.h"

Widget distance_textField = nullptr;
Widget wavelength_textField = nullptr;
Widget pixelsize_textField = nullptr;
Widget theta_textField = nullptr;
Widget twotheta_horiz_toggleButton = nullptr;
Widget twotheta_vert_toggleButton = nullptr;
