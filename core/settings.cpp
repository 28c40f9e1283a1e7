#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

int ovf_value = 65000;
int show_ovf = 1;
int smooth_mode = 50;
int weak_data = 0;

int minval = 0;
int data_min = 0;
int data_max = 0;
float image_mean = 0.0f;
