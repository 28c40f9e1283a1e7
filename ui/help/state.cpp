#include "ui/help/state.h"

Widget qelm_helpDialog = nullptr;
