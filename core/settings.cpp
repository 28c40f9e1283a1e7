/*
 * Gives storage and start values to the program's shared settings and load state; no function is
 * defined here. The initialisers are constants, so the values are in place before main or a
 * dynamic initialiser runs. These are plain globals without locking, so a write is seen by every
 * reader and concurrent use needs ordering from outside. A start value changed here has to be
 * changed in set_start_values as well, apart from the exceptions named below.
 */
#include "core/settings.h"

// Program initial values; set_start_values (core/options.cpp) sets the same
// values again, except standalone_mode, socket_port and the geometry, which
// only the program start gives theirs.

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int printheader = 0;
int find_peaks = 0;
int exit_after_display = 0;
char progname[1024] = "qelm";

int no_default_win_pos = 0;
int win_pos_delta_x = 0;
int win_pos_delta_y = 0;
char font_path[256] = "";
int skip_font_path = 0;

char image_filename[1024] = "";
char pred_filename[1024] = "";
char pixel_mask_file[1024] = "";
// Path of a dataset inside an HDF5 file, in NeXus layout; a replacement has room for 1023
// characters plus the terminating null.
char pixel_mask_dataset[1024] = "/entry/instrument/detector/detectorSpecific/pixel_mask";
char pixelmap_filename[256] = "";
char image_font_name[128] = "";
char ring_font_name[128] = "";

int nx = 0;
int ny = 0;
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
int log_pixels = 0;
int minval_given = 0;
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

double distance = 100.0;
double wavelength = 1.5418;
// Positive from the start, so scan_mm_to_pixel divides by it instead of falling back to 0.1.
double pixelsize = 0.0707;
double twotheta = 0.0;
int fix_distance = 0;
int fix_wavelength = 0;
int fix_pixelsize = 0;
int fix_twotheta = 0;
int fix_beam_center = 0;
float cmdline_beam_x = -1000.0f;
float cmdline_beam_y = -1000.0f;
int swap_beam_center = 0;
int flip_beam = 0;
int use_beam_center_file = 1;
int scan_origin_px = 1;
// Origin 3 counts rows from the bottom while scan_origin_px starts at the top: at the start pixel
// size, row 0 of a 100-row image reads 99.5 * 0.0707 = 7.03465 mm.
int scan_origin_mm = 3;
int scan_mm_given = 0;
int fast_scan_px = 1;
int fast_scan_mm = 1;
uint8_t spindle_orient_h = 1;
uint8_t spindle_rot_clock = 1;
int genfile_layout = 0;
int beam_in_pixels = 1;

int nopixmap = 0;
int newpixmap = 0;
int nodisplay = 0;
int no_backing_store = 0;
int border_flags = 1;
int smooth_mode = 50;
int smoothing_set = 0;
int ovf_value = 65000;
int header_overload = 0;
int fix_overload = 0;
int show_ovf = 1;
int unf_value = -1;
int show_unf = 0;
int small_cursor = 0;
int outline_text = 1;
int ring_mode = 0;
double ring_list[max_rings] = {};
int ring_count = 0;
int user_rings = 0;
int rings_only = 0;
int qspace = 0;
int label_pixmap_mode = 1;
int use_gl = 0;
int gl_lines = 0;
int gl_quad_strip_bug = 0;
int image_iconified = 0;
int auto_scale = 1;

int fix_contrast = 0;
int contrast_min_given = 0;
int contrast_max_given = 0;
int oldcontrast = 0;
int auto_sigma = 0;

int peaks_qel = 0;
int sa_crop_w = 0;
int sa_crop_h = 0;
int sa_crop_x = 0;
int sa_crop_y = 0;
int ps_level = 2;
int jpeg_quality = 75;
float jpeg_scale = 100.0f;
int tiff32 = 0;
int smv32bits = 0;

int show_predictions_window = 0;
int autoload = 0;
int use_scandir = 0;
int movie_delay = 0;
int stride = 1;
int increment_slabs = 0;
int sort_by_name = 1;
int info_dataset_chosen = 0;
int spot_xy_pixels = 0;
int spot_action = 3;
int preds_shown = 0;
int preds_loaded = 0;
int bg_mode = 1;

int socket_flag = 0;
// TCP ports run from 0 to 65535, so -1 cannot be mistaken for a chosen one.
int socket_port = -1;
char socket_address[64] = "127.0.0.1";
int current_slab = 0;
int slab_thickness = 1;
int slab_sum = 1;
int dectris_kludge = 0;
int no_dectris_kludge = 0;
int pixel_mask_mode = 0;
// The array carries no size of its own, so the pointer and its width and height have to change
// together; null with 0 x 0 means no mask.
int32_t* pixel_mask = nullptr;
int pixel_mask_width = 0;
int pixel_mask_height = 0;
int pixelmap_type = 0;
// Untyped, so a reader has to cast it back to the type it was set from.
const void* pixelmap_geometry = nullptr;

double twopi = 6.283185307179586;
int initial_load_called = 0;
char status_file_path[1024] = "";
int status_count = -1;
int file_type = 6;
int is_mar345 = 0;
int smv_packed = 0;

// Both buffers have the same size, so text that fits one fits the other, terminator included.
char header_text[header_text_bytes] = "";
char image_header[header_text_bytes] = "";
int overflow_spots = 0;
int beam_center_known = 0;
int raw_is_packed = 0;
int total_slabs = 1;
int frames_summed = 0;
int reader_applied_scale = 0;
int first_load_done = 0;
int32_t* current_idata = nullptr;

double beam_x_px = 0.0;
double beam_y_px = 0.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int twotheta_axis = 1;

int movie_forward = 0;
int movie_reverse = 0;

double scale_factor = 1.0;
int visual_class = -1;
uint64_t visual_id = 0;
int private_colormap = 0;
int ncolors = 64;
int colorflag = 1;
int invert_colors = 0;
double alpha = 1.3;
double colormap_power = 1.0;
// Both limits start equal; dividing by their difference before they are replaced would divide by
// zero.
int contrast_min = -9999;
int contrast_max = -9999;
int hist32bits = 0;
int image_loaded = 0;
int weak_data = 0;

int bg_applying = 0;
