#include "output/state.h"

Widget savefile_textField = nullptr;
