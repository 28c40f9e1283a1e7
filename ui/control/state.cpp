#include "ui/control/state.h"

Widget fileLoadButton = nullptr;
Widget contrast_slider = nullptr;
Widget color_drawingArea = nullptr;
int color_height = 0;
