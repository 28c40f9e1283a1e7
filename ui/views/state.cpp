#include "ui/views/state.h"

int plot_source = 2;
