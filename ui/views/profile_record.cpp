#include "ui/views/profile_record.h"

int profile_npoints = 0;
int profile_x0 = 0;
int profile_y0 = 0;
int profile_x1 = 0;
int profile_y1 = 0;
int profile_linewidth = 0;
int profile_interp = 0;
float* profile_values = nullptr;
float* profile_q = nullptr;
int profile_capacity = 0;
float profile_q_ticks[6] = {};
