#include "background/state.h"

int bg_applying = 0;
