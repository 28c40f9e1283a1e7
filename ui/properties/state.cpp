#include "ui/properties/state.h"

int ovf_value = 65000;
Widget ovf_textField = nullptr;
