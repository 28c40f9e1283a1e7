#include "output/state.h"

int sa_crop_w = 0;
int sa_crop_h = 0;
int sa_crop_x = 0;
int sa_crop_y = 0;
