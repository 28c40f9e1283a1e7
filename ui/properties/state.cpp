#include "ui/properties/state.h"

Widget ovf_textField = nullptr;
Widget unf_textField = nullptr;
Widget showunftoggleButton = nullptr;

Widget propertyWindow = nullptr;
