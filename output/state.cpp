#include "output/state.h"

Widget savefile_textField = nullptr;
Widget savedir_textField = nullptr;

Widget saveWindow = nullptr;
