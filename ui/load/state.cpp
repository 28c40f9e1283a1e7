#include "ui/load/state.h"

int movie_forward = 0;
int movie_reverse = 0;
