#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

char image_filename[1024] = "";
int file_type = 6;
double iscale = 1.0;
int ioffset = 0;
int log_pixels = 0;
int minval_given = 0;
int ovf_value = 65000;
int show_ovf = 1;
int weak_data = 0;
int auto_sigma = 0;
int printheader = 0;
int pixel_mask_mode = 0;
int32_t* pixel_mask = nullptr;
int pixel_mask_width = 0;
int pixel_mask_height = 0;
int overflow_spots = 0;
char header_text[header_text_bytes] = "";
char image_header[header_text_bytes] = "";

double pixelsize = 0.0707;
int fix_beam_center = 0;
int beam_center_known = 0;
int use_beam_center_file = 1;
float cmdline_beam_x = -1000.0f;
float cmdline_beam_y = -1000.0f;

int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;
double distance = 100.0;
double wavelength = 1.5418;
double twotheta = 0.0;
int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_twotheta = 0;
int swap_beam_center = 0;
int flip_beam = 0;
int header_overload = 0;
int fix_overload = 0;
int current_slab = 0;
int slab_thickness = 1;
int total_slabs = 1;
