#include "ui/views/profile_record.h"

// No start snapshot: this is the last profile, written whole by the profile
// view that takes it before the Save window reads it (profile_npoints 0
// until then), and its two buffers are grown and freed by ui/views/profiles.cpp
// alone, which a reset that cleared the pointers would leak.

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
