#include "ui/background/state.h"

Widget bgfract_textField = nullptr;
Widget bgdir_textField = nullptr;
Widget bgfile_textField = nullptr;
Widget bgfile_bulletinBoard = nullptr;
Widget bgfile_label = nullptr;
Widget bgmode_label = nullptr;
Widget bgmode_bulletinBoard = nullptr;
Widget toggle_bg_Local = nullptr;
Widget toggle_bg_Global = nullptr;
Widget sub_label = nullptr;
Widget sub_bulletinBoard = nullptr;
Widget toggle_show_bg = nullptr;
Widget toggle_div_spots = nullptr;
Widget toggle_show_spots = nullptr;
Widget toggle_bg_File = nullptr;
Widget toggle_bg_Auto = nullptr;

Widget backgroundWindow = nullptr;

image_record background_image{};
