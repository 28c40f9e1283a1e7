#include "ui/load/state.h"

Widget fcdir_textField = nullptr;
Widget fcfile_textField = nullptr;
Widget allslabstoggleButton = nullptr;
Widget Slab_label = nullptr;
Widget fcslab_textField = nullptr;
Widget Thick_label = nullptr;
Widget slabs_textField = nullptr;
Widget slab_Up_arrowButton = nullptr;
Widget slab_Down_arrowButton = nullptr;
int slab_widgets_hidden = 0;

Widget fc_dialog = nullptr;
