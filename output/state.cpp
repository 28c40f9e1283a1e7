#include "output/state.h"

int save_format = 2;
