#include "background/state.h"

int bg_applying = 0;
Widget bgfract_textField = nullptr;
Widget bgdir_textField = nullptr;
Widget bgfile_textField = nullptr;
Widget bgfile_bulletinBoard = nullptr;
Widget bgfile_label = nullptr;
