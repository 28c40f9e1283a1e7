#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int printheader = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";

int raw_skip = 0;
int force_int = 0;
int force_long = 0;
int force_uint = 0;
int force_ushort = 0;
int force_short = 0;
int force_uchar = 0;
int force_char = 0;
int force_float = 0;
int force_double = 0;
int fuji = 0;
int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;
double iscale = 1.0;
int ioffset = 0;
int rotate = 0;
int flip_flags = 0;
int mar_rotate = 1;
int group = 1;

int force_marccd = 0;
int force_bruker = 0;
int force_edf = 0;
int force_numpy = 0;
int force_mrc = 0;
int force_tiff = 0;
int force_minicbf = 0;
int slow_cbf = 0;
int no_qelm_cbf = 0;
int pilatus12m = 0;

double distance = 0.0;
double wavelength = 0.0;
double pixelsize = 0.0;
double twotheta = 0.0;
int fix_twotheta = 0;

int file_type = 6;
int raw_is_packed = 0;
int total_slabs = 1;
int is_mar345 = 0;
int frames_summed = 0;
char header_text[header_text_capacity] = "";
char image_header[header_text_capacity] = "";
char image_filename[file_name_capacity] = "";
