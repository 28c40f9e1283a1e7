#include "ui/control/state.h"

Widget fileLoadButton = nullptr;
Widget contrast_slider = nullptr;
Widget color_drawingArea = nullptr;
int color_height = 0;
Widget cmin_textField = nullptr;
Widget cmax_textField = nullptr;
Widget toggle_invert = nullptr;
Widget toggleButton_Color_Gray = nullptr;
Widget toggleButton_Color_Heat = nullptr;
Widget toggleButton_Color_Rainbow = nullptr;
Widget magnification_radioBox = nullptr;
Widget toggleButton_Magnification_1 = nullptr;
Widget toggleButton_Magnification_2 = nullptr;
Widget toggleButton_Magnification_4 = nullptr;
Widget toggleButton_Magnification_8 = nullptr;
Widget toggleButton_Magnification_16 = nullptr;
Widget toggleButton_Magnification_32 = nullptr;
Widget toggleButton_Magnification_64 = nullptr;
Widget toggleButton_Magnification_128 = nullptr;
unsigned long underload_cell = 0;
int underload_cell_state = 0;
float prev_alpha = -1.0f;

Widget controlWindow = nullptr;

void reset_control_state()
{
    fileLoadButton = nullptr;
    contrast_slider = nullptr;
    color_drawingArea = nullptr;
    color_height = 0;
    cmin_textField = nullptr;
    cmax_textField = nullptr;
    toggle_invert = nullptr;
    toggleButton_Color_Gray = nullptr;
    toggleButton_Color_Heat = nullptr;
    toggleButton_Color_Rainbow = nullptr;
    magnification_radioBox = nullptr;
    toggleButton_Magnification_1 = nullptr;
    toggleButton_Magnification_2 = nullptr;
    toggleButton_Magnification_4 = nullptr;
    toggleButton_Magnification_8 = nullptr;
    toggleButton_Magnification_16 = nullptr;
    toggleButton_Magnification_32 = nullptr;
    toggleButton_Magnification_64 = nullptr;
    toggleButton_Magnification_128 = nullptr;
    underload_cell = 0;
    underload_cell_state = 0;
    prev_alpha = -1.0f;
    controlWindow = nullptr;
}
