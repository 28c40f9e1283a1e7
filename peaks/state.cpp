#include "peaks/state.h"

int loading_next_pred = 0;
