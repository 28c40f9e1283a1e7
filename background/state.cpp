#include "background/state.h"

Widget bgfract_textField = nullptr;
Widget bgdir_textField = nullptr;
Widget bgfile_textField = nullptr;
Widget bgfile_bulletinBoard = nullptr;
Widget bgfile_label = nullptr;

Widget backgroundWindow = nullptr;
