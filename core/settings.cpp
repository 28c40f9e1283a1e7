#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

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
int beam_center_known = 0;
int swap_beam_center = 0;
int flip_beam = 0;
float cmdline_beam_x = -1000.0f;
float cmdline_beam_y = -1000.0f;
int use_beam_center_file = 1;

int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;
double iscale = 1.0;
int32_t ioffset = 0;
int group = 1;
int header_overload = 0;

int smv32bits = 0;

int file_type = 6;
char header_text[header_text_size] = "";
char image_filename[1024] = "";
