#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

// Display, colour and contrast settings.
int ncolors = 64;
int colorflag = 1;
int invert_colors = 0;
float alpha = 1.3f;
float colormap_power = 1.0f;
int ovf_value = 65000;
int unf_value = -1;
int show_ovf = 1;
int show_unf = 0;
int weak_data = 0;
int contrast_min = -9999;
int contrast_max = -9999;
int contrast_min_given = 0;
int contrast_max_given = 0;
int fix_contrast = 0;
int oldcontrast = 0;
int hist32bits = 0;
double iscale = 1.0;
int ioffset = 0;
int log_pixels = 0;
int slab_sum = 1;
int slab_thickness = 1;
int file_type = 6;
