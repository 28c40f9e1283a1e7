#include "ui/background/state.h"

#include <cstdlib>

#include "core/start_values.h"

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

void reset_background_window_state()
{
    bgfract_textField = nullptr;
    bgdir_textField = nullptr;
    bgfile_textField = nullptr;
    bgfile_bulletinBoard = nullptr;
    bgfile_label = nullptr;
    bgmode_label = nullptr;
    bgmode_bulletinBoard = nullptr;
    toggle_bg_Local = nullptr;
    toggle_bg_Global = nullptr;
    sub_label = nullptr;
    sub_bulletinBoard = nullptr;
    toggle_show_bg = nullptr;
    toggle_div_spots = nullptr;
    toggle_show_spots = nullptr;
    toggle_bg_File = nullptr;
    toggle_bg_Auto = nullptr;
    backgroundWindow = nullptr;
    std::free(background_image.Idata);
    reset_value(background_image);
}
