#include "ui/save/state.h"

Widget savefile_textField = nullptr;
Widget savedir_textField = nullptr;

Widget saveWindow = nullptr;
Widget toggle_saveascii = nullptr;
Widget toggle_savebinary = nullptr;
Widget toggle_saveps = nullptr;
Widget toggle_savetiff = nullptr;
Widget toggle_savejpeg = nullptr;

int save_source = 0;
