#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

double iscale = 1.0;
int32_t ioffset = 0;
int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;

int force_minicbf = 0;
int slow_cbf = 0;
int no_qelm_cbf = 0;
int pilatus12m = 0;

double distance = 0.0;
double wavelength = 0.0;
double pixelsize = 0.0;
double twotheta = 0.0;
int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_twotheta = 0;
int fix_beam_center = 0;
int fix_overload = 0;
int32_t ovf_value = 65000;
int beam_center_known = 0;
int scan_origin_mm = 3;
int fast_scan_mm = 1;
