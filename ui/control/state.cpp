/*
 * Holds the Control window's shared widget pointers and slider state, together with a snapshot
 * that can put their start values back. Builders and callbacks fill the variables in while the
 * program runs; reset_control_state returns them to the values written here.
 */
#include "ui/control/state.h"

#include "core/start_values.h"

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
// No slider position gives this value, since alpha_for_slider stays between 0.5 and 7.0 for 0 to
// 100.
float prev_alpha = -1.0f;

Widget controlWindow = nullptr;

namespace {
// Stands below the variables so that they have their start values when it is constructed. A
// variable added above must also be listed here, or a reset will leave it unchanged.
const start_snapshot starts(fileLoadButton, contrast_slider, color_drawingArea, color_height, cmin_textField,
                            cmax_textField, toggle_invert, toggleButton_Color_Gray, toggleButton_Color_Heat,
                            toggleButton_Color_Rainbow, magnification_radioBox, toggleButton_Magnification_1,
                            toggleButton_Magnification_2, toggleButton_Magnification_4, toggleButton_Magnification_8,
                            toggleButton_Magnification_16, toggleButton_Magnification_32,
                            toggleButton_Magnification_64, toggleButton_Magnification_128, underload_cell,
                            underload_cell_state, prev_alpha, controlWindow);
}  // namespace

void reset_control_state()
{
    starts.restore();
}
