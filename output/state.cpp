#include "output/state.h"

Widget savefile_textField = nullptr;
Widget savedir_textField = nullptr;

Widget saveWindow = nullptr;

int save_format = 2;
int save_source = 0;
