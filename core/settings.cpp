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
int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_beam_center = 0;
int fix_overload = 0;
double beam_x_px = 0.0;
double beam_y_px = 0.0;
int ovf_value = 65000;

int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;
double iscale = 1.0;
int ioffset = 0;

int total_slabs = 1;
int current_slab = 0;
int slab_thickness = 1;
int slab_sum = 1;

int dectris_kludge = 0;
int no_dectris_kludge = 0;
int pixel_mask_mode = 0;
char pixel_mask_dataset[1024] = "/entry/instrument/detector/detectorSpecific/pixel_mask";
char pixelmap_filename[256] = "";
int pixelmap_type = 0;
int info_dataset_chosen = 0;
