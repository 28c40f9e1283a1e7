#include "ui/properties/state.h"

Widget ovf_textField = nullptr;
